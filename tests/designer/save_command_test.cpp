// The Save command: the name and form it proposes, what it writes and how
// that opens again, Save without the dialog, its refusals and questions,
// and its errors; with the Save dialog, the message box and the question
// box scripted.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "designer/files/save_command.h"
#include "designer/import/frmHearthify.h"
#include "designer/import/frmRender.h"
#include "designer/state/current_file.h"
#include "designer/state/modGlobals.h"
#include "patterns/pattern_reader.h"
#include "platform/core/native_name.h"
#include "tests/support/open_session.h"
#include "tests/support/pattern_files.h"
#include "tests/support/pictures.h"

namespace {

using forms::CommonDialog;
using modGlobals::CurPattern;
using patterns::PatternForm;

// The description goes in with the last arg call, so a % sequence inside a path is not taken for a
// marker. The failure tests use the result as a prefix, since the reason for the failure follows
// the path.
QString SaveError(int number, const QString& description) {
    return QStringLiteral("There was an error saving your file.\r\n%1: %2")
        .arg(number)
        .arg(description);
}

// A current file wins over the name and only gains .qmp when it does not end in it: "/p/heartqmp"
// has no dot there, so it becomes "/p/heartqmp.qmp". The suffix check minds case, so "Roses.QMP"
// gets a second one. In a name, the slash and control characters each turn into "_", outer spaces
// go, and a name with nothing left becomes "pattern".
TEST(ProposedFileName, IsTheCurrentFileElseTheNameMadeAFileName) {
    const struct {
        // Read as Latin-1 in the loop below, so keep this column to plain ASCII; names with
        // accents belong in the QString columns.
        const char* curFile;
        QString name;
        QString proposed;
    } rows[] = {
        {"/p/heart.qmp", QStringLiteral("Roses"), QStringLiteral("/p/heart.qmp")},
        {"/p/heartqmp", QStringLiteral("Roses"), QStringLiteral("/p/heartqmp.qmp")},
        {"", QStringLiteral("Roses"), QStringLiteral("Roses.qmp")},
        {"", QStringLiteral("Roses.qmp"), QStringLiteral("Roses.qmp")},
        {"", QStringLiteral("Roses.QMP"), QStringLiteral("Roses.QMP.qmp")},
        {"", QStringLiteral("red/white"), QStringLiteral("red_white.qmp")},
        {"", QStringLiteral("a\tb") + QChar(0) + QStringLiteral("c\x7f"),
         QStringLiteral("a_b_c_.qmp")},
        {"", QStringLiteral("  Café  "), QStringLiteral("Café.qmp")},
        {"", QStringLiteral(".."), QStringLiteral("...qmp")},
        {"", QStringLiteral("   "), QStringLiteral("pattern.qmp")},
        {"", QString(), QStringLiteral("pattern.qmp")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ProposedFileName(QString::fromLatin1(row.curFile), row.name), row.proposed)
            << row.curFile << " " << row.name.toStdString();
}

// The tests drive the command through the session's scripts: nextSave is what the Save dialog
// answers, and answers feeds the question box. What was shown is then read from saveUses, messages
// and questions. With nextSave unset the dialog counts as cancelled.
class Save : public OpenSession {
  protected:
    // The pattern a file holds, read over a blank one.
    static patterns::PatternFileRead Read(const QString& path) {
        // Starting from an empty record means a field the file does not carry reads back as its
        // default, not as a value left in CurPattern.
        return patterns::ReadPatternFile(ReadFile(path), {});
    }
    // Save Pattern, the dialog answering `path` with entry `entry`.
    bool SaveAs(const QString& path, int entry) {
        // The entry counts from 0 in the order of the dialog's list: 0 is the binary form, 1 the
        // XML form. It has to be set before the command runs, because the dialog is answered
        // during the call.
        nextSave = CommonDialog::Choice{path, entry};
        return SaveCommand(SaveTo::ChosenFile);
    }
    // A picture imported up to the palette chooser's palette `palette`.
    void Import(int palette) {
        // One pixel for each of the 1024 codes. Red and green step by 8, from 0 to 248, so no two
        // pixels share a colour.
        QImage picture(32, 32, QImage::Format_RGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) picture.setPixel(x, y, qRgb(x * 8, y * 8, 90));
        Open(WriteFile(QStringLiteral("photo.bmp"), support::Encoded(picture, "bmp")));
        forms::Instance<frmHearthify>().picStretch_Click();
        // Qt handles deferred deletes only from an event loop or when asked for by type, so the
        // closed form is flushed here before the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The chooser's index counts from 0 and palettes from 1: Import(5) clicks index 4.
        forms::Instance<frmRender>().picPalette_Click(static_cast<int16_t>(palette - 1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The palette step of the right arrow, as clicked.
    void StepPalette(int steps) {
        for (int i = 0; i < steps; ++i) ClickAt(kPalIncCentre);
    }
};

// Each save here ends in a cancelled dialog, so nothing is written and the current file stays as
// the last Open or Import left it. saveUses grows by one each time, which is why the indexes run
// from 0 to 3.
TEST_F(Save, ProposesTheCurrentFileAndItsFormElseTheNameInBinary) {
    StartUp();
    MainForm().txtName.SetText(QStringLiteral("Red/White"));
    SaveCommand(SaveTo::ChosenFile);
    ASSERT_EQ(saveUses.size(), 1u);
    EXPECT_EQ(saveUses[0].Name, QStringLiteral("Red_White.qmp"));
    EXPECT_EQ(saveUses[0].Entry, 0);
    ASSERT_EQ(saveUses[0].Entries.size(), 2u);
    EXPECT_EQ(saveUses[0].Entries[0].Text, QStringLiteral("Quiltmark Patterns (*.qmp)"));
    EXPECT_EQ(saveUses[0].Entries[1].Text, QStringLiteral("Quiltmark Patterns, XML form (*.qmp)"));

    const QString roses = CopyPatternFixture(QStringLiteral("roses.qmp"));
    // The name typed above makes the pattern changed, so opening roses.qmp asks first.
    answers = {forms::Answer::Discard};
    Open(roses);
    SaveCommand(SaveTo::ChosenFile);
    EXPECT_EQ(saveUses[1].Folder, folder.path());
    EXPECT_EQ(saveUses[1].Name, QStringLiteral("roses.qmp"));
    EXPECT_EQ(saveUses[1].Entry, 1);

    Open(WriteFile(QStringLiteral("blue.qmp"),
                   support::BinaryPattern(QByteArray(1024, 'A'), "Blue", 3)));
    SaveCommand(SaveTo::ChosenFile);
    EXPECT_EQ(saveUses[2].Name, QStringLiteral("blue.qmp"));
    // Back to entry 0 after the XML file: the proposed form follows the current file, not the last
    // dialog.
    EXPECT_EQ(saveUses[2].Entry, 0);

    // An import has no file: never the file shown before.
    Open(roses);
    Import(5);
    SaveCommand(SaveTo::ChosenFile);
    // The capital R tells the two sources apart: this comes from the pattern's name, which the
    // import keeps, while the file shown before was roses.qmp.
    EXPECT_EQ(saveUses[3].Name, QStringLiteral("Roses.qmp"));
    EXPECT_EQ(saveUses[3].Entry, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

class SaveRoundTrip : public Save, public testing::WithParamInterface<PatternForm> {};

TEST_P(SaveRoundTrip, OpensAgainToTheSameCodesPaletteAndName) {
    const PatternForm form = GetParam();
    StartUp();
    Open(CopyPatternFixture(QStringLiteral("heart.qmp")));
    StepPalette(3);
    CurPattern.Extras(3) = QStringLiteral("carried");
    // Markup characters and "]]>", which ends a CDATA section, would break an XML file if written
    // raw. The accented letters are ones the binary form can hold, so neither form asks a
    // question.
    MainForm().txtName.SetText(QStringLiteral("Café & <Ça> ]]>"));
    // Taken before the save, when the typed name is still only in the box. Later checks therefore
    // compare the codes with this copy but the name with the literal.
    const modGlobals::PatternRecord shown = CurPattern;

    // No suffix on purpose: the save has to add .qmp itself, and CurFile must hold the completed
    // path.
    const QString path = folder.filePath(QStringLiteral("saved"));
    ASSERT_TRUE(SaveAs(path, form == PatternForm::Xml ? 1 : 0));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(questions.isEmpty());
    // The name box's text went into the pattern; the file is the current one.
    EXPECT_EQ(CurPattern.Name, QStringLiteral("Café & <Ça> ]]>"));
    EXPECT_EQ(modGlobals::CurFile, path + QStringLiteral(".qmp"));
    EXPECT_EQ(modGlobals::CurFileForm, form);
    EXPECT_FALSE(modGlobals::PatternChanged());

    const patterns::PatternFileRead read = Read(path + QStringLiteral(".qmp"));
    ASSERT_EQ(read.Result, patterns::PatternFileRead::Outcome::Read);
    EXPECT_EQ(read.Form, form);
    EXPECT_EQ(read.Pattern.Image, shown.Image);
    EXPECT_EQ(read.Pattern.Palette, 4);
    EXPECT_EQ(read.Pattern.Name, QStringLiteral("Café & <Ça> ]]>"));
    // The XML form has no place for the extras.
    EXPECT_EQ(read.Pattern.Extras(3),
              form == PatternForm::Binary ? QStringLiteral("carried") : QString());

    // Opened again through the window, after something else.
    Open(CopyPatternFixture(QStringLiteral("roses.qmp")));
    // No answer is scripted for this or the open before it, since the save left the pattern
    // unchanged.
    Open(path + QStringLiteral(".qmp"));
    EXPECT_EQ(CurPattern.Image, shown.Image);
    EXPECT_EQ(MainForm().lblPal.Caption(), QStringLiteral("4"));
    EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Café & <Ça> ]]>"));
}

INSTANTIATE_TEST_SUITE_P(Forms, SaveRoundTrip,
                         testing::Values(PatternForm::Binary, PatternForm::Xml),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // name suffixes.
                             return std::string(info.param == PatternForm::Xml ? "xml" : "binary");
                         });

TEST_F(Save, SaveWritesTheCurrentFileInItsFormWithoutTheDialog) {
    StartUp();
    const QString roses = CopyPatternFixture(QStringLiteral("roses.qmp"));
    Open(roses);
    MainForm().txtName.SetText(QStringLiteral("Roses again"));
    ASSERT_TRUE(modGlobals::PatternChanged());
    EXPECT_TRUE(SaveCommand(SaveTo::CurrentFile));
    EXPECT_TRUE(saveUses.empty());
    EXPECT_EQ(Read(roses).Form, PatternForm::Xml);
    EXPECT_EQ(Read(roses).Pattern.Name, QStringLiteral("Roses again"));
    EXPECT_FALSE(modGlobals::PatternChanged());

    // With no current file, Save is Save Pattern; an import has none.
    const QByteArray before = ReadFile(roses);
    Import(3);
    EXPECT_FALSE(SaveCommand(SaveTo::CurrentFile)); // the dialog is cancelled
    EXPECT_EQ(saveUses.size(), 1u);
    // The import dropped roses.qmp as the current file, so a Save straight after it must not write
    // the imported picture over it.
    EXPECT_EQ(ReadFile(roses), before);
    EXPECT_TRUE(modGlobals::PatternChanged());
}

TEST_F(Save, CancelInTheDialogDoesNothing) {
    StartUp();
    MainForm().txtName.SetText(QStringLiteral("Kept"));
    EXPECT_FALSE(SaveCommand(SaveTo::ChosenFile));
    EXPECT_TRUE(messages.isEmpty());
    // The name box's text goes into the pattern only when a save goes ahead, so a cancelled one
    // leaves the old, empty name.
    EXPECT_EQ(CurPattern.Name, QString());
    EXPECT_TRUE(modGlobals::CurFile.isEmpty());
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.qmp")}), QStringList());
}

TEST_F(Save, APaletteOutsideTheRangeIsRefusedBeforeTheDialog) {
    StartUp();
    // A failed load leaves palette 17 (open_command_test.cpp).
    Open(CopyPatternFixture(QStringLiteral("palette-17.qmp")));
    ASSERT_EQ(CurPattern.Palette, 17);
    // The failed load reported its own message; clearing it leaves just the two refusals to
    // compare.
    messages.clear();
    EXPECT_FALSE(SaveAs(folder.filePath(QStringLiteral("p17.qmp")), 0));
    EXPECT_FALSE(SaveCommand(SaveTo::CurrentFile));
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("This pattern cannot be saved: its palette "
                                                      "is not one of the 16.")));
    // SaveAs had an answer ready for the dialog, so an empty list shows that the palette is
    // checked first.
    EXPECT_TRUE(saveUses.empty());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("p17.qmp"))));
}

