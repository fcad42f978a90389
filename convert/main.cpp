// quiltmark-convert: pictures in, pattern files, previews, sheets and
// reports out.
#include <QGuiApplication>

#include <cstdio>

#include "convert/batch.h"
#include "convert/command_line.h"
#include "convert/interrupt.h"
#include "convert/pattern_commands.h"

int main(int argc, char* argv[]) {
    // No window is ever shown: text on the sheets needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quiltmark-convert"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUILTMARK_VERSION));
    convert::CatchInterrupts();

    using Kind = convert::Command::Kind;
    const convert::Command command = convert::ParseCommandLine(QGuiApplication::arguments());
    switch (command.kind) {
    case Kind::Help:
        std::fputs(qPrintable(command.text), stdout);
        return 0;
    case Kind::Version:
        std::printf("quiltmark-convert %s\n", QUILTMARK_VERSION);
        return 0;
    case Kind::Usage:
        std::fprintf(stderr, "quiltmark-convert: %s\nTry 'quiltmark-convert --help'.\n",
                     qPrintable(command.text));
        return 2;
    case Kind::Render:
        return convert::RenderCommand(command.renderPattern, command.renderOutput, command.scale,
                                      command.settings.force);
    case Kind::Thumbnail:
        return convert::ThumbnailCommand(command.thumbnailSize, command.thumbnailInput,
                                         command.thumbnailOutput);
    case Kind::Convert:
        break;
    }
    return convert::RunBatch(command.inputs, command.settings);
}
