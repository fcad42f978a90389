// The Open command: the dispatch by the file's ending, with case for the
// dialog's choice and without for a handed-in name, the error trap, and
// pattern files opened into the main window.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "designer/files/open_command.h"
#include "designer/import/frmHearthify.h"
#include "designer/state/modGlobals.h"
#include "palettes/palettes.h"
#include "tests/support/open_session.h"

namespace {

using modGlobals::CurPattern;

// Reads a pattern from the test data folder. A file that cannot be opened is reported as a failure
// without ending the test, since a function that returns a value cannot use the fatal ASSERT
// macros; the caller then gets empty bytes.
QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(QUILTMARK_TEST_DATA "/patterns/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A binary pattern file: 1024 codes, an empty name and extras, a palette.
QByteArray BinaryPattern(char code, uint16_t palette) {
    // The parts add up to 1024 + 14 + 2 = 1040 bytes, the full length that the refused "cut" file
    // falls short of.
    QByteArray bytes(1024, code);
    bytes += QByteArray(14, '\0');
    // The palette goes in low byte first: 3 becomes 03 00, and 0xFFFF becomes FF FF, which is -1
    // as a signed 16-bit number.
    bytes += char(palette & 0xFF);
    bytes += char(palette >> 8);
    return bytes;
}

// Nowhere and Unsupported both leave the pattern alone; they differ in that only Unsupported shows
// a message.
enum class Goes { ToPatternReader, ToPictureImport, Nowhere, Unsupported };

// One file title with the outcome expected on each of the two ways in. Both tests run over every
// row, each reading its own column.
struct Dispatch {
    const char* title;
    Goes chosen;   // chosen in the Open dialog: endings compared with case
    Goes handedIn; // named on the command line or dropped: without
    // GoogleTest finds this by argument-dependent lookup and names the row by its title in its
    // output.
    friend void PrintTo(const Dispatch& d, std::ostream* out) { *out << d.title; }
};

class OpenDispatch : public OpenSession, public testing::WithParamInterface<Dispatch> {
  protected:
    // A file of the row's title; it holds what one of its endings promises,
    // as a file that is a valid pattern and a valid picture at once would be
    // impossible.
    QString RowFile() {
        const Dispatch& row = GetParam();
        const QString title = QString::fromLatin1(row.title);
        // Either column may ask for a picture: PHOTO.JPG is unsupported in the dialog but imported
        // when handed in, so it holds a picture for both tests. Rows that go nowhere get a valid
        // pattern in palette 3, so reading one by mistake would change CurPattern and be noticed.
        return row.chosen == Goes::ToPictureImport || row.handedIn == Goes::ToPictureImport
                   ? WritePicture(title, 8, 8, qRgb(0, 0, 255))
                   : WriteFile(title, BinaryPattern('3', 3));
    }

    // Checks one outcome by its visible effects. The caller must take `before` after StartUp and
    // before the open, or the comparisons say nothing.
    void ExpectWentTo(Goes goes, const modGlobals::PatternRecord& before) {
        switch (goes) {
        case Goes::ToPatternReader:
            EXPECT_TRUE(messages.isEmpty());
            // The designer starts with palette 1, so 3 can only have come from the row's file.
            EXPECT_EQ(CurPattern.Palette, 3);
            break;
        case Goes::ToPictureImport:
            // The chooser's Load decoded the file the import names.
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_TRUE(forms::IsLoaded<frmHearthify>());
            // The chooser holds the main window disabled while it is open, and the pattern stays
            // as it was until then.
            EXPECT_FALSE(MainForm().Enabled());
            EXPECT_EQ(CurPattern, before);
            break;
        case Goes::Nowhere:
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_FALSE(forms::IsLoaded<frmHearthify>());
            EXPECT_EQ(CurPattern, before);
            break;
        case Goes::Unsupported:
            EXPECT_EQ(messages, QStringList{QStringLiteral("This is not a supported file!")});
            EXPECT_EQ(CurPattern, before);
            break;
        }
    }
};

// Here flower.QMP is unsupported although flower.qmp is read, as the dialog's choice is compared
// with case.
TEST_P(OpenDispatch, ChosenInTheDialogByTheEndingOfTheTitleWithCase) {
    StartUp();
    const QString path = RowFile();
    const modGlobals::PatternRecord before = CurPattern;
    Open(path);
    ExpectWentTo(GetParam().chosen, before);
}

TEST_P(OpenDispatch, HandedInByTheEndingWithoutCaseAndTheNextOpenStartsThere) {
    StartUp();
    const QString path = RowFile();
    const modGlobals::PatternRecord before = CurPattern;
    OpenHandedIn(path);
    // Lets anything the open left in the event queue run before the outcome is checked.
    QCoreApplication::processEvents();
    ExpectWentTo(GetParam().handedIn, before);
    // The name is no choice made in the dialog, but the dialog starts at it.
    EXPECT_EQ(MainForm().dlgMain.FileName, QString());
    // No value stands for a cancelled dialog. It is used only to record the folder and the name
    // the dialog starts with.
    Open(std::nullopt);
    // Exactly one use: handing the name in brought up no dialog of its own.
    ASSERT_EQ(dialogFolders.size(), 1);
    EXPECT_EQ(dialogFolders[0], folder.path());
    EXPECT_EQ(dialogNames[0], QString::fromLatin1(GetParam().title));
}

// The first outcome is for the dialog, the second for a handed-in name. The rows "gif" and "GIF"
// have no dot and still count as pictures, so the last letters decide and not a suffix after a
// dot; "qm" is shorter than any of the endings.
INSTANTIATE_TEST_SUITE_P(
    Titles, OpenDispatch,
    testing::Values(Dispatch{"flower.qmp", Goes::ToPatternReader, Goes::ToPatternReader},
                    Dispatch{"flower.QMP", Goes::Unsupported, Goes::ToPatternReader},
                    Dispatch{"PHOTO.JPG", Goes::Unsupported, Goes::ToPictureImport},
                    Dispatch{"Photo.Jpeg", Goes::Unsupported, Goes::ToPictureImport},
                    Dispatch{"notes.txt", Goes::Unsupported, Goes::Unsupported},
                    Dispatch{"photo.jpg", Goes::ToPictureImport, Goes::ToPictureImport},
                    Dispatch{"photo.jpeg", Goes::ToPictureImport, Goes::ToPictureImport},
                    Dispatch{"photo.bmp", Goes::ToPictureImport, Goes::ToPictureImport},
                    Dispatch{"tile.hvs", Goes::Nowhere, Goes::Nowhere},
                    Dispatch{"tile.HVS", Goes::Unsupported, Goes::Nowhere},
                    Dispatch{"gif", Goes::ToPictureImport, Goes::ToPictureImport},
                    Dispatch{"GIF", Goes::Unsupported, Goes::ToPictureImport},
                    // PNG is read now, and a name typed with its ending is taken.
                    Dispatch{"logo.png", Goes::ToPictureImport, Goes::ToPictureImport},
                    Dispatch{"LOGO.PNG", Goes::Unsupported, Goes::ToPictureImport},
                    Dispatch{"qm", Goes::Unsupported, Goes::Unsupported}),
    [](const testing::TestParamInfo<Dispatch>& info) {
        // Test names may not hold a dot, so flower.qmp becomes flower_qmp. Case is kept, which
        // keeps that name apart from flower_QMP; two equal names would be an error.
        QString name = QString::fromLatin1(info.param.title);
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        return name.toStdString();
    });

TEST_F(OpenSession, CancelReadsNothingAndSaysNothing) {
    StartUp();
    Open(WriteFile(QStringLiteral("first.qmp"), BinaryPattern('2', 2)));
    // A pattern must be in place first, or the cancel would have nothing to lose.
    ASSERT_EQ(CurPattern.Palette, 2);
    const modGlobals::PatternRecord before = CurPattern;
    Open(std::nullopt);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(CurPattern, before);
}

TEST_F(OpenSession, SecondUseStartsWhereTheFirstEnded) {
    StartUp();
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    // The first file lies in "sub" and the second in the folder above it, so the two possible
    // starting places differ.
    Open(WriteFile(QStringLiteral("sub/one.qmp"), BinaryPattern('2', 2)));
    Open(WriteFile(QStringLiteral("two.qmp"), BinaryPattern('4', 4)));
    ASSERT_EQ(dialogFolders.size(), 2);
    // Entry 1 is where the second dialog started: in "sub", the folder of the first choice, and
    // not in that of two.qmp.
    EXPECT_EQ(dialogFolders[1], folder.filePath(QStringLiteral("sub")));
    EXPECT_EQ(MainForm().dlgMain.Filter,
              QStringLiteral("All Supported Files |*.qmp;*.gif;*.jpg;*.bmp;*.hvs|Quiltmark "
                             "Patterns (*.qmp)|*.qmp|Image Files|*.bmp;*.jpg;*.gif|Hearthify "
                             "Files (*.hvs)|*.hvs|"));
    EXPECT_EQ(CurPattern.Palette, 4);
}

// ---- Pattern files through the window -----------------------------------

// What a view shows for a pattern: every cell in its colour of the library's
// table.
void ExpectViewsShow(const QImage& window, const QString& codes, int palette) {
    // Every seventh cell is enough: 7 shares no factor with 32, so the 147 samples still touch
    // every column and every row.
    for (int i = 0; i < 1024; i += 7) {
        // Codes run row by row. For i = 35 the column is 3 and the row 1.
        const int c = i % 32, r = i / 32;
        const COLORREF colour =
            palettes::PaletteColour(palette, palettes::ColourOf(codes[i].toLatin1()));
        // The preview has one pixel for each cell and the grid ten by ten, read inside the cell.
        // Cell 35 is at (3, 1) in the first and at (35, 15) in the second, each counted from its
        // view's corner.
        ASSERT_EQ(At(window, kPreviewAt.x() + c, kPreviewAt.y() + r), colour) << i;
        ASSERT_EQ(At(window, kGridAt.x() + 10 * c + 5, kGridAt.y() + 10 * r + 5), colour) << i;
    }
}

TEST_F(OpenSession, XmlPatternIsShownWithItsPaletteAndName) {
    StartUp();
    MainForm().txtName.SetText(QStringLiteral("typed"));
    // The typed name is an unsaved change, so Open asks before it goes on; the answer has to be
    // queued first.
    answers = {forms::Answer::Discard};
    Open(WriteFile(QStringLiteral("roses.qmp"), Fixture("roses.qmp")));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(CurPattern.Name, QStringLiteral("Roses"));
    EXPECT_EQ(CurPattern.Palette, 5);
    EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Roses"));
    EXPECT_EQ(MainForm().lblPal.Caption(), QStringLiteral("5"));
    ExpectViewsShow(Grab(), CurPattern.Image, 5);

    // With a declaration first nothing is read, but the pattern is shown
    // again and the typing in the name box goes.
    MainForm().txtName.SetText(QStringLiteral("typed again"));
    // Typing again brings the question again, so it needs a new answer.
    answers = {forms::Answer::Discard};
    Open(WriteFile(QStringLiteral("declared.qmp"), Fixture("roses-declared.qmp")));
    EXPECT_TRUE(messages.isEmpty());
    // The name comes back from the record, which still holds what the first file set.
    EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Roses"));
    EXPECT_EQ(CurPattern.Palette, 5);
}

TEST_F(OpenSession, BinaryPatternReplacesTheWholeRecord) {
    StartUp();
    // A mark in a member the binary file leaves empty. It must be gone afterwards, which shows
    // that the extras are replaced along with the codes and the palette.
    CurPattern.Extras(2) = QStringLiteral("old");
    Open(WriteFile(QStringLiteral("blue.qmp"), BinaryPattern('A', 3)));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(CurPattern.Palette, 3);
    EXPECT_EQ(CurPattern.Extras(2), QString());
    EXPECT_EQ(MainForm().txtName.Text(), QString());
    EXPECT_EQ(MainForm().lblPal.Caption(), QStringLiteral("3"));
    ExpectViewsShow(Grab(), CurPattern.Image, 3);
}

// One file that must be refused, with the message it earns.
struct Refusal {
    const char* what;
    QByteArray bytes;
    QString message;
    friend void PrintTo(const Refusal& r, std::ostream* out) { *out << r.what; }
};

class OpenRefused : public OpenSession, public testing::WithParamInterface<Refusal> {};

// The record, the name box and the whole window are compared, so a half-applied file cannot slip
// through in any of them.
TEST_P(OpenRefused, ShowsOneMessageAndChangesNothingShown) {
    StartUp();
    Open(WriteFile(QStringLiteral("start.qmp"), Fixture("heart.qmp")));
    MainForm().txtName.SetText(QStringLiteral("typed"));
    // Taken after the typing, so the picture already holds the typed name and must match to the
    // last pixel.
    const QImage before = Grab();
    const modGlobals::PatternRecord pattern = CurPattern;

    answers = {forms::Answer::Discard};
    Open(WriteFile(QStringLiteral("refused.qmp"), GetParam().bytes));
    EXPECT_EQ(messages, QStringList{GetParam().message});
    EXPECT_EQ(CurPattern, pattern);
    EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("typed"));
    EXPECT_EQ(Grab(), before);
}

const QString kNotValid = QStringLiteral("This is not a valid QMP file!");

// Palettes run from 1 to 16, so 17 is the first above the range and 0xFFFF reads as -1. The cut at
// 1038 bytes keeps the codes and the 14 zero bytes and loses just the two palette bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenRefused,
    testing::Values(Refusal{"palette17", BinaryPattern('1', 17), kNotValid},
                    Refusal{"paletteMinus1", BinaryPattern('1', 0xFFFF), kNotValid},
                    Refusal{"cut", BinaryPattern('1', 3).left(1038), kNotValid},
                    Refusal{"empty", {}, kNotValid}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

TEST_F(OpenSession, MissingFileIsNotCreated) {
    StartUp();
    const QString path = folder.filePath(QStringLiteral("nowhere.qmp"));
    Open(path);
    // A file that is not there gives the same message as one that is not a pattern.
    EXPECT_EQ(messages, QStringList{kNotValid});
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(OpenSession, XmlErrorsKeepTheMembersSetBeforeThem) {
    StartUp();
    const struct {
        const char* fixture;
        int number;
    } rows[] = {{"empty-name.qmp", 91},
                {"element-in-name.qmp", 94},
                {"palette-words.qmp", 13},
                {"palette-overflow.qmp", 6}};
    // All rows share one session, so what a file sets before its error stays in the record for the
    // next row unless it is reset here.
    for (const auto& row : rows) {
        messages.clear();
        CurPattern.Palette = 1;
        // The bar is set along with the record, as the label must read 1 again before each load.
        MainForm().ChangePalette(1);
        MainForm().txtName.SetText(QStringLiteral("typed"));
        answers = {forms::Answer::Discard};
        Open(WriteFile(QString::fromLatin1(row.fixture), Fixture(row.fixture)));
        ASSERT_EQ(messages.size(), 1) << row.fixture;
        // With an empty description LoadError gives just the beginning up to the number, so the
        // wording after it is left open.
        EXPECT_TRUE(messages[0].startsWith(LoadError(row.number, QString()))) << row.fixture;
        // The window is not refreshed after an error, even where the record has already changed.
        EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("typed")) << row.fixture;
        EXPECT_EQ(MainForm().lblPal.Caption(), QStringLiteral("1")) << row.fixture;
    }
    EXPECT_EQ(CurPattern.Name, QStringLiteral("Roses")); // set before the overflow
}

TEST_F(OpenSession, PaletteOutsideTheRangeIsReportedAndTheDesignerGoesOn) {
    StartUp();
    MainForm().txtName.SetText(QStringLiteral("Tulips"));
    answers = {forms::Answer::Discard};
    Open(WriteFile(QStringLiteral("p17.qmp"), Fixture("palette-17.qmp")));
    EXPECT_EQ(messages, QStringList{LoadError(9, QStringLiteral("Subscript out of range"))});
    // The palette is stored before showing it fails. From here the record says 17 while the window
    // still shows palette 1 and the typed name.
    EXPECT_EQ(CurPattern.Palette, 17);
    EXPECT_EQ(CurPattern.Name, QStringLiteral("Roses"));
    EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Tulips"));
    EXPECT_EQ(MainForm().lblPal.Caption(), QStringLiteral("1"));

    // The arrow still showing works and brings the palette back into the
    // range.
    ClickAt(kPalIncCentre);
    // The step up from 17 ends at 16, not 18.
    EXPECT_EQ(CurPattern.Palette, 16);
    EXPECT_EQ(MainForm().lblPal.Caption(), QStringLiteral("16"));
}

} // namespace
