// Nothing lost: when the pattern counts as changed, the caption that says
// so, the question on close with its three answers, and the same question
// before an open, a drop, a paste or a new pattern replaces it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <tuple>

#include "designer/files/open_command.h"
#include "designer/import/frmHearthify.h"
#include "designer/state/current_file.h"
#include "designer/state/edit_state.h"
#include "designer/state/modGlobals.h"
#include "patterns/pattern_text.h"
#include "tests/support/open_session.h"
#include "tests/support/pictures.h"

namespace {

using modGlobals::CurPattern;
using modGlobals::PatternChanged;

class Unsaved : public OpenSession {
  protected:
    // In a death test's child: every box goes to stderr, so the parent sees
    // what was asked before the program ended.
    void AskOnStderr(forms::Answer answer) {
        forms::SetQuestionBoxScript([answer](const QString& prompt, forms::Buttons) {
            std::fprintf(stderr, "[asked %s]\n", qPrintable(prompt));
            return answer;
        });
    }
    QString Caption() { return MainForm().Caption(); }
};

TEST_F(Unsaved, ChangedMeansCodesOrNameNotThePalette) {
    StartUp();
    EXPECT_FALSE(PatternChanged());
    EXPECT_EQ(Caption(), QStringLiteral("Quiltmark"));

    // A palette step alone is no change.
    ClickAt(kPalIncCentre);
    ClickAt(kPalIncCentre);
    EXPECT_FALSE(PatternChanged());
    EXPECT_EQ(Caption(), QStringLiteral("Quiltmark"));

    // The name box, typed in and back.
    MainForm().txtName.SetText(QStringLiteral("R"));
    EXPECT_TRUE(PatternChanged());
    EXPECT_EQ(Caption(), QStringLiteral("*Untitled - Quiltmark"));
    MainForm().txtName.SetText(QString());
    EXPECT_FALSE(PatternChanged());

    // A file opened is the pattern unchanged, named in the caption.
    const QString roses = CopyPatternFixture(QStringLiteral("roses.qmp"));
    Open(roses);
    EXPECT_FALSE(PatternChanged());
    EXPECT_EQ(Caption(), QStringLiteral("roses.qmp - Quiltmark"));
    ClickAt(kPalDecCentre);
    EXPECT_EQ(Caption(), QStringLiteral("roses.qmp - Quiltmark"));
    MainForm().txtName.SetText(QStringLiteral("Roses!"));
    EXPECT_EQ(Caption(), QStringLiteral("*roses.qmp - Quiltmark"));

    // A load that fails before it changes the codes or the palette (here
    // only the name is read) keeps the current file.
    answers = {forms::Answer::Discard};
    Open(CopyPatternFixture(QStringLiteral("palette-words.qmp")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(modGlobals::CurFile, roses);
    EXPECT_EQ(Caption(), QStringLiteral("*roses.qmp - Quiltmark"));

    // An open over the changed pattern asks first.
    answers = {forms::Answer::Discard};
    Open(roses);
    EXPECT_EQ(questions, QStringList(2, QStringLiteral("Save changes to the pattern?")));
    EXPECT_FALSE(PatternChanged());

    // An import changes the codes and has no file.
    Import();
    EXPECT_TRUE(PatternChanged());
    EXPECT_TRUE(modGlobals::CurFile.isEmpty());
    EXPECT_EQ(Caption(), QStringLiteral("*Untitled - Quiltmark"));

    // A save is the pattern unchanged again.
    nextSave = forms::CommonDialog::Choice{folder.filePath(QStringLiteral("imported"))};
    MainForm().imgSave_Click();
    EXPECT_FALSE(PatternChanged());
    EXPECT_EQ(Caption(), QStringLiteral("imported.qmp - Quiltmark"));
}

TEST_F(Unsaved, CancelOnCloseKeepsTheProgramAndTheCloseBoxAsksToo) {
    StartUp();
    MainForm().txtName.SetText(QStringLiteral("New"));
    answers = {forms::Answer::Cancel, forms::Answer::Cancel};
    MainForm().imgClose_Click();
    // The system's close key.
    MainForm().close();
    QCoreApplication::processEvents();
    EXPECT_EQ(questions, QStringList(2, QStringLiteral("Save changes to the pattern?")));
    EXPECT_TRUE(forms::IsLoaded<frmMain>());
    EXPECT_TRUE(saveUses.empty());
}

TEST_F(Unsaved, ASaveThatFailsOrIsCancelledKeepsTheProgram) {
    StartUp();
    MainForm().txtName.SetText(QStringLiteral("New"));
    // Save with no file: the dialog, cancelled.
    answers = {forms::Answer::Save};
    MainForm().imgClose_Click();
    EXPECT_EQ(saveUses.size(), 1u);
    // Save into a folder that is not there.
    answers = {forms::Answer::Save};
    nextSave = forms::CommonDialog::Choice{folder.filePath(QStringLiteral("none/x.qmp"))};
    MainForm().imgClose_Click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(forms::IsLoaded<frmMain>());
    EXPECT_TRUE(PatternChanged());
}

TEST_F(Unsaved, AnUnchangedPatternClosesAtOnce) {
    EXPECT_EXIT(
        {
            StartUp();
            Open(CopyPatternFixture(QStringLiteral("heart.qmp")));
            ClickAt(kPalIncCentre);
            AskOnStderr(forms::Answer::Cancel);
            MainForm().imgClose_Click();
        },
        testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("asked")));
}

TEST_F(Unsaved, DiscardEndsTheProgram) {
    EXPECT_EXIT(
        {
            StartUp();
            Import();
            AskOnStderr(forms::Answer::Discard);
            MainForm().imgClose_Click();
        },
        testing::ExitedWithCode(0), "asked Save changes to the pattern");
}

TEST_F(Unsaved, SaveSavesTheCurrentFileAndEndsTheProgram) {
    // The child's folder is its own; it says what it wrote before it ends.
    EXPECT_EXIT(
        {
            StartUp();
            const QString roses = CopyPatternFixture(QStringLiteral("roses.qmp"));
            Open(roses);
            MainForm().txtName.SetText(QStringLiteral("Saved on close"));
            AskOnStderr(forms::Answer::Save);
            forms::CommonDialog::SetScript([](const forms::CommonDialog::Use&) {
                std::fprintf(stderr, "[a dialog]\n");
                return std::optional<forms::CommonDialog::Choice>();
            });
            const QString name = QStringLiteral("Saved on close");
            QObject::connect(&MainForm(), &QWidget::windowTitleChanged, [roses, name] {
                if (ReadFile(roses).contains(name.toUtf8())) std::fprintf(stderr, "[written]\n");
            });
            MainForm().imgClose_Click();
        },
        testing::ExitedWithCode(0), "asked Save changes.*\\n.*written");
}

// ---- The question before the pattern is replaced ------------------------------

const QString kQuestion = QStringLiteral("Save changes to the pattern?");

// The ways to replace the pattern, each with heart.qmp or what stands for it.
enum class Replace { Open, Drop, PasteText, PastePicture, New };

const char* NameOf(Replace how) {
    switch (how) {
    case Replace::Open:
        return "Open";
    case Replace::Drop:
        return "Drop";
    case Replace::PasteText:
        return "PasteText";
    case Replace::PastePicture:
        return "PastePicture";
    case Replace::New:
        return "New";
    }
    return "";
}

const char* NameOf(forms::Answer answer) {
    switch (answer) {
    case forms::Answer::Save:
        return "Save";
    case forms::Answer::Discard:
        return "Discard";
    case forms::Answer::Cancel:
        return "Cancel";
    }
    return "";
}

QString PastedCodes() {
    return QString(1024, QLatin1Char('7'));
}

class Replacing : public Unsaved {
  protected:
    // Replaces the pattern the way `how` does, with heart.qmp where it takes
    // a file.
    void ReplaceBy(Replace how) {
        const QString heart = CopyPatternFixture(QStringLiteral("heart.qmp"));
        switch (how) {
        case Replace::Open:
            Open(heart);
            break;
        case Replace::Drop:
            Drop(heart);
            break;
        case Replace::PasteText:
            SetClipboardText(patterns::PatternText(PastedCodes(), 11));
            Press(Qt::Key_V, Qt::ControlModifier);
            break;
        case Replace::PastePicture:
            SetClipboardPicture(QImage(20, 10, QImage::Format_RGB32));
            Press(Qt::Key_V, Qt::ControlModifier);
            break;
        case Replace::New:
            Press(Qt::Key_N, Qt::ControlModifier);
            break;
        }
    }

    // Whether the pattern is what `how` brings in.
    static bool Replaced(Replace how) {
        switch (how) {
        case Replace::Open:
        case Replace::Drop:
            return CurPattern.Name == QStringLiteral("Heart") &&
                   MainForm().txtName.Text() == QStringLiteral("Heart");
        case Replace::PasteText:
            return CurPattern.Image.Value() == PastedCodes();
        case Replace::PastePicture:
            return forms::IsLoaded<frmHearthify>();
        case Replace::New:
            return CurPattern.Image.Value() == QString(1024, QLatin1Char('F')) &&
                   MainForm().txtName.Text().isEmpty();
        }
        return false;
    }
};

class AskedBefore : public Replacing,
                    public testing::WithParamInterface<std::tuple<Replace, forms::Answer>> {};

TEST_P(AskedBefore, ReplacingAChangedPatternAndTheAnswerDecides) {
    const auto [how, answer] = GetParam();
    StartActive();
    const QString roses = CopyPatternFixture(QStringLiteral("roses.qmp"));
    Open(roses);
    MainForm().txtName.SetText(QStringLiteral("Changed"));
    const QByteArray saved = ReadFile(roses);
    const modGlobals::PatternRecord before = CurPattern;
    dialogFolders.clear();

    answers = {answer};
    ReplaceBy(how);
    EXPECT_EQ(questions, QStringList{kQuestion});
    // Save writes the current file first, without the dialog.
    EXPECT_TRUE(saveUses.empty());
    EXPECT_EQ(ReadFile(roses).contains("<name>Changed</name>"), answer == forms::Answer::Save);
    if (answer != forms::Answer::Save) {
        EXPECT_EQ(ReadFile(roses), saved);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    if (answer == forms::Answer::Cancel) {
        // Nothing happens: no Open dialog, no chooser, the pattern as it was.
        EXPECT_TRUE(dialogFolders.isEmpty());
        EXPECT_FALSE(forms::IsLoaded<frmHearthify>());
        EXPECT_EQ(CurPattern, before);
        EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Changed"));
        EXPECT_EQ(Caption(), QStringLiteral("*roses.qmp - Quiltmark"));
    } else {
        EXPECT_TRUE(Replaced(how));
        EXPECT_EQ(dialogFolders.size(), how == Replace::Open ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AskedBefore,
    testing::Combine(testing::Values(Replace::Open, Replace::Drop, Replace::PasteText,
                                     Replace::PastePicture, Replace::New),
                     testing::Values(forms::Answer::Save, forms::Answer::Discard,
                                     forms::Answer::Cancel)),
    [](const testing::TestParamInfo<std::tuple<Replace, forms::Answer>>& info) {
        return std::string(NameOf(std::get<0>(info.param))) + NameOf(std::get<1>(info.param));
    });

// Save with no current file shows the Save dialog; cancelled there, or
// failing, it goes no further.
TEST_F(Replacing, ASaveThatIsCancelledOrFailsReplacesNothing) {
    StartActive();
    MainForm().txtName.SetText(QStringLiteral("Unsaved"));
    const modEdit::PatternState before = modGlobals::PatternNow();
    for (const Replace how : {Replace::Open, Replace::Drop, Replace::PasteText, Replace::New}) {
        SCOPED_TRACE(NameOf(how));
        for (const bool fails : {false, true}) {
            nextSave.reset();
            if (fails)
                nextSave = forms::CommonDialog::Choice{folder.filePath(QStringLiteral("no/x.qmp"))};
            answers = {forms::Answer::Save};
            saveUses.clear();
            messages.clear();
            ReplaceBy(how);
            EXPECT_EQ(saveUses.size(), 1u);
            EXPECT_EQ(messages.size(), fails ? 1 : 0);
            EXPECT_TRUE(dialogFolders.isEmpty());
            EXPECT_EQ(modGlobals::PatternNow(), before);
            EXPECT_EQ(MainForm().txtName.Text(), QStringLiteral("Unsaved"));
        }
    }
}

// Nothing is asked where nothing would be lost, where nothing replaces the
// pattern, or at start-up.
TEST_F(Replacing, AskedOnlyWhenAChangedPatternWouldBeReplaced) {
    StartActive();
    // Opened and looked at, its palettes stepped through: unchanged.
    Open(CopyPatternFixture(QStringLiteral("roses.qmp")));
    ClickAt(kPalIncCentre);
    for (const Replace how :
         {Replace::Open, Replace::Drop, Replace::New, Replace::PastePicture, Replace::PasteText}) {
        if (how == Replace::PasteText) {
            // The chooser closed, and the window active again.
            forms::Instance<frmHearthify>().Unload();
            MainForm().SetEnabled(true);
            MainForm().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&MainForm()));
            MainForm().picEdit.SetFocus();
        }
        ReplaceBy(how);
        EXPECT_TRUE(Replaced(how)) << NameOf(how);
    }
    EXPECT_TRUE(questions.isEmpty());

    // A changed pattern, and drops that are refused anyway: their messages
    // alone.
    MainForm().txtName.SetText(QStringLiteral("Changed"));
    QDir(folder.path()).mkdir(QStringLiteral("album"));
    const QString missing = folder.filePath(QStringLiteral("missing.qmp"));
    const struct {
        QString path;
        QString message;
    } refused[] = {
        {folder.filePath(QStringLiteral("album")),
         QStringLiteral("Only files can be opened: %1 is a folder.")
             .arg(folder.filePath(QStringLiteral("album")))},
        {missing, LoadError(53, QStringLiteral("File not found: ") + missing)},
        {WriteFile(QStringLiteral("notes.txt"), "notes"),
         QStringLiteral("This is not a supported file!")},
        {WriteFile(QStringLiteral("tile.hvs"), "tile"), QString()},
    };
    for (const auto& r : refused) {
        messages.clear();
        Drop(r.path);
        EXPECT_EQ(messages, r.message.isEmpty() ? QStringList() : QStringList{r.message})
            << r.path.toStdString();
    }
    // Nor a picture whose paste is refused, too large.
    messages.clear();
    QImage huge(8193, 8193, QImage::Format_Mono);
    huge.fill(0);
    SetClipboardPicture(huge);
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(questions.isEmpty());

    // A name handed in at start-up is opened without a word.
    OpenFirstHandedIn({CopyPatternFixture(QStringLiteral("heart.qmp"))});
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(Replaced(Replace::Open));
}

} // namespace
