#include "convert/command_line.h"

#include <QCommandLineParser>

#include "palettes/palettes.h"

namespace convert {

namespace {

const char kDescription[] =
    "Turns BMP, JPEG and GIF pictures into 32 x 32 pattern files that the designer opens,\n"
    "with previews, palette sheets and reports. Folders are searched for pictures.\n"
    "\n"
    "Exit status: 0 when every picture is converted, 1 when some failed, 2 on bad usage.\n"
    "\n"
    "  quiltmark-convert PICTURE|FOLDER... [-o FOLDER] [options]\n"
    "  quiltmark-convert --render PATTERN.qmp -o OUT.png [--scale N]\n"
    "  quiltmark-convert --thumbnail SIZE PATTERN.qmp OUT.png";

Command Usage(const QString& why) {
    Command command;
    command.kind = Command::Kind::Usage;
    command.text = why;
    return command;
}

// A whole number from `low` to `high`, or nothing.
std::optional<int> Number(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high) return {};
    return value;
}

} // namespace

QString FittingName(patterns::Fitting fitting) {
    switch (fitting) {
    case patterns::Fitting::Centred:
        return QStringLiteral("centred");
    case patterns::Fitting::Stretched:
        return QStringLiteral("stretched");
    case patterns::Fitting::AspectKept:
        break;
    }
    return QStringLiteral("aspect");
}

QString MatchName(Match match) {
    return match == Match::Library ? QStringLiteral("library") : QStringLiteral("perceptual");
}

QString DitherName(Dither dither) {
    switch (dither) {
    case Dither::None:
        return QStringLiteral("none");
    case Dither::FloydSteinberg:
        return QStringLiteral("floyd-steinberg");
    case Dither::Ordered:
        break;
    }
    return QStringLiteral("ordered");
}

