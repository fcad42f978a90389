// Export Chart and Print: the name proposed, the form each entry writes and
// the ending it gives, the chart's name, the refusal, the errors and a
// cancel; with the Save dialog, the print dialog and the message box
// scripted.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <gtest/gtest.h>

#include "chart/chart.h"
#include "designer/files/chart_commands.h"
#include "designer/state/current_file.h"
#include "designer/state/modGlobals.h"
#include "platform/forms/print_dialog.h"
#include "tests/support/open_session.h"
#include "tests/support/pattern_files.h"

namespace {

using forms::CommonDialog;
using modGlobals::CurPattern;

TEST(ProposedChartFileName, IsTheCurrentFilesBaseNameElseTheNameElsePattern) {
    const struct {
        const char* curFile;
        QString name;
        QString proposed;
    } rows[] = {
        {"/p/heart.qmp", QStringLiteral("Roses"), QStringLiteral("/p/heart-chart.pdf")},
        {"/p/heart.QMP", QString(), QStringLiteral("/p/heart-chart.pdf")},
        {"/p/heart.v2.qmp", QString(), QStringLiteral("/p/heart.v2-chart.pdf")},
        {"/p/heart", QString(), QStringLiteral("/p/heart-chart.pdf")},
        {"", QStringLiteral("Roses"), QStringLiteral("Roses-chart.pdf")},
        {"", QStringLiteral("red/white\t"), QStringLiteral("red_white_-chart.pdf")},
        {"", QStringLiteral("  Café  "), QStringLiteral("Café-chart.pdf")},
        {"", QStringLiteral("   "), QStringLiteral("pattern-chart.pdf")},
        {"", QString(), QStringLiteral("pattern-chart.pdf")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ProposedChartFileName(QString::fromLatin1(row.curFile), row.name), row.proposed)
            << row.curFile << " " << row.name.toStdString();
}

class ChartCommands : public OpenSession {
  protected:
    void TearDown() override {
        forms::SetPrintDialogScript({});
        OpenSession::TearDown();
    }

    // Export Chart, the dialog answering `name` in the test's folder with
    // entry `entry`; gives the path written.
    QString Export(const QString& name, int entry) {
        nextSave = CommonDialog::Choice{folder.filePath(name), entry};
        if (!ExportChartCommand()) return {};
        return MainForm().dlgMain.FileName;
    }

    // The chart of the pattern on show, named `name`.
    static chart::Chart Expected(const QString& name) {
        chart::Chart expected;
        expected.name = name;
        expected.codes = CurPattern.Image.Value();
        expected.palette = CurPattern.Palette;
        return expected;
    }
};

TEST_F(ChartCommands, EachEntryWritesItsFormWithItsEnding) {
    StartUp();
    Open(CopyPatternFixture(QStringLiteral("heart.qmp")));
    MainForm().txtName.SetText(QStringLiteral("My heart"));

    // What the dialog was shown.
    const QString svg = Export(QStringLiteral("a"), 2);
    ASSERT_EQ(saveUses.size(), 1u);
    EXPECT_EQ(saveUses[0].Folder, folder.path());
    EXPECT_EQ(saveUses[0].Name, QStringLiteral("heart-chart.pdf"));
    EXPECT_EQ(saveUses[0].Entry, 0);
    ASSERT_EQ(saveUses[0].Entries.size(), 4u);
    const char* const texts[] = {"PDF (*.pdf)", "PDF, ink-saving (*.pdf)", "SVG (*.svg)",
                                 "PNG (*.png)"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(saveUses[0].Entries[i].Text, QLatin1String(texts[i]));

    // The SVG and the PNG are the chart's bytes; the name is the name box's.
    EXPECT_EQ(QFileInfo(svg).fileName(), QStringLiteral("a.svg"));
    EXPECT_EQ(ReadFile(svg), chart::Bytes(Expected(QStringLiteral("My heart")), chart::Form::Svg));
    const QString png = Export(QStringLiteral("b"), 3);
    EXPECT_EQ(QFileInfo(png).fileName(), QStringLiteral("b.png"));
    EXPECT_EQ(ReadFile(png), chart::Bytes(Expected(QStringLiteral("My heart")), chart::Form::Png));

    // Both PDFs, the ink-saving one without the cells' fills: smaller.
    const QString pdf = Export(QStringLiteral("c"), 0);
    const QString plain = Export(QStringLiteral("d.pdf"), 1);
    EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("c.pdf"));
    EXPECT_EQ(QFileInfo(plain).fileName(), QStringLiteral("d.pdf"));
    EXPECT_TRUE(ReadFile(pdf).startsWith("%PDF-"));
    EXPECT_TRUE(ReadFile(plain).startsWith("%PDF-"));
    EXPECT_LT(ReadFile(plain).size(), ReadFile(pdf).size());

    // A name that ends in another entry's ending gets this one's.
    EXPECT_EQ(QFileInfo(Export(QStringLiteral("e.pdf"), 2)).fileName(),
              QStringLiteral("e.pdf.svg"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // Exporting is not saving: the pattern stays changed.
    EXPECT_TRUE(modGlobals::PatternChanged());
}

TEST_F(ChartCommands, TheChartIsNamedByTheNameBoxElseTheFilesBaseName) {
    StartUp();
    // No file and no name: the proposal's own, and an empty heading.
    Export(QStringLiteral("none"), 2);
    EXPECT_EQ(saveUses.back().Name, QStringLiteral("pattern-chart.pdf"));
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("none.svg"))),
              chart::Bytes(Expected(QString()), chart::Form::Svg));

    // A file whose name box is emptied: the file's base name.
    Open(WriteFile(QStringLiteral("tulip.qmp"),
                   support::BinaryPattern(QByteArray(1024, '7'), "Tulip", 9)));
    MainForm().txtName.SetText(QString());
    Export(QStringLiteral("tulip"), 2);
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("tulip.svg"))),
              chart::Bytes(Expected(QStringLiteral("tulip")), chart::Form::Svg));
}

