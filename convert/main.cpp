// quiltmark-convert: pictures in, pattern files, previews, sheets and
// reports out.
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "convert/batch.h"
#include "convert/command_line.h"
#include "convert/interrupt.h"
#include "convert/pattern_commands.h"
#include "platform/core/native_name.h"

namespace {

// Qt's own notices (a missing runtime folder, a font it looked for) are not
// the converter's to print: it prints its own messages and nothing else.
void DropQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// A private runtime folder for the cases that need Qt's GUI part (the text
// of sheets and charts needs fonts), where the session has none: Qt would otherwise
// make one in the temporary folder and leave it there.
class RuntimeFolder {
  public:
    RuntimeFolder() {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
        const QByteArray temporary =
            qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArrayLiteral("/tmp") : qgetenv("TMPDIR");
        m_path = temporary + "/quiltmark-convert-XXXXXX";
        if (!::mkdtemp(m_path.data())) {
            m_path.clear();
            return;
        }
        qputenv("XDG_RUNTIME_DIR", m_path);
    }
    ~RuntimeFolder() {
        if (!m_path.isEmpty()) ::rmdir(m_path.constData());
    }

  private:
    QByteArray m_path;
};

int Run(const convert::Command& command) {
    using Kind = convert::Command::Kind;
    switch (command.kind) {
    case Kind::Help:
        std::fputs(command.text.toUtf8().constData(), stdout);
        return 0;
    case Kind::Version:
        std::printf("quiltmark-convert %s\n", QUILTMARK_VERSION);
        return 0;
    case Kind::Usage:
        std::fprintf(stderr, "quiltmark-convert: %s\nTry 'quiltmark-convert --help'.\n",
                     core::ShownName(command.text).toUtf8().constData());
        return 2;
    case Kind::Render:
        return convert::RenderCommand(command.renderPattern, command.renderOutput, command.scale,
                                      command.settings.existing ==
                                          convert::ExistingOutputs::Replaced);
    case Kind::Chart:
        return convert::ChartCommand(
            command.renderPattern, command.renderOutput, command.settings.plain,
            command.settings.page, command.settings.existing == convert::ExistingOutputs::Replaced);
    case Kind::Thumbnail:
        return convert::ThumbnailCommand(command.thumbnailSize, command.thumbnailInput,
                                         command.thumbnailOutput);
    case Kind::Convert:
        break;
    }
    return convert::RunBatch(command.inputs, command.settings);
}

} // namespace

int main(int argc, char* argv[]) {
    qInstallMessageHandler(DropQtMessage);
    QCoreApplication::setApplicationName(QStringLiteral("quiltmark-convert"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILTMARK_VERSION));

    // The arguments' bytes as they are: Qt's own decoding would lose a name
    // that is not UTF-8.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << core::DecodeNativeName(argv[i]);
    convert::Command command = convert::ParseCommandLine(arguments);

    // No window is ever shown, so no windowing system is needed, whatever the
    // session says: only the text of sheets and charts needs Qt's GUI part
    // (for fonts), and that on the offscreen platform.
    std::unique_ptr<RuntimeFolder> runtime;
    std::unique_ptr<QCoreApplication> application;
    const bool drawsText = command.kind == convert::Command::Kind::Chart ||
                           (command.kind == convert::Command::Kind::Convert &&
                            (command.settings.sheet || command.settings.charts));
    if (drawsText) {
        runtime = std::make_unique<RuntimeFolder>();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
        // The help's usage line names the program as the application does.
        if (command.kind == convert::Command::Kind::Help)
            command = convert::ParseCommandLine(arguments);
    }
    convert::CatchInterrupts();
    const int status = Run(command);
    application.reset();
    return status;
}
