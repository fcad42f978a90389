// Controls on a window: their mouse events, sizes and looks.
#define QTEST_QPA_MOUSE_HANDLING // route test clicks through the window, as real ones go
#include "platform/forms/controls.h"

#include <QFontMetrics>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct MouseUpArgs {
    int16_t button, shift;
    float x, y;
};

class OnAWindow : public testing::Test {
  protected:
    // The window is shown before any control is made on it. Qt keeps a child added to a visible
    // parent hidden until it is shown, so the tests also rely on the controls becoming visible
    // without being asked to.
    OnAWindow() {
        window.resize(200, 200);
        window.show();
    }

    // Clicks the window at a point, as the user would: the control under the
    // point, if any, gets the events.
    void ClickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(&window, button, modifiers, at);
    }

    // Lives in the base class, so controls that are members of a derived fixture are destroyed
    // first and take themselves off the window. Otherwise the window would delete them as its
    // children, and they would be destroyed twice.
    QWidget window;
};

class ImageOnAWindow : public OnAWindow {
  protected:
    ImageOnAWindow() : image(&window) {
        // At 15 twips to the pixel, 450 / 15 = 30 is the corner and 375 / 15 = 25 the size.
        image.Move(450, 450, 375, 375); // pixels 30 to 54
        image.Click = [this] { events.push_back("Click"); };
        image.MouseUp = [this](int16_t b, int16_t s, float x, float y) {
            events.push_back("MouseUp");
            mouseUps.push_back({b, s, x, y});
        };
    }

    forms::Image image;
    // Shared by both handlers, so it shows their order as well as their number.
    std::vector<std::string> events;
    std::vector<MouseUpArgs> mouseUps;
};

TEST_F(ImageOnAWindow, LeftClickGivesMouseUpThenClick) {
    ClickAt({40, 35});
    EXPECT_EQ(events, (std::vector<std::string>{"MouseUp", "Click"}));
    ASSERT_EQ(mouseUps.size(), 1u);
    EXPECT_EQ(mouseUps[0].button, 1);
    EXPECT_EQ(mouseUps[0].shift, 0);
    // The click at (40, 35) less the corner at (30, 30) gives (10, 5) pixels, which the handler
    // gets as 150 and 75 twips.
    EXPECT_FLOAT_EQ(mouseUps[0].x, 10 * 15.0f); // twips from the image's corner
    EXPECT_FLOAT_EQ(mouseUps[0].y, 5 * 15.0f);
}

// One kind of click and what the handler should be told. The button codes are 1 left, 2 right and
// 4 middle; the shift codes are added up, 1 for Shift, 2 for Control and 4 for Alt, so Control
// with Alt gives 6.
struct ButtonCase {
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    int16_t code, shift;
    bool click;
};

// GoogleTest finds this by argument type and uses it to name the row when a test fails; without it
// the row is printed as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << "button " << c.code << " shift " << c.shift;
}

class ImageButtons : public ImageOnAWindow, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ImageButtons, MouseUpTellsButtonAndShiftAndOnlyLeftClicks) {
    ClickAt({40, 40}, GetParam().button, GetParam().modifiers);
    ASSERT_EQ(mouseUps.size(), 1u);
    EXPECT_EQ(mouseUps[0].button, GetParam().code);
    EXPECT_EQ(mouseUps[0].shift, GetParam().shift);
    // A left click logs MouseUp and Click, the other buttons MouseUp alone.
    EXPECT_EQ(events.size(), GetParam().click ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageButtons,
                         testing::Values(ButtonCase{Qt::LeftButton, {}, 1, 0, true},
                                         ButtonCase{Qt::RightButton, {}, 2, 0, false},
                                         ButtonCase{Qt::MiddleButton, {}, 4, 0, false},
                                         ButtonCase{Qt::LeftButton, Qt::ShiftModifier, 1, 1, true},
                                         ButtonCase{Qt::RightButton,
                                                    Qt::ControlModifier | Qt::AltModifier, 2, 6,
                                                    false}));

TEST_F(ImageOnAWindow, HiddenOrDisabledImageGetsNoMouseEvents) {
    image.SetVisible(false);
    ClickAt({40, 40});
    image.SetVisible(true);
    // Disables the image through its parent; the image's own enabled setting is not touched.
    window.setEnabled(false);
    ClickAt({40, 40});
    window.setEnabled(true);
    ClickAt({10, 10}); // beside the image
    EXPECT_TRUE(events.empty());
    // Shows that clicks do reach the image again, so the empty log above was not due to clicks
    // that went nowhere.
    ClickAt({40, 40});
    EXPECT_EQ(events.size(), 2u);
}

// A drag: down on the image, moves while held (outside it too, with
// coordinates past its edge), up; a move with no button held gives nothing.
TEST_F(ImageOnAWindow, DragGivesMouseDownMovesAndMouseUp) {
    std::vector<std::string> drag;
    // Makes a handler that logs its name, the button and the position in whole pixels. The same
    // handler fits all three events because they share one signature.
    const auto record = [&drag](const char* what) {
        return [&drag, what](int16_t b, int16_t, float x, float y) {
            drag.push_back(std::string(what) + " " + std::to_string(b) + " " +
                           std::to_string(int(x / 15)) + "," + std::to_string(int(y / 15)));
        };
    };
    image.MouseDown = record("down");
    image.MouseMove = record("move");
    image.MouseUp = record("up");
    // Moves onto the image with no button held, which must leave no entry before "down".
    QTest::mouseMove(&window, {35, 35});
    QTest::mousePress(&window, Qt::LeftButton, {}, {35, 35});
    QTest::mouseMove(&window, {45, 40});
    // The image ends at pixel 54, so this point is outside it, yet the press keeps the mouse with
    // the image until the release. 70 - 30 = 40 and 20 - 30 = -10.
    QTest::mouseMove(&window, {70, 20});
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {70, 20});
    QTest::mouseMove(&window, {40, 40});
    EXPECT_EQ(drag, (std::vector<std::string>{"down 1 5,5", "move 1 15,10", "move 1 40,-10",
                                              "up 1 40,-10"}));
}

