#include "designer/main/program.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <optional>
#include <thread>

#include <fontconfig/fontconfig.h>

#include "designer/art/art.h"
#include "designer/files/open_command.h"
#include "designer/main/frmMain.h"
#include "platform/core/native_name.h"
#include "platform/forms/runtime.h"
#include "platform/pictures/picture_formats.h"

namespace {

// The options QApplication reads itself (its own, its platform plugins' and
// X11's), those that take a value first. Declared hidden so the parser lets
// them through to QApplication, which is given the arguments untouched.
constexpr const char* kQtValueOptions[] = {"platform",        "platformpluginpath",
                                           "platformtheme",   "plugin",
                                           "display",         "geometry",
                                           "qwindowgeometry", "title",
                                           "qwindowtitle",    "icon",
                                           "qwindowicon",     "name",
                                           "visual",          "style",
                                           "stylesheet",      "session",
                                           "qmljsdebugger"};
constexpr const char* kQtFlagOptions[] = {"reverse", "widgetcount", "sync",
                                          "nograb",  "dograb",      "testability"};

constexpr int kUsageStatus = 2;

// Help, version or a wrong command line end the program before a window
// could be made, without a display: its status. Otherwise the files to open.
struct CommandLine {
    std::optional<int> exitStatus;
    QStringList files;
};

CommandLine ParseCommandLine(int argc, char** argv) {
    // Every byte kept, as the converter keeps them: a file whose name is not
    // UTF-8 opens all the same.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << core::DecodeNativeName(argv[i]);

    QCommandLineParser parser;
    // "-platform xcb" is one option, as QApplication reads it.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The file to open."),
                                 QStringLiteral("[FILE]"));

    // Made only when shown: the picture endings come from asking Qt's image
    // plugins, which loads every one of them.
    const auto usage = [&parser] {
        parser.setApplicationDescription(
            QStringLiteral("Quiltmark designs 32 x 32 cloth patterns. FILE, a pattern (.qmp) or\n"
                           "a picture (%1),\n"
                           "opens as if chosen with Load Pattern.\n"
                           "Qt's own options (-platform, -display, -style, ...) are passed on to "
                           "Qt.")
                .arg(pictures::PictureEndingNames()));
        // Without an application object the parser cannot know the program's name.
        return parser.helpText().replace(QStringLiteral("<executable_name>"),
                                         QStringLiteral("quiltmark"));
    };
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "quiltmark: %s\n%s", qPrintable(parser.errorText()),
                     qPrintable(usage()));
        return {kUsageStatus, {}};
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(usage()), stdout);
        return {0, {}};
    }
    if (parser.isSet(version)) {
        std::printf("quiltmark %s\n", QUILTMARK_VERSION);
        return {0, {}};
    }
    return {std::nullopt, parser.positionalArguments()};
}

// The program's icon, given to all its windows once the main window has been
// painted: its pixels go to the display with the first window that has it,
// which held the first paint up by a millisecond or two. A window shown
// before then (the message of an error at start-up) is given it just before
// it appears.
class ProgramIcon : public QObject {
  public:
    ProgramIcon() { qApp->installEventFilter(this); }

    void Set() {
        if (m_set) return;
        m_set = true;
        qApp->removeEventFilter(this);
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(art::Picture("quiltmark"))));
    }

  protected:
    // A window's Show event comes before it is mapped.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && widget->isWindow() && !dynamic_cast<frmMain*>(widget))
                Set();
        return false;
    }

  private:
    bool m_set = false;
};

} // namespace

int RunProgram(int argc, char** argv) {
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    if (commandLine.exitStatus) return *commandLine.exitStatus;

    // fontconfig reads its configuration and font caches when the main
    // window asks for its first font, some milliseconds; on a thread of its
    // own it does that while QApplication connects to the display.
    std::jthread fontconfig(FcInit);
    QApplication app(argc, argv);
    fontconfig.join();
    QApplication::setApplicationName(QStringLiteral("Quiltmark"));
    QApplication::setApplicationVersion(QStringLiteral(QUILTMARK_VERSION));
    ProgramIcon icon;
    // Closing windows never ends the program; only End does.
    QApplication::setQuitOnLastWindowClosed(false);
    forms::Dispatch([&commandLine, &icon] {
        frmMain& window = MainForm();
        window.Show();
        window.AfterFirstPaint([&icon] { icon.Set(); });
        // Over the painted window, as if chosen with its Load Pattern button.
        if (!commandLine.files.isEmpty())
            window.AfterFirstPaint([files = commandLine.files] { OpenFirstHandedIn(files); });
    });
    return QApplication::exec();
}
