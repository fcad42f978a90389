// The palette bar: ChangePalette, the two arrows, and the swatches' tooltips.
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "designer/state/edit_state.h"
#include "designer/state/modGlobals.h"
#include "palettes/palettes.h"
#include "platform/core/runtime_error.h"
#include "tests/support/main_window_fixture.h"

namespace {

using modGlobals::CurPattern;
using modGlobals::Palettes;

// What the bar shows.
struct Bar {
    // Fifteen colours; entry 0 is colour 1.
    std::vector<COLORREF> swatches;
    QString number;
    // The label is centred, so its left edge moves with the width of the number.
    float numberLeft;
    bool decShown, incShown;
    // Compares member by member, the float exactly, which suits a check that nothing at all has
    // moved.
    bool operator==(const Bar&) const = default;
};

Bar BarOf(frmMain& form) {
    Bar bar{{},
            form.lblPal.Caption(),
            form.lblPal.Left(),
            form.imlPalDec.Visible(),
            form.imlPalInc.Visible()};
    // The swatches count from 0 and the colours from 1, so swatch 14 shows colour 15.
    for (int i = 0; i <= 14; ++i) bar.swatches.push_back(form.shpPalette(i).FillColor());
    return bar;
}

// Every code once per row, so the preview's first pixels show the palette.
QString AllCodes() {
    QString image;
    // The 15 codes repeat: i = 0 gives 1, i = 9 gives A, i = 14 gives F and i = 15 starts again at
    // 1. The first 15 pixels of the top row are therefore colours 1 to 15 in order.
    for (int i = 0; i < 1024; ++i) image += QLatin1Char("123456789ABCDEF"[i % 15]);
    return image;
}

class PaletteBar : public MainWindow {
  protected:
    // Puts every colour into the pattern, which PaletteInThePreview needs to tell the palettes
    // apart. Setting the record draws nothing by itself, so DrawGrid follows.
    frmMain& StartWithAllCodes() {
        frmMain& form = StartUp();
        CurPattern.Image = AllCodes();
        form.DrawGrid();
        return form;
    }

