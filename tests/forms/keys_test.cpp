// The keyboard on a window: the key preview (codes, Shift, a key kept from
// the control, each key seen once, another window's keys not seen), the
// focus (which control has it, a click on a picture box takes it), a
// disabled window's keys (none) and a text box's Change.
#define QTEST_QPA_MOUSE_HANDLING // route test clicks through the window, as real ones go
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace {

struct Seen {
    int16_t keyCode, shift;
    bool operator==(const Seen&) const = default;
    friend void PrintTo(const Seen& s, std::ostream* out) {
        *out << s.keyCode << " shift " << s.shift;
    }
};

class KeyedForm : public forms::Form {
  public:
    KeyedForm() : txtBox(this), picBox(this) {
        SetClientSize(3000, 3000); // 200 x 200 pixels
        txtBox.Move(150, 150, 1500, 300);
        picBox.Move(150, 1500, 750, 750); // pixels 10 to 59 across, 100 to 149 down
        SetKeyPreview(true);
    }

    forms::TextBox txtBox;
    forms::PictureBox picBox;
    std::vector<Seen> seen;
    int16_t keep = 0; // a key code that Form_KeyDown keeps from the control

  protected:
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift) override {
        seen.push_back({KeyCode, Shift});
        if (KeyCode == keep) KeyCode = 0;
    }
};

class Keys : public testing::Test {
  protected:
    void SetUp() override {
        form = &forms::Instance<KeyedForm>();
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override {
        form->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A key as the user presses it: to the widget that has the focus.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : form, key, modifiers);
    }
    QString Typed() const { return form->txtBox.findChild<QLineEdit*>()->text(); }

    KeyedForm* form = nullptr;
};

struct Code {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Seen seen;
};

TEST_F(Keys, PreviewGetsWindowsKeyCodesAndTheShiftState) {
    const Code rows[] = {
        {Qt::Key_A, {}, {65, 0}},
        {Qt::Key_Z, Qt::ShiftModifier, {90, 1}},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, {'S', 3}},
        {Qt::Key_O, Qt::ControlModifier, {'O', 2}},
        {Qt::Key_X, Qt::AltModifier, {'X', 4}},
        {Qt::Key_7, {}, {55, 0}},
        {Qt::Key_7, Qt::KeypadModifier, {forms::kKeyNumpad0 + 7, 0}},
        {Qt::Key_Return, {}, {13, 0}},
        {Qt::Key_Enter, Qt::KeypadModifier, {13, 0}},
        {Qt::Key_Escape, {}, {27, 0}},
        {Qt::Key_Left, {}, {37, 0}},
        {Qt::Key_Right, {}, {39, 0}},
        {Qt::Key_PageUp, {}, {33, 0}},
        {Qt::Key_PageDown, {}, {34, 0}},
        {Qt::Key_F1, {}, {112, 0}},
    };
    form->picBox.SetFocus();
    for (const Code& row : rows) {
        form->seen.clear();
        Press(row.key, row.modifiers);
        // The modifiers go down first, each a key of its own (Ctrl 17 ...).
        ASSERT_FALSE(form->seen.empty()) << row.key;
        EXPECT_EQ(form->seen.back(), row.seen) << row.key;
    }
    form->seen.clear();
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(form->seen, (std::vector<Seen>{{forms::kKeyControl, 2}, {'S', 2}}));
    // A key without a code is not previewed.
    form->seen.clear();
    Press(Qt::Key_Exclam);
    EXPECT_TRUE(form->seen.empty());
}

TEST_F(Keys, KeyCodeZeroKeepsTheKeyFromTheFocusedControl) {
    form->txtBox.SetFocus();
    ASSERT_EQ(form->ActiveControl(), &form->txtBox);
    form->keep = 'B';
    Press(Qt::Key_A);
    Press(Qt::Key_B);
    Press(Qt::Key_C);
    EXPECT_EQ(Typed(), QStringLiteral("ac"));
    // Each key once, though a key the box leaves goes on to its parents.
    EXPECT_EQ(form->seen.size(), 3u);
}

TEST_F(Keys, KeysOfAnotherWindowAreNotSeen) {
    QWidget other;
    QLineEdit box(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A);
    EXPECT_TRUE(form->seen.empty());
    EXPECT_EQ(box.text(), QStringLiteral("a"));
}

// Without a window manager the disabled window may stay the active one
// while another window is open.
TEST_F(Keys, ADisabledWindowTakesNoKeysThoughItIsActive) {
    form->txtBox.SetFocus();
    form->SetEnabled(false);
    ASSERT_EQ(QApplication::activeWindow(), form);
    for (QWidget* to : {static_cast<QWidget*>(form->txtBox.findChild<QLineEdit*>()),
                        static_cast<QWidget*>(form)}) {
        QTest::keyClick(to, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(to, Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(to, Qt::Key_A);
    }
    EXPECT_TRUE(form->seen.empty());
    EXPECT_EQ(Typed(), QString());

    form->SetEnabled(true);
    form->txtBox.SetFocus();
    Press(Qt::Key_A);
    EXPECT_EQ(form->seen, (std::vector<Seen>{{'A', 0}}));
    EXPECT_EQ(Typed(), QStringLiteral("a"));
}

TEST_F(Keys, PictureBoxTakesTheFocusOnAClickAndSetFocusMovesIt) {
    form->txtBox.SetFocus();
    EXPECT_EQ(form->ActiveControl(), &form->txtBox);
    const QImage before = form->picBox.grab().toImage();
    QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(30, 120));
    EXPECT_EQ(form->ActiveControl(), &form->picBox);
    // No mark for the focus.
    EXPECT_EQ(form->picBox.grab().toImage(), before);
    form->txtBox.SetFocus();
    EXPECT_EQ(form->ActiveControl(), &form->txtBox);
}

TEST_F(Keys, TextBoxChangeComesWithTypingAndSetText) {
    int changes = 0;
    form->txtBox.Change = [&] { ++changes; };
    form->txtBox.SetFocus();
    Press(Qt::Key_Q);
    EXPECT_EQ(changes, 1);
    form->txtBox.SetText(QStringLiteral("set"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(form->txtBox.Text(), QStringLiteral("set"));
}

} // namespace