TEST_F(Save, ANameTheBinaryFormCannotHoldIsAskedAbout) {
    StartUp();
    const QString path = folder.filePath(QStringLiteral("named.qmp"));
    MainForm().txtName.SetText(QStringLiteral("薔薇 rose"));

    answers = {forms::Answer::Cancel};
    EXPECT_FALSE(SaveAs(path, 0));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QLatin1String("binary form")));
    EXPECT_TRUE(questions[0].contains(QLatin1String("XML form")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(CurPattern.Name, QString());

    answers = {forms::Answer::Save};
    EXPECT_TRUE(SaveAs(path, 0));
    EXPECT_EQ(Read(path).Pattern.Name, QStringLiteral("?? rose"));

    // The XML form keeps it without a question.
    EXPECT_TRUE(SaveAs(path, 1));
    // One question for each of the two binary saves, and none for the XML one.
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(Read(path).Pattern.Name, QStringLiteral("薔薇 rose"));
}

struct WriteFailure {
    // Doubles as the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* what;
    QString name; // in the test's folder
    QString why;  // the end of the description
    // GoogleTest finds this through the argument's type and prints the short label for a failing
    // row.
    friend void PrintTo(const WriteFailure& f, std::ostream* out) { *out << f.what; }
};

class SaveFails : public Save, public testing::WithParamInterface<WriteFailure> {};

TEST_P(SaveFails, WithOneMessageAndTheFileAndPatternAsTheyWere) {
    const WriteFailure& row = GetParam();
    StartUp();
    const QString heart = CopyPatternFixture(QStringLiteral("heart.qmp"));
    Open(heart);
    // Made for every row, though only aFolder saves onto it. The listing below asks for files
    // only, so it does not count there.
    QDir(folder.path()).mkdir(QStringLiteral("folder.qmp"));
    MainForm().txtName.SetText(QStringLiteral("Changed"));
    const QByteArray before = ReadFile(heart);

    const QString target = folder.filePath(row.name);
    EXPECT_FALSE(SaveAs(target, 0));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(SaveError(75, QStringLiteral("Path/File access error: ") + target)))
        << messages[0].toStdString();
    // Checking the start and the end separately leaves the wording between the path and the reason
    // open.
    EXPECT_TRUE(messages[0].endsWith(row.why)) << messages[0].toStdString();
    // Nothing else is written, the pattern stays changed and its file stays
    // the current one.
    EXPECT_EQ(ReadFile(heart), before);
    // The trailing * and the Hidden flag also catch a leftover such as "heart.qmp.tmp" or a dot
    // file, which a plain "*.qmp" listing would miss.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.qm*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("heart.qmp")});
    EXPECT_TRUE(modGlobals::PatternChanged());
    EXPECT_EQ(modGlobals::CurFile, heart);
    EXPECT_EQ(MainForm().Caption(), QStringLiteral("*heart.qmp - Quiltmark"));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SaveFails,
    testing::Values(
        WriteFailure{"noFolder", QStringLiteral("missing/x.qmp"),
                     QStringLiteral("(No such file or directory)")},
        WriteFailure{"aFolder", QStringLiteral("folder.qmp"), QStringLiteral("is a folder")},
        WriteFailure{"nameTooLong", QString(300, QLatin1Char('n')) + QStringLiteral(".qmp"),
                     QStringLiteral("(File name too long)")}),
    [](const testing::TestParamInfo<WriteFailure>& info) { return std::string(info.param.what); });

// The trap writes a name's bytes that are not UTF-8 as \xNN in a save's
// message, as in an open's.
TEST_F(Save, FailureNamesBytesThatAreNotUtf8) {
    StartUp();
    // The byte E9 opens a three-byte sequence in UTF-8, so followed by "s" it is invalid. The
    // folder does not exist, so the save fails and its message has to spell the byte as the four
    // characters \xE9.
    const QString target =
        core::DecodeNativeName(QFile::encodeName(folder.path()) + "/m\xE9ssing/x.qmp");
    EXPECT_FALSE(SaveAs(target, 0));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(SaveError(75, QStringLiteral("Path/File access error: ") +
                                                         folder.path() + "/m\\xE9ssing/x.qmp")))
        << messages[0].toStdString();
}

} // namespace