TEST_F(OnAWindow, ControlArrayEventsPassTheIndex) {
    forms::ControlArray<forms::Label> labels(&window, 3);
    // 450 twips are 30 pixels and each label is 20 high, so the labels cover rows 0 to 19, 30 to
    // 49 and 60 to 79.
    for (int16_t i = 0; i < 3; ++i) labels(i).Move(0, 450.0f * i, 1500, 300); // 20 px apart
    std::vector<int> clicked, released;
    labels.Click = [&](int16_t index) { clicked.push_back(index); };
    labels.MouseUp = [&](int16_t index, int16_t, int16_t, float, float) {
        released.push_back(index);
    };
    ClickAt({5, 65});                 // labels(2)
    ClickAt({5, 5}, Qt::RightButton); // labels(0), no Click
    EXPECT_EQ(clicked, std::vector<int>{2});
    EXPECT_EQ(released, (std::vector<int>{2, 0}));
    EXPECT_EQ(labels.Count(), 3);
    try {
        // The indexes run from 0 to 2, so 3 is the first one outside the array and must raise an
        // error instead of giving a label.
        labels(3);
        FAIL();
    } catch (const core::RuntimeError& error) {
        EXPECT_EQ(error.Number(), 340);
    }
}

// By default a shape lets the mouse pass, although the click falls inside its 30 x 30 pixels.
TEST_F(OnAWindow, ShapeTakesClicksOnlyWhenAsked) {
    forms::Shape shape(&window);
    shape.Move(0, 0, 450, 450);
    int clicks = 0;
    shape.Click = [&] { ++clicks; };
    ClickAt({10, 10});
    EXPECT_EQ(clicks, 0);
    shape.SetTakesMouse(true);
    ClickAt({10, 10});
    EXPECT_EQ(clicks, 1);
}

TEST_F(OnAWindow, AutoSizeLabelTakesItsCaptionsSize) {
    forms::Label label(&window);
    label.Move(300, 300, 90, 360);
    QFont font;
    font.setPointSizeF(14.25);
    font.setBold(true);
    label.SetFont(font);
    label.SetAutoSize(true);
    // The caption is set after AutoSize, so the label must measure itself again at each change,
    // not just when AutoSize is switched on.
    label.SetCaption(QStringLiteral("16"));
    const QFontMetrics metrics(font);
    EXPECT_EQ(label.width(), metrics.horizontalAdvance(QStringLiteral("16")));
    EXPECT_EQ(label.height(), metrics.height());
    // The size in twips follows the new pixel size, while the position stays where Move put it.
    EXPECT_FLOAT_EQ(label.Width(), label.width() * 15.0f);
    EXPECT_FLOAT_EQ(label.Left(), 300.0f);
    const int wide = label.width();
    label.SetCaption(QStringLiteral("1"));
    // The label must shrink as well as grow.
    EXPECT_LT(label.width(), wide);

    forms::Label fixed(&window); // without AutoSize the size stays
    fixed.Move(0, 0, 480, 225);
    fixed.SetCaption(QStringLiteral("a caption longer than the label"));
    EXPECT_EQ(fixed.width(), 32);
    EXPECT_EQ(fixed.height(), 15);
}

TEST_F(OnAWindow, ShapeFillsInsideItsBorder) {
    forms::Shape shape(&window);
    shape.Move(150, 150, 765, 315); // 51 x 21 pixels at (10, 10)
    shape.SetKind(forms::ShapeKind::RoundedRectangle);
    shape.SetBorderWidth(3);
    shape.SetFillOpaque(true);
    // RGB and qRgb pack their channels in different orders. Three unequal values make a swap of
    // red and blue show up.
    shape.SetFillColor(RGB(10, 200, 30));
    const QImage shown = window.grab().toImage();
    EXPECT_EQ(shown.pixel(10 + 25, 10 + 10), qRgb(10, 200, 30));
    // The border is 3 pixels wide, so rows 0 to 2 and 18 to 20 of the shape are border and rows 1
    // and 19 lie in the middle of each. Column 25 is half way across, clear of the rounded
    // corners.
    EXPECT_EQ(shown.pixel(10 + 25, 10 + 1), qRgb(0, 0, 0));  // top border
    EXPECT_EQ(shown.pixel(10 + 25, 10 + 19), qRgb(0, 0, 0)); // bottom border
    EXPECT_NE(shown.pixel(10 + 25, 10 + 22), qRgb(0, 0, 0)); // outside
}

