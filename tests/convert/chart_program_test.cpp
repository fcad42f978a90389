// The converter's charts, run as a user runs it: --chart in each form, a
// batch's --charts beside its patterns, --plain and --page, and what is
// refused.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "convert/drawing.h"
#include "patterns/pattern_writer.h"
#include "tests/convert/program_runner.h"
#include "tests/support/pictures.h"
#include "tests/support/temporary_folder.h"

namespace {

using program::Outcome;
using program::RunConverter;

// Runs the converter as a separate process through RunConverter and judges it by its exit status,
// its messages and the files it leaves behind. Each test works in the fixture's temporary folder:
// Write puts input files there, Path names files that may not exist yet, and ReadAll or PdfText
// reads the result back. Status 0 means done, 1 that a job failed or was refused, and 2 that the
// command line itself was wrong. Checks on a chart's text need pdftotext and are left out where it
// is not installed; the checks on bytes and status run anyway.
const QString kPatterns = QStringLiteral(QUILTMARK_TEST_DATA "/patterns/");

// A file that cannot be opened reads as empty bytes, the same as an empty file. Callers therefore
// look for some expected content, so that a chart that was not written fails the check.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The text of the PDF at `path` as pdftotext lays it out; empty without
// poppler.
QString PdfText(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return {};
    QProcess process;
    // -layout keeps the columns of the page apart by spaces, which the patterns matched against a
    // chart's rows rely on; the last argument, -, sends the text to standard output, where it is
    // read below.
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A run past 30 seconds is recorded as a failure but does not end the test; whatever text has
    // arrived by then is still returned.
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Asked before PdfText is used, since an empty result from it cannot tell a missing tool from a
// chart without text.
bool HavePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

class Charts : public support::TemporaryFolder {
  protected:
    // Gives a name inside the temporary folder and creates nothing, so it also serves for outputs
    // and for files meant to be missing.
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(Charts, AChartIsWrittenInTheFormOfItsEnding) {
    const QString roses = kPatterns + QStringLiteral("roses.qmp");
    const struct {
        const char* output;
        // The bytes the output must begin with, which show its form whatever its name says. In the
        // PNG rows the escape \x89 ends at P, which is no hexadecimal digit, so the literal is the
        // four bytes 0x89, P, N, G.
        QByteArray start;
    } rows[] = {
        {"c.pdf", "%PDF-"},
        {"c.svg", "<?xml"},
        {"c.PNG", "\x89PNG"},
        {"-", "\x89PNG"},
    };
    for (const auto& row : rows) {
        // The lone - has to reach the program as it stands; put through Path it would become an
        // ordinary file name in the folder.
        const QString output =
            row.output == QLatin1String("-") ? QStringLiteral("-") : Path(row.output);
        const Outcome run = RunConverter({QStringLiteral("--chart"), roses, QStringLiteral("-o"),
                                          output, QStringLiteral("--plain")});
        ASSERT_EQ(run.status, 0) << row.output << ": " << run.errors.toStdString();
        // With - the chart comes back on standard output, and the last row expects a PNG there, as
        // no ending is given to choose another form.
        const QByteArray bytes = output == QLatin1String("-") ? run.output : ReadAll(output);
        EXPECT_TRUE(bytes.startsWith(row.start)) << row.output;
    }
    // A PNG chart is the converter's own: a batch over the folder passes it by.
    EXPECT_TRUE(convert::IsConverterPng(ReadAll(Path("c.PNG")).left(4096)));
    // The first bytes alone would also match a file cut short, so the whole picture is decoded
    // once.
    EXPECT_FALSE(QImage(Path("c.PNG")).isNull());

    // Kept without --force.
    const QByteArray before = ReadAll(Path("c.pdf"));
    // The loop above has left c.pdf in place, so this run meets an existing output.
    Outcome run =
        RunConverter({QStringLiteral("--chart"), roses, QStringLiteral("-o"), Path("c.pdf")});
    EXPECT_EQ(run.status, 1);
    // The comparison means something because the loop has already shown that c.pdf starts with
    // %PDF-; two unreadable files would compare equal too.
    EXPECT_EQ(ReadAll(Path("c.pdf")), before);
    run = RunConverter({QStringLiteral("--chart"), roses, QStringLiteral("-o"), Path("c.pdf"),
                        QStringLiteral("--force"), QStringLiteral("--page"),
                        QStringLiteral("letter")});
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    // Letter paper is 8.5 inches wide, and at 72 points to the inch that is 612. This run drops
    // --plain and adds --page, so it also shows that --force really replaced the earlier chart.
    EXPECT_TRUE(ReadAll(Path("c.pdf")).contains("/MediaBox [0 0 612"));
}

// The heading can be read just through pdftotext, so the whole test is skipped without it.
TEST_F(Charts, AChartIsHeadedWithThePatternsNameOrElseItsFilesBaseName) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils is not installed (scripts/setup.sh test)";
    patterns::PatternRecord nameless;
    // A pattern is 32 x 32 cells, so 1024 codes fill it and no cell is left without a colour. No
    // name is set on the record, which is what sends the heading back to the file's base name.
    nameless.Image = QString(1024, QLatin1Char('7'));
    nameless.Palette = 9;
    const struct {
        QString pattern;
        const char* heading;
    } rows[] = {
        {kPatterns + QStringLiteral("roses.qmp"), "Roses"},
        {Write(QStringLiteral("Nameless one.qmp"),
               patterns::WritePattern(nameless, patterns::PatternForm::Binary).bytes),
         "Nameless one"},
    };
    for (const auto& row : rows) {
        const QString pdf = Path("chart.pdf");
        // Both rows write the same chart.pdf, so the second would be refused without --force.
        const Outcome run = RunConverter({QStringLiteral("--chart"), row.pattern,
                                          QStringLiteral("-o"), pdf, QStringLiteral("--force")});
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        const QString text = PdfText(pdf);
        // The newline is part of what is compared, so the heading must fill the first line by
        // itself: a longer title that merely begins with the name fails.
        EXPECT_TRUE(text.startsWith(QLatin1String(row.heading) + QLatin1Char('\n')))
            << text.left(200).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Total: 1024 cells")));
    }
}

// A pattern the designer shows with cells that hold no code (an XML image
// shorter than 1024 is padded with spaces): --render refuses it, a chart
// leaves those cells white and counts them.
TEST_F(Charts, CellsWithoutACodeAreChartedAsNoColour) {
    // Four codes are given, which leaves 1024 - 4 = 1020 cells without one; the check on the
    // chart's count below uses that number.
    const QString pattern = Write(QStringLiteral("short.qmp"),
                                  "<pattern><palette>4</palette><image>1234</image></pattern>");
    EXPECT_EQ(
        RunConverter({QStringLiteral("--render"), pattern, QStringLiteral("-o"), Path("short.png")})
            .status,
        1);
    const Outcome run =
        RunConverter({QStringLiteral("--chart"), pattern, QStringLiteral("-o"), Path("short.pdf")});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    // A return and not a skip: the status checks above have already run and should count as a
    // passed test.
    if (!HavePoppler()) return;
    const QString text = PdfText(Path("short.pdf"));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("no colour\\s+1020 cells"))))
        << text.toStdString();
    // Reads one line of the chart: a 1, the codes 1 2 3 4, then a closing 1. Just white space may
    // stand between the 4 and the closing 1, so the other 28 cells of that row must print no
    // character.
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("\\n\\s*1\\s+1\\s+2\\s+3\\s+4\\s+1\\n"))));
}

