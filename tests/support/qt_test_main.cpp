// main() of the Qt test programs: a QApplication on the offscreen platform
// at 96 dots per inch, made before any test (test discovery included, which
// runs outside CTest's environment), and death tests that start a fresh
// process, since the application and its threads cannot be forked.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The offscreen platform cannot raise a window, which Qt tries for every
// tool window it shows; that notice is dropped, every other message kept.
QtMessageHandler g_defaultHandler = nullptr;

void DropRaiseNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support raise()")) return;
    g_defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
    g_defaultHandler = qInstallMessageHandler(DropRaiseNotice);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
