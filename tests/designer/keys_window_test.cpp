// The list of keys that F1 shows: opened from the grid and the name box
// beside a main window that keeps working, its lines laid out readably under
// their headings, and the three ways it closes.
#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "designer/main/frmKeys.h"
#include "designer/state/edit_state.h"
#include "tests/support/main_window_fixture.h"

namespace {

class KeysWindow : public MainWindow {
  protected:
    void TearDown() override {
        if (forms::IsLoaded<frmKeys>()) forms::Instance<frmKeys>().Unload();
        MainWindow::TearDown();
    }

    // A key pressed in `window`, made the active one: to its focus widget,
    // or to the window itself when none of it has the focus.
    static void PressIn(QWidget& window, Qt::Key key) {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == &window ? focus : &window, key);
        QCoreApplication::processEvents();
    }

    // The line whose keys read `text`, or -1.
    static int LineOf(frmKeys& keys, const QString& text) {
        for (int16_t i = 0; i < keys.lblKeys.Count(); ++i)
            if (keys.lblKeys(i).Caption() == text) return i;
        return -1;
    }
};

TEST_F(KeysWindow, F1OpensItFromTheGridOrTheNameBoxAndTheMainWindowKeepsWorking) {
    frmMain& form = StartActive();
    for (bool inNameBox : {false, true}) {
        if (inNameBox) FocusNameBox();
        Press(Qt::Key_F1);
        ASSERT_TRUE(forms::IsLoaded<frmKeys>()) << inNameBox;
        frmKeys& keys = forms::Instance<frmKeys>();
        EXPECT_TRUE(keys.isVisible());
        EXPECT_EQ(keys.Caption(), QStringLiteral("Quiltmark keys"));
        EXPECT_EQ(keys.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_EQ(keys.minimumSize(), keys.maximumSize());

        // The main window is not disabled: its keys still work.
        EXPECT_TRUE(form.Enabled());
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.picEdit.SetFocus();
        Press(Qt::Key_4);
        EXPECT_EQ(modGlobals::DrawColour, 4);
        Press(Qt::Key_1);
        Press(Qt::Key_F1);
        EXPECT_FALSE(forms::IsLoaded<frmKeys>());
    }
}

TEST_F(KeysWindow, ListsTheKeysOnLinesUnderTheirHeadings) {
    StartActive();
    Press(Qt::Key_F1);
    frmKeys& keys = forms::Instance<frmKeys>();

    // The headings in order, down the window.
    const QString headings[] = {QStringLiteral("File"), QStringLiteral("Editing"),
                                QStringLiteral("Palette"), QStringLiteral("Choosers")};
    ASSERT_EQ(keys.lblGroup.Count(), 4);
    for (int16_t g = 0; g < 4; ++g) {
        EXPECT_EQ(keys.lblGroup(g).Caption(), headings[g]);
        if (g > 0) {
            EXPECT_GT(keys.lblGroup(g).Top(), keys.lblGroup(g - 1).Top());
        }
    }

    // Known lines of each group, each under its own heading.
    struct Known {
        const char* keys;
        const char* action;
        int group;
    };
    const Known known[] = {
        {"Ctrl+O", "Load Pattern (the arrow up): open a pattern or a picture", 0},
        {"Click a tool", "Choose it, or turn it on or off, as its key does", 1},
        {"F1", "Show or close this list", 0},
        {"Right click on the grid", "Pick the cell's colour, with any tool", 1},
        {"Ctrl+Y, Ctrl+Shift+Z", "Redo", 1},
        {"Right, Page Down", "The next palette, as the right arrow", 2},
        {"D, C, I (or with Alt)", "The likeness: Designer, Closer, Dithered", 3},
    };
    for (const Known& line : known) {
        const int i = LineOf(keys, QString::fromUtf8(line.keys));
        ASSERT_GE(i, 0) << line.keys;
        EXPECT_EQ(keys.lblAction(i).Caption(), QString::fromUtf8(line.action));
        EXPECT_EQ(keys.lblAction(i).Top(), keys.lblKeys(i).Top()) << line.keys;
        EXPECT_GT(keys.lblKeys(i).Top(), keys.lblGroup(line.group).Top()) << line.keys;
        if (line.group < 3) {
            EXPECT_LT(keys.lblKeys(i).Top(), keys.lblGroup(line.group + 1).Top()) << line.keys;
        }
    }

    // Readable: the keys' column clear of the actions', every line whole in
    // the window, no two on the same height.
    std::vector<float> tops;
    for (int16_t i = 0; i < keys.lblKeys.Count(); ++i) {
        const forms::Label &left = keys.lblKeys(i), &right = keys.lblAction(i);
        EXPECT_LT(left.Left() + left.Width(), right.Left()) << i;
        EXPECT_LE(right.Left() + right.Width(), keys.Width()) << i;
        EXPECT_LE(right.Top() + right.Height(), keys.lblNote.Top()) << i;
        tops.push_back(left.Top());
    }
    for (int16_t g = 0; g < keys.lblGroup.Count(); ++g) tops.push_back(keys.lblGroup(g).Top());
    std::sort(tops.begin(), tops.end());
    EXPECT_EQ(std::adjacent_find(tops.begin(), tops.end()), tops.end());
    EXPECT_LE(keys.lblNote.Left() + keys.lblNote.Width(), keys.Width());
    EXPECT_LE(keys.lblNote.Top() + keys.lblNote.Height(), keys.Height());
}

TEST_F(KeysWindow, EscapeOrF1InItOrF1InTheMainWindowClosesIt) {
    frmMain& form = StartActive();
    struct Way {
        const char* name;
        bool inList; // pressed in the list, else in the main window
        Qt::Key key;
        bool fromNameBox; // opened there, else on the grid
    };
    const Way ways[] = {
        {"Escape in it", true, Qt::Key_Escape, false},
        {"F1 in it", true, Qt::Key_F1, false},
        {"F1 in the main window", false, Qt::Key_F1, false},
        {"Escape in it, opened from the name box", true, Qt::Key_Escape, true},
    };
    for (const Way& way : ways) {
        forms::Control& from =
            way.fromNameBox ? static_cast<forms::Control&>(form.txtName) : form.picEdit;
        from.SetFocus();
        Press(Qt::Key_F1);
        ASSERT_TRUE(forms::IsLoaded<frmKeys>()) << way.name;
        PressIn(way.inList ? static_cast<QWidget&>(forms::Instance<frmKeys>()) : form, way.key);
        EXPECT_FALSE(forms::IsLoaded<frmKeys>()) << way.name;
        // The keyboard is the main window's again, where it was.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form)) << way.name;
        EXPECT_EQ(form.ActiveControl(), &from) << way.name;
    }
}

} // namespace