TEST_F(OnAWindow, PlaceRoundsTwipsToPixelsTiesToEven) {
    forms::PictureBox box(&window);
    box.Move(1553, 690, 4815, 4815); // 103.53 -> 104
    EXPECT_EQ(box.geometry(), QRect(104, 46, 321, 321));
    box.Move(22.5f, 37.5f, 45, 45); // 1.5 -> 2, 2.5 -> 2
    EXPECT_EQ(box.geometry(), QRect(2, 2, 3, 3));
    // Left gives back the twips that were set, not the rounded pixels, which would be 2 * 15 = 30.
    EXPECT_FLOAT_EQ(box.Left(), 22.5f);
}

// Three option buttons on the window, 20 pixels apart, and one on a frame of
// its own, which is another group.
class OptionButtons : public OnAWindow {
  protected:
    // The buttons are 100 pixels wide and the frame starts at 120, so neither covers the other.
    // The frame is declared before the button that has it as parent, which sets both the order of
    // construction and the reverse order of destruction.
    OptionButtons() : buttons(&window, 3), frame(&window), other(&frame) {
        for (int16_t i = 0; i < 3; ++i) {
            buttons(i).Move(0, 300.0f * i, 1500, 300);
            buttons(i).SetCaption(QStringLiteral("Option &%1").arg(i));
        }
        buttons.Click = [this](int16_t index) { clicked.push_back(index); };
        frame.setGeometry(120, 0, 80, 80);
        other.Move(0, 0, 1200, 300);
        other.SetValue(true);
    }

    // Each button is 300 / 15 = 20 pixels high, so 20 * index + 10 is its middle row: 50 for index
    // 2.
    void ClickButton(int index) { ClickAt({8, 20 * index + 10}); }

    forms::ControlArray<forms::OptionButton> buttons;
    QWidget frame;
    forms::OptionButton other;
    std::vector<int> clicked;
};

TEST_F(OptionButtons, ChoosingOneClearsTheOthersOfItsGroupWithOneClick) {
    ClickButton(1);
    EXPECT_EQ(clicked, std::vector<int>{1});
    ClickButton(2);
    EXPECT_EQ(clicked, (std::vector<int>{1, 2}));
    EXPECT_FALSE(buttons(1).Value());
    EXPECT_TRUE(buttons(2).Value());
    EXPECT_TRUE(other.Value()) << "another parent's group";

    ClickButton(2); // the chosen one again: it stays, without a Click
    EXPECT_TRUE(buttons(2).Value());
    // Setting the value clears the rest of the group just as a click does, but gives no event.
    buttons(0).SetValue(true); // chosen by the program: no Click either
    EXPECT_FALSE(buttons(2).Value());
    EXPECT_EQ(clicked, (std::vector<int>{1, 2}));

    buttons(0).SetEnabled(false);
    buttons(1).SetVisible(false);
    // Choose acts as the user would, so a disabled or hidden button ignores it. buttons(0) is
    // still on from SetValue above, and buttons(2) then shows that Choose does give a Click.
    buttons(0).Choose();
    buttons(1).Choose();
    EXPECT_TRUE(buttons(0).Value());
    EXPECT_EQ(clicked, (std::vector<int>{1, 2}));
    buttons(2).Choose();
    EXPECT_EQ(clicked, (std::vector<int>{1, 2, 2}));
}

TEST_F(OptionButtons, TheAccessKeyIsTheLetterAfterTheFirstSingleAmpersand) {
    // A doubled ampersand stands for the character itself and is skipped, so "Fish && &chips"
    // gives the C of "chips". Keys come back in upper case, and an ampersand with nothing after it
    // gives none.
    const struct {
        const char* caption;
        char16_t key; // 0: none
    } rows[] = {{"&Designer", u'D'}, {"D&ithered", u'I'}, {"Fish && &chips", u'C'}, {"&&Co", 0},
                {"Ends in &", 0},    {"No key", 0},       {"&2 up", u'2'}};
    for (const auto& row : rows) {
        buttons(0).SetCaption(QString::fromLatin1(row.caption));
        EXPECT_EQ(buttons(0).AccessKey(), row.key ? QChar(row.key) : QChar()) << row.caption;
    }
    // Searches the option buttons of the window. buttons(1) still has the fixture's caption
    // "Option &1", and the last row left buttons(0) with the key 2, so just one button answers to
    // 1.
    EXPECT_TRUE(forms::OptionButton::ChooseByAccessKey(window, u'1'));
    EXPECT_TRUE(buttons(1).Value());
    EXPECT_FALSE(forms::OptionButton::ChooseByAccessKey(window, u'x'));
    EXPECT_EQ(clicked, std::vector<int>{1});
}

} // namespace
