/*
 * Turns the argument list into one Command that says what to do and holds the settings for it.
 * ParseCommandLine registers the options, parses, then tests the modes in a fixed order: help,
 * version, thumbnail, render, chart, and last the batch; the first that applies returns, so later
 * checks may rely on the earlier modes being out. The batch's helpers fill the settings in place
 * and return a refusal's text, or nothing when all is well, and that text becomes a Command of
 * kind Usage. Nothing is converted here, though the file system is asked whether paths are
 * folders.
 */
#include "convert/command_line.h"

#include <QCommandLineParser>

#include <initializer_list>

#include <optional>

#include "convert/files.h"
#include "convert/output_file.h"
#include "convert/pattern_commands.h"
#include "palettes/palettes.h"
#include "patterns/pattern_record.h"
#include "platform/core/native_name.h"
#include "platform/pictures/picture_formats.h"

namespace convert {

namespace {

// ParseCommandLine fills %1 with the format names and %2 with the endings, so an edit must keep
// both markers and add no other percent sign followed by a digit.
const char kDescription[] =
    "Turns pictures into 32 x 32 pattern files that the designer opens, with\n"
    "previews, palette sheets, charts and reports. It reads %1 pictures.\n"
    "Folders are searched for the endings %2, in any case;\n"
    "the PNGs the converter wrote itself are passed over.\n"
    "\n"
    "Exit status: 0 when every picture is converted (or skipped), 1 when some\n"
    "failed, 2 on bad usage, 128 + the signal's number when interrupted.\n"
    "\n"
    "  quiltmark-convert PICTURE|FOLDER... [-o FOLDER] [options]\n"
    "  quiltmark-convert PICTURE|- -o NAME.qmp [options]\n"
    "  quiltmark-convert --render PATTERN.qmp -o OUT.png|OUT.jpg|- [--scale N]\n"
    "  quiltmark-convert --chart PATTERN.qmp -o OUT.pdf|OUT.svg|OUT.png|- [--plain] [--page "
    "a4|letter]\n"
    "  quiltmark-convert --thumbnail SIZE PATTERN.qmp OUT.png|-";

// An option: its names (a letter for -x, a word for --word), its line of
// help and, when it takes a value, the value's name there and its default.
QCommandLineOption Option(std::initializer_list<const char*> names, const QString& help,
                          const char* value = "", const char* byDefault = "") {
    // The long name has to be the last one, since Choose and ReadBatch take names().constLast() as
    // the word to show or look up. Without a value name the option is a plain flag.
    QStringList words;
    for (const char* name : names) words << QString::fromLatin1(name);
    return QCommandLineOption(words, help, QString::fromLatin1(value),
                              QString::fromLatin1(byDefault));
}

QCommandLineOption Option(std::initializer_list<const char*> names, const char* help,
                          const char* value = "", const char* byDefault = "") {
    return Option(names, QString::fromLatin1(help), value, byDefault);
}

// The options, in the order --help lists them.
struct Options {
    // Help and version are ordinary options here, so parsing them only marks them as set and
    // ParseCommandLine decides what follows.
    const QCommandLineOption help = Option({"h", "help"}, "Show this help and end.");
    const QCommandLineOption version = Option({"version"}, "Show the version and end.");
    // One option with two meanings: ReadOutput takes it as a folder or pattern file for a batch,
    // while render and chart take it as the file to write.
    const QCommandLineOption output =
        Option({"o", "output"},
               "Write into FOLDER (default: the current folder), each output named after its "
               "picture; pictures found under a folder keep their sub-folders. For one picture, "
               "NAME.qmp names its pattern file. With --render or --chart, the file to write (- "
               "for standard output).",
               "FOLDER");
    const QCommandLineOption jobs =
        Option({"j", "jobs"}, "Convert N pictures at once (default: one per core).", "N");
    const QCommandLineOption quiet =
        Option({"q", "quiet"}, "No progress and no warnings; failures only.");
    const QCommandLineOption recursive =
        Option({"r", "recursive"}, "Search folders and their sub-folders.");
    // The words come from the table that Choose searches and the default from a fresh Settings, so
    // the help follows a change to either.
    const QCommandLineOption fit = Option(
        {"fit"}, QStringLiteral("%1.").arg(ChoiceNames(kFittings, Settings{}.fitting)), "HOW");
    // The default makes value() give best when the option is absent, so ReadBatch needs no isSet
    // test.
    const QCommandLineOption palette =
        Option({"palette"}, "best (default) or a palette from 1 to 16.", "P", "best");
    const QCommandLineOption match =
        Option({"match"},
               "perceptual (default): averaged in linear light, the nearest colour by a "
               "perceptual distance; library: exactly what the designer's Designer likeness gives.",
               "HOW");
    const QCommandLineOption dither = Option({"dither"},
                                             QStringLiteral("%1; perceptual matching only.")
                                                 .arg(ChoiceNames(kDithers, Settings{}.dither)),
                                             "HOW");
    const QCommandLineOption form = Option(
        {"form"},
        QStringLiteral("The pattern file's form: %1.").arg(ChoiceNames(kForms, Settings{}.form)),
        "FORM");
    const QCommandLineOption name =
        Option({"name"}, "The pattern's name (default: the picture's base name).", "TEXT");
    const QCommandLineOption preview =
        Option({"preview"}, "Also write NAME.png, the pattern as the designer's grid shows it.");
    const QCommandLineOption sheet =
        Option({"sheet"}, "Also write NAME-palettes.png, the 16 renderings with their totals.");
    const QCommandLineOption charts = Option(
        {"charts"}, "Also write NAME-chart.pdf, the pattern's chart to follow cell by cell.");
    const QCommandLineOption report =
        Option({"report"},
               "Write a report of the batch, FILE.json or FILE.csv (- for CSV on standard "
               "output).",
               "FILE");
    const QCommandLineOption force =
        Option({"force"}, "Replace outputs that exist (kept otherwise, and the picture fails).");
    const QCommandLineOption skipExisting =
        Option({"skip-existing"},
               "Pass over pictures whose outputs all exist, without counting them failed.");
    const QCommandLineOption render =
        Option({"render"},
               "Turn a pattern file into a picture: -o OUT.png, OUT.jpg or OUT.bmp, or - for "
               "a PNG on standard output.",
               "PATTERN");
    // The default answers value() but leaves isSet() false, so a --scale outside --render is
    // noticed only when it was typed.
    const QCommandLineOption scale =
        Option({"scale"}, "With --render, N pixels per cell (default 1).", "N", "1");
    const QCommandLineOption chart =
        Option({"chart"},
               "Write the chart of a pattern file, each cell's code in it, the rows and columns "
               "numbered, and the codes counted: -o OUT.pdf, OUT.svg or OUT.png, or - for a PNG "
               "on standard output.",
               "PATTERN");
    const QCommandLineOption plain =
        Option({"plain"}, "With --chart or --charts, the ink-saving chart: the cells unfilled, "
                          "their codes alone.");
    const QCommandLineOption page =
        Option({"page"},
               QStringLiteral("With --chart or --charts, the PDF's paper: %1.")
                   .arg(ChoiceNames(kPages, Settings{}.page)),
               "PAPER");
    const QCommandLineOption thumbnail =
        Option({"thumbnail"},
               "Write a PNG of the pattern file INPUT to OUTPUT (- for standard output), at most "
               "SIZE pixels a side (whole multiples of 32).",
               "SIZE");