// The command lines here are well formed, so the failure belongs to the pattern and gives status
// 1, not the 2 of bad usage. The palettes 0 and 17 lie just outside the range 1 to 16.
TEST_F(Charts, AnythingButAPatternWithAPaletteOfOneToSixteenWritesNothing) {
    const struct {
        const char* title;
        QString pattern;
        const char* says;
    } rows[] = {
        {"palette 17", kPatterns + QStringLiteral("palette-17.qmp"), "palette 17"},
        {"palette 0", Write(QStringLiteral("p0.qmp"), "<pattern><palette>0</palette></pattern>"),
         "palette 0"},
        {"missing", Path("missing.qmp"), "File not found"},
        {"not a pattern", Write(QStringLiteral("junk.qmp"), QByteArray(40, 'x')), "not a valid"},
    };
    for (const auto& row : rows) {
        // Every row names the same output and none should create it, so a chart left by one row
        // would also show up as a failure in the next.
        const QString output = Path("chart.pdf");
        const Outcome run =
            RunConverter({QStringLiteral("--chart"), row.pattern, QStringLiteral("-o"), output});
        EXPECT_EQ(run.status, 1) << row.title;
        EXPECT_TRUE(run.errors.contains(QLatin1String(row.says))) << run.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(output)) << row.title;
    }
}