Command ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and end."));
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write into FOLDER (default: the current folder); with --render, the PNG "
                       "to write. Pictures found under a folder keep their sub-folders."),
        QStringLiteral("FOLDER"));
    const QCommandLineOption jobs({QStringLiteral("j"), QStringLiteral("jobs")},
                                  QStringLiteral("Convert N pictures at once (default: one per "
                                                 "core)."),
                                  QStringLiteral("N"));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("No progress and no warnings; failures only."));
    const QCommandLineOption recursive({QStringLiteral("r"), QStringLiteral("recursive")},
                                       QStringLiteral("Search folders and their sub-folders."));
    const QCommandLineOption fit(QStringLiteral("fit"),
                                 QStringLiteral("centred, stretched or aspect (default)."),
                                 QStringLiteral("HOW"), QStringLiteral("aspect"));
    const QCommandLineOption palette(QStringLiteral("palette"),
                                     QStringLiteral("best (default) or a palette from 1 to 16."),
                                     QStringLiteral("P"), QStringLiteral("best"));
    const QCommandLineOption match(
        QStringLiteral("match"),
        QStringLiteral("perceptual (default): averaged in linear light, the nearest colour by a "
                       "perceptual distance; library: exactly what the designer gives."),
        QStringLiteral("HOW"), QStringLiteral("perceptual"));
    const QCommandLineOption dither(
        QStringLiteral("dither"),
        QStringLiteral("none (default), floyd-steinberg or ordered; perceptual matching only."),
        QStringLiteral("HOW"), QStringLiteral("none"));
    const QCommandLineOption form(QStringLiteral("form"),
                                  QStringLiteral("The pattern file's form: binary (default) or "
                                                 "xml."),
                                  QStringLiteral("FORM"), QStringLiteral("binary"));
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("The pattern's name (default: the picture's "
                                                 "base name)."),
                                  QStringLiteral("TEXT"));
    const QCommandLineOption preview(QStringLiteral("preview"),
                                     QStringLiteral("Also write NAME.png, the pattern as the "
                                                    "designer's grid shows it."));
    const QCommandLineOption sheet(QStringLiteral("sheet"),
                                   QStringLiteral("Also write NAME-palettes.png, the 16 "
                                                  "renderings with their totals."));
    const QCommandLineOption report(QStringLiteral("report"),
                                    QStringLiteral("Write a report of the batch, FILE.json or "
                                                   "FILE.csv."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Replace files that exist (kept otherwise)."));
    const QCommandLineOption render(QStringLiteral("render"),
                                    QStringLiteral("Turn a pattern file into a PNG (-o OUT.png)."),
                                    QStringLiteral("PATTERN"));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("With --render, N pixels per cell (default 1)."),
                                   QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption thumbnail(
        QStringLiteral("thumbnail"),
        QStringLiteral("Write a PNG of the pattern file INPUT to OUTPUT, at most SIZE pixels a "
                       "side (whole multiples of 32)."),
        QStringLiteral("SIZE"));
    parser.addOptions({help, version, output, jobs, quiet, recursive, fit, palette, match, dither,
                       form, name, preview, sheet, report, force, render, scale, thumbnail});
    parser.addPositionalArgument(QStringLiteral("pictures"),
                                 QStringLiteral("Pictures and folders of pictures."),
                                 QStringLiteral("PICTURE|FOLDER..."));

    if (!parser.parse(arguments)) return Usage(parser.errorText());
    Command command;
    if (parser.isSet(help)) {
        command.kind = Command::Kind::Help;
        command.text = parser.helpText();
        return command;
    }
    if (parser.isSet(version)) {
        command.kind = Command::Kind::Version;
        return command;
    }

    Settings& s = command.settings;
    command.inputs = parser.positionalArguments();
    if (parser.isSet(thumbnail)) {
        const std::optional<int> size = Number(parser.value(thumbnail), 32, 1 << 16);
        if (!size) return Usage(QStringLiteral("--thumbnail takes a size of 32 pixels or more"));
        if (command.inputs.size() != 2)
            return Usage(QStringLiteral("--thumbnail takes a pattern file and the PNG to write"));
        command.kind = Command::Kind::Thumbnail;
        command.thumbnailSize = *size;
        command.thumbnailInput = command.inputs[0];
        command.thumbnailOutput = command.inputs[1];
        return command;
    }

    s.force = parser.isSet(force);
    s.quiet = parser.isSet(quiet);
    if (parser.isSet(render)) {
        if (!command.inputs.isEmpty())
            return Usage(QStringLiteral("--render takes one pattern file and no pictures"));
        if (!parser.isSet(output)) return Usage(QStringLiteral("--render needs -o OUT.png"));
        const std::optional<int> n = Number(parser.value(scale), 1, 1024);
        if (!n) return Usage(QStringLiteral("--scale takes a whole number from 1 to 1024"));
        command.kind = Command::Kind::Render;
        command.renderPattern = parser.value(render);
        command.renderOutput = parser.value(output);
        command.scale = *n;
        return command;
    }
    if (parser.isSet(scale)) return Usage(QStringLiteral("--scale goes with --render"));
    if (command.inputs.isEmpty()) return Usage(QStringLiteral("no pictures given"));

    const QString fitting = parser.value(fit);
    if (fitting == QLatin1String("centred") || fitting == QLatin1String("centered"))
        s.fitting = patterns::Fitting::Centred;
    else if (fitting == QLatin1String("stretched"))
        s.fitting = patterns::Fitting::Stretched;
    else if (fitting == QLatin1String("aspect"))
        s.fitting = patterns::Fitting::AspectKept;
    else
        return Usage(QStringLiteral("--fit takes centred, stretched or aspect"));

    if (parser.value(palette) != QLatin1String("best")) {
        const std::optional<int> p = Number(parser.value(palette), 1, palettes::kPaletteCount);
        if (!p) return Usage(QStringLiteral("--palette takes best or a number from 1 to 16"));
        s.palette = int16_t(*p);
    }

    if (parser.value(match) == QLatin1String("library"))
        s.match = Match::Library;
    else if (parser.value(match) != QLatin1String("perceptual"))
        return Usage(QStringLiteral("--match takes perceptual or library"));

    if (parser.value(dither) == QLatin1String("floyd-steinberg"))
        s.dither = Dither::FloydSteinberg;
    else if (parser.value(dither) == QLatin1String("ordered"))
        s.dither = Dither::Ordered;
    else if (parser.value(dither) != QLatin1String("none"))
        return Usage(QStringLiteral("--dither takes none, floyd-steinberg or ordered"));
    if (s.match == Match::Library && s.dither != Dither::None)
        return Usage(QStringLiteral("--match library gives the designer's result, undithered"));

    if (parser.value(form) == QLatin1String("xml"))
        s.form = patterns::PatternForm::Xml;
    else if (parser.value(form) != QLatin1String("binary"))
        return Usage(QStringLiteral("--form takes binary or xml"));

    if (parser.isSet(name)) s.name = parser.value(name);
    s.preview = parser.isSet(preview);
    s.sheet = parser.isSet(sheet);
    if (parser.isSet(report)) {
        s.report = parser.value(report);
        if (!s.report.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) &&
            !s.report.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
            return Usage(QStringLiteral("--report takes a file ending in .json or .csv"));
    }
    if (parser.isSet(output)) s.outputFolder = parser.value(output);
    s.recursive = parser.isSet(recursive);
    if (parser.isSet(jobs)) {
        const std::optional<int> n = Number(parser.value(jobs), 1, 1024);
        if (!n) return Usage(QStringLiteral("-j takes a whole number from 1 to 1024"));
        s.jobs = *n;
    }
    return command;
}

} // namespace convert