    // An option missing from this list is unknown to the parser, which then refuses it as an error
    // when it is typed.
    QList<QCommandLineOption> All() const {
        return {help,  version,      output, jobs,  quiet,   recursive, fit,    palette,
                match, dither,       form,   name,  preview, sheet,     charts, report,
                force, skipExisting, render, scale, chart,   plain,     page,   thumbnail};
    }
};

// Starts from a fresh Command, so settings read before the mistake do not travel with the refusal.
Command Usage(const QString& why) {
    Command command;
    command.kind = Command::Kind::Usage;
    command.text = why;
    return command;
}

// A whole number from `low` to `high`, or nothing.
std::optional<int> Number(const QString& text, int low, int high) {
    // toInt fails on empty text, trailing letters and values too large for an int, so 12x and
    // 99999999999 both give nothing.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high) return {};
    return value;
}

// Sets `value` from the word given to `option`, when it was given; or says
// why not: "--fit takes centred, stretched or aspect".
template <typename Enum, std::size_t N>
std::optional<QString> Choose(const QCommandLineParser& parser, const QCommandLineOption& option,
                              const Choices<Enum, N>& choices, Enum& value) {
    // Nothing returned means success, so an absent option leaves the default in `value` and is no
    // error.
    if (!parser.isSet(option)) return {};
    const std::optional<Enum> chosen = ChoiceValue(choices, parser.value(option));
    if (!chosen)
        return QStringLiteral("--%1 takes %2")
            .arg(option.names().constLast(), ChoiceNames(choices));
    value = *chosen;
    return {};
}

// Reads the chart's form, --plain and --page, into `s`; or says why not.
std::optional<QString> ReadChartForm(const QCommandLineParser& parser, const Options& o,
                                     Settings& s) {
    // Serves --chart as well as the batch. Plain is set from the flag either way, while the page
    // keeps its default when not given.
    s.plain = parser.isSet(o.plain);
    return Choose(parser, o.page, kPages, s.page);
}

// Where the batch's outputs go: a folder, or with one picture (a file or
// standard input) the pattern file NAME.qmp.
std::optional<QString> ReadOutput(const QCommandLineParser& parser, const Options& o,
                                  const QStringList& inputs, Settings& s) {
    const bool fromInput = inputs.contains(QStringLiteral("-"));
    // The count includes a second -, so that one too is refused.
    if (fromInput && inputs.size() > 1)
        return QStringLiteral("- stands for the one picture on standard input; give no other");
    if (!parser.isSet(o.output)) {
        // Standard input has no name from which outputs could be named.
        if (fromInput) return QStringLiteral("a picture on standard input needs -o NAME.qmp");
        return {};
    }
    const QString output = parser.value(o.output);
    if (IsStandardStream(output))
        return QStringLiteral("-o - (standard output) goes with --render; a batch needs a folder");
    // A folder that exists under a name ending in .qmp is still a folder; any other such name,
    // existing or not, is the pattern file's.
    const bool named = output.endsWith(QLatin1String(".qmp"), Qt::CaseInsensitive) &&
                       KindAt(output) != Kind::Folder;
    if (!named) {
        if (fromInput) return QStringLiteral("a picture on standard input needs -o NAME.qmp");
        s.outputFolder = output;
        return {};
    }
    // The count is tested first, so inputs[0] exists when it is read, and - is not looked up on
    // disk.
    if (inputs.size() != 1 || (!fromInput && KindAt(inputs[0]) == Kind::Folder))
        return QStringLiteral("-o %1 names the pattern file of one picture; give a folder for "
                              "several")
            .arg(core::ShownName(output));
    // From here a set outputFile means exactly one picture, which CollectJobs relies on when it
    // gives the name to a job without counting.
    s.outputFile = output;
    return {};
}

// Reads a batch's options into `s`, one after another; returns why the first
// bad one is refused, or nothing.
std::optional<QString> ReadBatch(const QCommandLineParser& parser, const Options& o,
                                 const QStringList& inputs, Settings& s) {
    if (parser.isSet(o.force) && parser.isSet(o.skipExisting))
        return QStringLiteral("--force and --skip-existing ask opposite things; give one");
    // The check above leaves at most one of them set. Their long names must be words of
    // kExistingOutputs, as the result is dereferenced without a test; with neither given the
    // default stays.
    for (const QCommandLineOption* option : {&o.force, &o.skipExisting})
        if (parser.isSet(*option))
            s.existing = *ChoiceValue(kExistingOutputs, option->names().constLast());
    if (const auto why = ReadOutput(parser, o, inputs, s)) return why;
    if (const auto why = Choose(parser, o.fit, kFittings, s.fitting)) return why;

    // With best the setting keeps its default. The conversion takes a palette of 0 as a request to
    // choose the best.
    if (parser.value(o.palette) != QLatin1String("best")) {
        const std::optional<int> p = Number(parser.value(o.palette), 1, palettes::kPaletteCount);
        if (!p) return QStringLiteral("--palette takes best or a number from 1 to 16");
        s.palette = int16_t(*p);
    }

    if (const auto why = Choose(parser, o.match, kMatches, s.match)) return why;
    if (const auto why = Choose(parser, o.dither, kDithers, s.dither)) return why;
    // Compares the final values, not the flags, so it must follow both reads. A Settings default
    // other than Dither::None would make --match library refused on its own.
    if (s.match == Match::Library && s.dither != Dither::None)
        return QStringLiteral("--match library gives the designer's result, undithered");
    if (const auto why = Choose(parser, o.form, kForms, s.form)) return why;

    if (parser.isSet(o.name)) s.name = parser.value(o.name);
    s.preview = parser.isSet(o.preview);
    s.sheet = parser.isSet(o.sheet);
    s.charts = parser.isSet(o.charts);
    // --chart has returned before this point, so here only --charts can give these two a meaning.
    // When both are given without it, the message names plain.
    if (!s.charts && (parser.isSet(o.plain) || parser.isSet(o.page)))
        return QStringLiteral("--%1 goes with --chart or --charts")
            .arg(parser.isSet(o.plain) ? QStringLiteral("plain") : QStringLiteral("page"));
    if (const auto why = ReadChartForm(parser, o, s)) return why;
    if (parser.isSet(o.report)) {
        s.report = parser.value(o.report);
        // Only the ending is checked here; ReportClash compares the report with the batch's files
        // once the jobs are known.
        if (!IsStandardStream(s.report) &&
            !s.report.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) &&
            !s.report.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
            return QStringLiteral("--report takes a file ending in .json or .csv, or -");
    }
    s.recursive = parser.isSet(o.recursive);
    if (parser.isSet(o.jobs)) {
        const std::optional<int> n = Number(parser.value(o.jobs), 1, 1024);
        if (!n) return QStringLiteral("-j takes a whole number from 1 to 1024");
        s.jobs = *n;
    }
    return {};
}

} // namespace

Command ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QString::fromLatin1(kDescription)
            .arg(pictures::PictureFormatNames(u"and"), pictures::PictureEndingNames()));
    // Letters after a single dash are read one by one: -rq is -r -q, and -j4 is -j 4.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const Options o;
    parser.addOptions(o.All());
    // This only shapes the help text; the parser does not enforce it, so the modes below check
    // their inputs themselves.
    parser.addPositionalArgument(QStringLiteral("pictures"),
                                 QStringLiteral("Pictures and folders of pictures."),
                                 QStringLiteral("PICTURE|FOLDER..."));

    // parse() reports unknown options and missing values through its result, where process() would
    // print and end the program.
    if (!parser.parse(arguments)) return Usage(parser.errorText());
    Command command;
    // Tested before any rule about combinations, so --help works beside options that would be
    // refused together.
    if (parser.isSet(o.help)) {
        command.kind = Command::Kind::Help;
        command.text = parser.helpText();
        return command;
    }
    if (parser.isSet(o.version)) {
        command.kind = Command::Kind::Version;
        return command;
    }

    // An alias: what the helpers write into `s` is returned with `command`.
    Settings& s = command.settings;
    command.inputs = parser.positionalArguments();
    if (parser.isSet(o.thumbnail)) {
        // Below 32 a cell of the 32 x 32 pattern would get less than a pixel.
        const std::optional<int> size = Number(parser.value(o.thumbnail), 32, 1 << 16);
        if (!size) return Usage(QStringLiteral("--thumbnail takes a size of 32 pixels or more"));
        if (command.inputs.size() != 2)
            return Usage(QStringLiteral("--thumbnail takes a pattern file and the PNG to write"));
        command.kind = Command::Kind::Thumbnail;
        command.thumbnailSize = *size;
        command.thumbnailInput = command.inputs[0];
        command.thumbnailOutput = command.inputs[1];
        return command;
    }

    s.quiet = parser.isSet(o.quiet);
    // Both modes store into renderPattern and renderOutput, so only one can be served.
    if (parser.isSet(o.render) && parser.isSet(o.chart))
        return Usage(QStringLiteral("--render and --chart write different pictures; give one"));
    if (parser.isSet(o.render)) {
        // The pattern is the option's own value, so any positional argument is a stray one.
        if (!command.inputs.isEmpty())
            return Usage(QStringLiteral("--render takes one pattern file and no pictures"));
        if (!parser.isSet(o.output)) return Usage(QStringLiteral("--render needs -o OUT.png"));
        const std::optional<int> n = Number(parser.value(o.scale), 1, 1024);
        if (!n) return Usage(QStringLiteral("--scale takes a whole number from 1 to 1024"));
        command.kind = Command::Kind::Render;
        command.renderPattern = parser.value(o.render);
        command.renderOutput = parser.value(o.output);
        if (RenderFormat(command.renderOutput).isEmpty())
            return Usage(QStringLiteral("--render writes %1, or - for a PNG on standard output")
                             .arg(RenderEndingNames()));
        command.scale = *n;
        // Without --force an existing output is refused; skipping belongs to the batch.
        command.settings.existing =
            parser.isSet(o.force) ? ExistingOutputs::Replaced : ExistingOutputs::Refused;
        return command;
    }
    if (parser.isSet(o.scale)) return Usage(QStringLiteral("--scale goes with --render"));
    if (parser.isSet(o.chart)) {
        if (!command.inputs.isEmpty())
            return Usage(QStringLiteral("--chart takes one pattern file and no pictures"));
        if (!parser.isSet(o.output)) return Usage(QStringLiteral("--chart needs -o OUT.pdf"));
        command.kind = Command::Kind::Chart;
        command.renderPattern = parser.value(o.chart);
        command.renderOutput = parser.value(o.output);
        // A - has no ending to judge, so it is let through before FormOf is asked.
        if (!IsStandardStream(command.renderOutput) && !chart::FormOf(command.renderOutput))
            return Usage(QStringLiteral("--chart writes %1, or - for a PNG on standard output")
                             .arg(OrList(chart::FormEndings())));
        if (const auto why = ReadChartForm(parser, o, s)) return Usage(*why);
        s.existing = parser.isSet(o.force) ? ExistingOutputs::Replaced : ExistingOutputs::Refused;
        return command;
    }
    if (command.inputs.isEmpty()) return Usage(QStringLiteral("no pictures given"));

    // The kind keeps its initial Convert, and ReadBatch starts with at least one input.
    if (const std::optional<QString> why = ReadBatch(parser, o, command.inputs, s))
        return Usage(*why);
    return command;
}

} // namespace convert