// Each row has to be turned down from its arguments alone, with status 2 and before anything is
// written.
TEST_F(Charts, OptionsThatDoNotGoTogetherAreBadUsage) {
    const QString roses = kPatterns + QStringLiteral("roses.qmp");
    // A real picture that could be converted, so that a refusal can come from the options beside
    // it and not from a bad input.
    const QString picture =
        Write(QStringLiteral("rose.bmp"), support::Encoded(support::Stripes(40, 40), "bmp"));
    // The first rows are charts: without an output, with an ending that is no chart form, with a
    // picture added, with an unknown page, with --render and with --scale. The last three convert
    // a picture: --plain and --page mean nothing there without --charts, and with it a3 is still
    // no page the program takes.
    const QStringList rows[] = {
        {QStringLiteral("--chart"), roses},
        {QStringLiteral("--chart"), roses, QStringLiteral("-o"), Path("c.jpg")},
        {QStringLiteral("--chart"), roses, picture, QStringLiteral("-o"), Path("c.pdf")},
        {QStringLiteral("--chart"), roses, QStringLiteral("-o"), Path("c.pdf"),
         QStringLiteral("--page"), QStringLiteral("a5")},
        {QStringLiteral("--chart"), roses, QStringLiteral("-o"), Path("c.pdf"),
         QStringLiteral("--render"), roses},
        {QStringLiteral("--chart"), roses, QStringLiteral("-o"), Path("c.pdf"),
         QStringLiteral("--scale"), QStringLiteral("2")},
        {picture, QStringLiteral("-o"), Path("out"), QStringLiteral("--plain")},
        {picture, QStringLiteral("-o"), Path("out"), QStringLiteral("--page"),
         QStringLiteral("letter")},
        {picture, QStringLiteral("-o"), Path("out"), QStringLiteral("--charts"),
         QStringLiteral("--page"), QStringLiteral("a3")},
    };
    for (const QStringList& arguments : rows) {
        const Outcome run = RunConverter(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
        // Looks for the dashes of an option's name, so the message has to point at an option and
        // not merely say that something is wrong.
        EXPECT_TRUE(run.errors.contains(QStringLiteral("--"))) << run.errors.toStdString();
    }
    // Checked after the loop, so one look covers every row that names these outputs.
    EXPECT_FALSE(QFileInfo::exists(Path("out")));
    EXPECT_FALSE(QFileInfo::exists(Path("c.pdf")));
}

// Three runs over one picture: a folder as input, an output named as a pattern file, and an output
// folder that already holds a chart of the same name.
TEST_F(Charts, ABatchWritesEachPatternsChartBesideIt) {
    const QByteArray bmp = support::Encoded(support::Stripes(48, 40), "bmp");
    const QString rose = Write(QStringLiteral("in/rose.bmp"), bmp);
    Outcome run = RunConverter({Path("in"), QStringLiteral("-o"), Path("out"),
                                QStringLiteral("--charts"), QStringLiteral("--plain"),
                                QStringLiteral("--page"), QStringLiteral("letter")});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path("out/rose.qmp")));
    // The chart's name is the picture's base name with -chart.pdf after it, in the folder of the
    // pattern: rose.bmp gives rose.qmp and rose-chart.pdf.
    const QByteArray pdf = ReadAll(Path("out/rose-chart.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 612"));
    // The pattern made from rose.bmp carries the name rose, and that name heads its chart.
    if (HavePoppler())
        EXPECT_TRUE(PdfText(Path("out/rose-chart.pdf")).startsWith(QStringLiteral("rose\n")));

    // -o NAME.qmp: the chart beside the pattern file it names.
    run = RunConverter(
        {rose, QStringLiteral("-o"), Path("named/garden.qmp"), QStringLiteral("--charts")});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    // No --page is given, so this is the default, A4: 210 mm is 595 points and a fraction, and the
    // text matched stops before the fraction.
    EXPECT_TRUE(ReadAll(Path("named/garden-chart.pdf")).contains("/MediaBox [0 0 595"));

    // An existing chart is kept, and the picture's other outputs are not
    // written either.
    Write(QStringLiteral("kept/rose-chart.pdf"), "mine");
    run = RunConverter({rose, QStringLiteral("-o"), Path("kept"), QStringLiteral("--charts")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("rose-chart.pdf"))) << run.errors.toStdString();
    EXPECT_EQ(ReadAll(Path("kept/rose-chart.pdf")), QByteArray("mine"));
    // The refusal has to come before the first output is written; otherwise a new pattern would
    // stand beside a chart that belongs to something else.
    EXPECT_FALSE(QFileInfo::exists(Path("kept/rose.qmp")));
}

// A chart that would replace a picture of the batch is a clash: that
// picture's job fails, the other goes on.
TEST_F(Charts, AChartThatWouldReplaceAPictureOfTheBatchIsRefused) {
    const QByteArray bmp = support::Encoded(support::Stripes(48, 40), "bmp");
    const QString photo = Write(QStringLiteral("photo.bmp"), bmp);
    const QString named = Write(QStringLiteral("photo-chart.pdf"), bmp); // a BMP, by its bytes
    // The output folder is the pictures' own folder, so the chart of photo.bmp would be
    // photo-chart.pdf, which is the second picture.
    const Outcome run = RunConverter(
        {photo, named, QStringLiteral("-o"), m_dir.path(), QStringLiteral("--charts")});
    // One failed job is enough for status 1, even though the other picture is converted.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("would replace the picture")))
        << run.errors.toStdString();
    EXPECT_EQ(ReadAll(named), bmp);
    // The second picture is converted under its own base name, photo-chart, which shows that the
    // clash stopped one job and not the batch.
    EXPECT_TRUE(QFileInfo::exists(Path("photo-chart.qmp")));
    EXPECT_FALSE(QFileInfo::exists(Path("photo.qmp")));
}

} // namespace