    // The palette whose colours the preview's first 15 pixels show, or 0.
    int PaletteInThePreview() {
        const QImage shown = Grab();
        // The first palette that matches in all 15 colours is returned. The 0 for no match is
        // outside the range, so it can never equal a valid palette in a comparison.
        for (int p = 1; p <= 16; ++p) {
            bool all = true;
            for (int v = 1; v <= 15; ++v)
                all = all && At(shown, kPreviewAt.x() + v - 1, kPreviewAt.y()) ==
                                 palettes::PaletteColour(p, v);
            if (all) return p;
        }
        return 0;
    }
};

TEST_F(PaletteBar, PaletteOneShowsItsSwatchesAndOnlyTheRightArrow) {
    frmMain& form = StartUp();
    form.ChangePalette(1);
    for (int i = 0; i <= 14; ++i)
        EXPECT_EQ(form.shpPalette(i).FillColor(), Palettes(1).Colours(i + 1));
    EXPECT_EQ(form.lblPal.Caption(), QStringLiteral("1"));
    EXPECT_FALSE(form.imlPalDec.Visible());
    EXPECT_TRUE(form.imlPalInc.Visible());
}

TEST_F(PaletteBar, NumberStaysCentredOverTheSwatches) {
    frmMain& form = StartUp();
    // Measured while the label still reads "1", as the base for the shift below.
    const float oneLeft = form.lblPal.Left(), oneWidth = form.lblPal.Width();
    // ChangePalette does not set the record's palette; its caller does that first.
    CurPattern.Palette = 16;
    form.ChangePalette(16);
    EXPECT_EQ(form.lblPal.Caption(), QStringLiteral("16"));
    EXPECT_GT(form.lblPal.Width(), oneWidth);
    // Half of the added width goes to each side, so the left edge moves back by that half.
    EXPECT_FLOAT_EQ(form.lblPal.Left(), oneLeft - (form.lblPal.Width() - oneWidth) / 2);
    // The swatches start at 6900 and are 765 wide, which is 460 and 51 pixels at 15 units each;
    // their middle is 7282.5. The 2.0f keeps the half that integer division would drop.
    EXPECT_FLOAT_EQ(form.lblPal.Left() + form.lblPal.Width() / 2, 6900 + 765 / 2.0f);
    EXPECT_FLOAT_EQ(form.lblPal.Top(), 330.0f);
    EXPECT_TRUE(form.imlPalDec.Visible());
    EXPECT_FALSE(form.imlPalInc.Visible());
    CurPattern.Palette = 1;
    form.ChangePalette(1);
    EXPECT_FALSE(form.imlPalDec.Visible());
    EXPECT_TRUE(form.imlPalInc.Visible());
}

class PaletteOutOfRange : public PaletteBar, public testing::WithParamInterface<int16_t> {};

// The range must be checked before anything is drawn: an error halfway would leave some swatches
// or an arrow changed.
TEST_P(PaletteOutOfRange, RaisesSubscriptOutOfRangeAndChangesNothing) {
    frmMain& form = StartWithAllCodes();
    // Palette 5 lies inside the range, so both arrows show and the loss of either would be
    // noticed.
    CurPattern.Palette = 5;
    form.ChangePalette(5);
    const Bar before = BarOf(form);
    const QImage shown = Grab();
    CurPattern.Palette = GetParam();
    try {
        form.ChangePalette(GetParam());
        // Reached only when ChangePalette returns without raising an error.
        FAIL() << "no error";
    } catch (const core::RuntimeError& error) {
        EXPECT_EQ(error.Number(), 9);
    }
    EXPECT_EQ(BarOf(form), before);
    EXPECT_EQ(Grab(), shown);
    EXPECT_EQ(CurPattern.Palette, GetParam()); // as the caller left it
}

// 0 and 17 are the nearest numbers outside the range, and the last two are the limits of a signed
// 16-bit number.
INSTANTIATE_TEST_SUITE_P(Numbers, PaletteOutOfRange, testing::Values(0, 17, -1, 32767, -32768));

TEST_F(PaletteBar, ArrowsStepThroughEveryPaletteWithEveryButton) {
    frmMain& form = StartWithAllCodes();
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    std::vector<int> visited{CurPattern.Palette};
    // Fifteen steps lead from 1 to 16, and each of the three buttons gets five of them.
    for (int step = 0; step < 15; ++step) {
        ClickAt(kPalIncCentre, buttons[step % 3]);
        visited.push_back(CurPattern.Palette);
        ASSERT_EQ(form.lblPal.Caption(), QString::number(CurPattern.Palette));
        ASSERT_EQ(PaletteInThePreview(), CurPattern.Palette);
    }
    // This click is not recorded, but a palette moved by it would make the first step down land
    // somewhere other than 15.
    ClickAt(kPalIncCentre); // hidden at 16: nothing to step to
    for (int step = 0; step < 15; ++step) {
        ClickAt(kPalDecCentre, buttons[step % 3]);
        visited.push_back(CurPattern.Palette);
        ASSERT_EQ(PaletteInThePreview(), CurPattern.Palette);
    }
    ClickAt(kPalDecCentre); // hidden at 1
    // 1 to 16 and back to 1 gives 31 entries: the start and 15 steps each way.
    std::vector<int> expected;
    for (int p = 1; p <= 16; ++p) expected.push_back(p);
    for (int p = 15; p >= 1; --p) expected.push_back(p);
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(CurPattern.Palette, 1);
    for (int i = 0; i <= 14; ++i)
        EXPECT_EQ(form.shpPalette(i).FillColor(), Palettes(1).Colours(i + 1));
}

// Each swatch, under the pointer, names its colour and the key that chooses
// it; that key does choose it.
TEST_F(PaletteBar, EachSwatchsTooltipNamesItsColourAndItsKey) {
    // The window must be active, as the loop also presses keys.
    frmMain& form = StartActive();
    struct Tip {
        const char* text;
        Qt::Key key;
    };
    const Tip tips[] = {
        {"Colour 1 (key 1)", Qt::Key_1},  {"Colour 2 (key 2)", Qt::Key_2},
        {"Colour 3 (key 3)", Qt::Key_3},  {"Colour 4 (key 4)", Qt::Key_4},
        {"Colour 5 (key 5)", Qt::Key_5},  {"Colour 6 (key 6)", Qt::Key_6},
        {"Colour 7 (key 7)", Qt::Key_7},  {"Colour 8 (key 8)", Qt::Key_8},
        {"Colour 9 (key 9)", Qt::Key_9},  {"Colour 10 (key A)", Qt::Key_A},
        {"Colour 11 (key B)", Qt::Key_B}, {"Colour 12 (key C)", Qt::Key_C},
        {"Colour 13 (key D)", Qt::Key_D}, {"Colour 14 (key E)", Qt::Key_E},
        {"Colour 15 (key F)", Qt::Key_F},
    };
    for (int16_t i = 0; i <= 14; ++i) {
        SCOPED_TRACE(tips[i].text);
        // The middle of swatch i, which lies at (460, 48 + 22 i), 51 x 21 pixels.
        const QPoint middle(485, 58 + 22 * i);
        QWidget* under = form.childAt(middle);
        // The event goes to this widget, so a wrong or missing one ends the test here.
        ASSERT_EQ(under, &form.shpPalette(i));
        // Clears the tip of the swatch before, which could otherwise be read as this one's.
        QToolTip::hideText();
        // Sent directly, so the test need not wait for the pointer to rest. The event takes the
        // position in the swatch's own coordinates and on the screen.
        QHelpEvent help(QEvent::ToolTip, under->mapFrom(&form, middle), form.mapToGlobal(middle));
        QApplication::sendEvent(under, &help);
        EXPECT_EQ(QToolTip::text(), QLatin1String(tips[i].text));
        Press(tips[i].key);
        EXPECT_EQ(modGlobals::DrawColour, i + 1);
    }
    QToolTip::hideText();
}

// A failed load can leave a palette outside 1 to 16 with both arrows
// showing. An arrow then brings it back to the nearest palette in range
// rather than passing another bad number on (which would end the program).
struct StrayCase {
    // The number out of range that the record holds when the arrow is clicked.
    int16_t palette;
    bool increase;
    // The palette expected after one click.
    int16_t after;
};

void PrintTo(const StrayCase& c, std::ostream* os) {
    *os << "palette " << c.palette << (c.increase ? " up" : " down");
}

class StrayPalette : public PaletteBar, public testing::WithParamInterface<StrayCase> {};

TEST_P(StrayPalette, ArrowStepsBackIntoRange) {
    frmMain& form = StartWithAllCodes();
    CurPattern.Palette = 5;
    // A valid palette with neighbours on both sides brings out both arrows, and the failing call
    // below leaves them as they are.
    form.ChangePalette(5);
    CurPattern.Palette = GetParam().palette; // as a failed load leaves it
    EXPECT_THROW(form.ChangePalette(GetParam().palette), core::RuntimeError);
    ASSERT_TRUE(form.imlPalDec.Visible() && form.imlPalInc.Visible());

    // The arrow steps from the record's number, not from the 5 that the label still shows.
    ClickAt(GetParam().increase ? kPalIncCentre : kPalDecCentre, Qt::RightButton);
    EXPECT_EQ(CurPattern.Palette, GetParam().after);
    EXPECT_EQ(form.lblPal.Caption(), QString::number(GetParam().after));
    EXPECT_EQ(PaletteInThePreview(), GetParam().after);
}

// The direction does not matter outside the range: 17 goes to 16 and 0 to 1 with either arrow, and
// -7 upwards gives 1, not -6. One step beyond 32767 or -32768 would not fit in 16 bits, so those
// two show that the limit holds there too.
INSTANTIATE_TEST_SUITE_P(Cases, StrayPalette,
                         testing::Values(StrayCase{17, true, 16}, StrayCase{17, false, 16},
                                         StrayCase{0, true, 1}, StrayCase{0, false, 1},
                                         StrayCase{32767, true, 16}, StrayCase{-32768, false, 1},
                                         StrayCase{-7, true, 1}));

} // namespace