TEST_F(ChartCommands, ARefusedPaletteIsToldAndNothingIsShownOrWritten) {
    StartUp();
    CurPattern.Palette = 17;
    nextSave = CommonDialog::Choice{folder.filePath(QStringLiteral("x")), 0};
    bool printShown = false;
    forms::SetPrintDialogScript([&](QPrinter&) { return printShown = true; });
    EXPECT_FALSE(ExportChartCommand());
    EXPECT_FALSE(PrintChartCommand());
    EXPECT_TRUE(saveUses.empty());
    EXPECT_FALSE(printShown);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(
        messages[0],
        QStringLiteral("This pattern's chart cannot be drawn: its palette 17 is not 1 to 16."));
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("x*")}), QStringList{});
}

TEST_F(ChartCommands, AFailedWriteLeavesTheOldFileWholeWithOneMessage) {
    StartUp();
    const QString old = WriteFile(QStringLiteral("old.png"), "old bytes");
    QDir(folder.path()).mkdir(QStringLiteral("folder.svg"));
    for (const QString& name : {QStringLiteral("missing/x.png"), QStringLiteral("folder.svg")}) {
        SCOPED_TRACE(name.toStdString());
        messages.clear();
        EXPECT_TRUE(Export(name, name.endsWith(QStringLiteral(".png")) ? 3 : 2).isEmpty());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(
            QStringLiteral("There was an error saving your file.\r\n75: Path/File access error: ")))
            << messages[0].toStdString();
    }
    EXPECT_EQ(ReadFile(old), "old bytes");

    // Cancel: nothing, and no word.
    messages.clear();
    nextSave.reset();
    EXPECT_FALSE(ExportChartCommand());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ChartCommands, PrintPrintsTheChartWhereTheDialogSaysAndCancelDoesNothing) {
    StartUp();
    Open(CopyPatternFixture(QStringLiteral("heart.qmp")));
    QString docName;
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    forms::SetPrintDialogScript([&](QPrinter& printer) {
        docName = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    EXPECT_TRUE(PrintChartCommand());
    EXPECT_EQ(docName, QStringLiteral("heart-chart"));
    EXPECT_TRUE(ReadFile(pdf).startsWith("%PDF-"));

    // A file that cannot be written: the message, nothing there.
    const QString missing = folder.filePath(QStringLiteral("missing/printed.pdf"));
    forms::SetPrintDialogScript([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(missing);
        return true;
    });
    EXPECT_FALSE(PrintChartCommand());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("There was an error printing the chart.\r\n75:")))
        << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));

    messages.clear();
    forms::SetPrintDialogScript([](QPrinter&) { return false; });
    EXPECT_FALSE(PrintChartCommand());
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
