// Nothing lost: when the pattern counts as changed, the caption that says
// so, and the question on close with its three answers.
#include <QCoreApplication>
#include <QFile>

#include <gmock/gmock.h>

#include <cstdio>

#include "designer/state/current_file.h"
#include "designer/state/modGlobals.h"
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

} // namespace
