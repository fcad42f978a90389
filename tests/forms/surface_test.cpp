// The persistent bitmap and the runtime's line drawing, on a picture box.
#include "platform/forms/controls.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <vector>

namespace {

// COLORREF values; white is also the back colour a new box is expected to have.
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

// Selects which of the box's drawing methods a case calls.
enum class Shape { Line, Box, FilledBox };

// One drawing and its whole result. Positions are doubles because the methods take fractions and
// round them.
struct DrawCase {
    const char* name;
    Shape shape;
    int16_t width;
    double x1, y1, x2, y2;
    std::vector<QRect> expected; // the black pixels, as inclusive rectangles
};

// Found by GoogleTest through the argument's type, so a failing case is reported by its name and
// not as raw bytes.
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

// A 20 x 20 pixel box that draws in pixels.
class PixelBox : public testing::Test {
  protected:
    PixelBox() : box(nullptr) {
        // 300 / 15 gives the 20 pixels. Move takes twips whatever the scale mode is, which affects
        // the drawing positions below but not this call.
        box.Move(0, 0, 300, 300); // twips, at 15 per pixel
        box.SetScaleMode(forms::ScaleMode::Pixels);
    }

    // Reads the bitmap through its device context, not the screen. A position outside the bitmap
    // gives CLR_INVALID and so counts as not black.
    bool IsBlack(int x, int y) const { return GetPixel(box.hDC(), x, y) == kBlack; }

    forms::PictureBox box;
};

class Rasterising : public PixelBox, public testing::WithParamInterface<DrawCase> {};

// Compares all 400 pixels, so paint in the wrong place fails a case just as missing paint does.
TEST_P(Rasterising, PaintsExactlyTheExpectedPixels) {
    const DrawCase& c = GetParam();
    ASSERT_EQ(box.ScalePixelWidth(), 20);
    box.SetDrawWidth(c.width);
    switch (c.shape) {
    case Shape::Line:
        box.Line(c.x1, c.y1, c.x2, c.y2, kBlack);
        break;
    case Shape::Box:
        box.Box(c.x1, c.y1, c.x2, c.y2, kBlack);
        break;
    case Shape::FilledBox:
        box.FilledBox(c.x1, c.y1, c.x2, c.y2, kBlack);
        break;
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // A pixel is expected black if any rectangle holds it. The rectangles may overlap, as
            // the sides of a box do at its corners.
            bool expected = false;
            for (const QRect& r : c.expected) expected = expected || r.contains(x, y);
            ASSERT_EQ(IsBlack(x, y), expected) << "pixel " << x << ", " << y;
        }
}

// Both corners are included, as the two-point QRect constructor has it: Span(2, 5, 7, 5) is 6
// pixels wide and 1 high. The constructor from four integers would take a width and a height
// instead.
QRect Span(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A line leaves out its end point: 2 to 8 paints 2 to 7, and 8 to 2 paints 8 to 3. A box includes
// both corners. A pen of width 3 at 5 covers 4 to 6, one of width 2 covers 4 and 5. Halves go to
// the even pixel, so 2.5, 3.5, 5.5 and 4.5 become 2, 4, 6 and 4. The names become parts of test
// names, so they hold letters only and are all different.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rasterising,
    testing::Values(
        DrawCase{"HorizontalLineStopsBeforeItsEnd", Shape::Line, 1, 2, 5, 8, 5, {Span(2, 5, 7, 5)}},
        DrawCase{"ReversedLineStartsAtItsStart", Shape::Line, 1, 8, 5, 2, 5, {Span(3, 5, 8, 5)}},
        DrawCase{"WideVerticalLineIsCentred", Shape::Line, 3, 5, 2, 5, 9, {Span(4, 2, 6, 8)}},
        DrawCase{
            "EvenWidthPutsTheExtraPixelBefore", Shape::Line, 2, 2, 5, 8, 5, {Span(2, 4, 7, 5)}},
        DrawCase{"LineOfLengthZeroDrawsNothing", Shape::Line, 3, 5, 5, 5, 5, {}},
        DrawCase{"LineAcrossTheEdgeIsClipped", Shape::Line, 3, 0, -5, 0, 40, {Span(0, 0, 1, 19)}},
        DrawCase{"BoxIncludesBothCorners",
                 Shape::Box,
                 1,
                 2,
                 3,
                 8,
                 6,
                 {Span(2, 3, 8, 3), Span(2, 6, 8, 6), Span(2, 3, 2, 6), Span(8, 3, 8, 6)}},
        DrawCase{"WideBoxBandsAreCentredOnTheSides",
                 Shape::Box,
                 3,
                 1,
                 1,
                 10,
                 12,
                 {Span(0, 0, 11, 2), Span(0, 11, 11, 13), Span(0, 0, 2, 13), Span(9, 0, 11, 13)}},
        DrawCase{"CornersMayBeGivenInAnyOrder",
                 Shape::Box,
                 1,
                 8,
                 6,
                 2,
                 3,
                 {Span(2, 3, 8, 3), Span(2, 6, 8, 6), Span(2, 3, 2, 6), Span(8, 3, 8, 6)}},
        DrawCase{
            "FilledBoxCoversOutlineAndInside", Shape::FilledBox, 3, 3, 3, 6, 7, {Span(2, 2, 7, 8)}},
        DrawCase{"BoxOverTheEdgeIsClipped",
                 Shape::Box,
                 3,
                 0,
                 0,
                 19,
                 19,
                 {Span(0, 0, 19, 1), Span(0, 18, 19, 19), Span(0, 0, 1, 19), Span(18, 0, 19, 19)}},
        DrawCase{"FractionalPositionsRoundTiesToEven",
                 Shape::FilledBox,
                 1,
                 2.5,
                 3.5,
                 5.5,
                 4.5,
                 {Span(2, 4, 6, 4)}}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST_F(PixelBox, TwipsAreTurnedIntoPixels) {
    box.SetScaleMode(forms::ScaleMode::Twips);
    box.Line(150, 0, 150, 300, kBlack); // x = 10 pixels, the whole height
    // 150 / 15 is column 10. The end at 300 twips is row 20, just past the box, so leaving it out
    // still paints row 19. The columns beside it show that the width stayed at one pixel.
    for (int y = 0; y < 20; ++y) {
        EXPECT_TRUE(IsBlack(10, y)) << y;
        EXPECT_FALSE(IsBlack(9, y)) << y;
        EXPECT_FALSE(IsBlack(11, y)) << y;
    }
}

TEST_F(PixelBox, SlantedLineIsDrawn) {
    // Checked loosely, at two pixels on the diagonal and one well off it.
    box.Line(0, 0, 19, 19, kBlack);
    EXPECT_TRUE(IsBlack(0, 0));
    EXPECT_TRUE(IsBlack(10, 10));
    EXPECT_FALSE(IsBlack(15, 3));
}

TEST_F(PixelBox, DrawWidthBelowOneIsRefused) {
    try {
        box.SetDrawWidth(0);
        // Reached only if nothing was thrown; it fails the test and leaves at once.
        FAIL();
    } catch (const core::RuntimeError& error) {
        EXPECT_EQ(error.Number(), 380);
    }
    // The refused value leaves the earlier width in force.
    EXPECT_EQ(box.DrawWidth(), 1);
}

TEST_F(PixelBox, ClsFillsWithBackColorAndSettingItClears) {
    EXPECT_EQ(GetPixel(box.hDC(), 7, 7), kWhite);
    box.FilledBox(0, 0, 19, 19, kBlack);
    // Setting the colour wipes the black box at once, without a call to Cls.
    box.SetBackColor(0x00123456);
    EXPECT_EQ(GetPixel(box.hDC(), 7, 7), 0x00123456u);
    // Puts down a mark, so that Cls has something to remove.
    SetPixel(box.hDC(), 7, 7, kBlack);
    box.Cls();
    EXPECT_EQ(GetPixel(box.hDC(), 7, 7), 0x00123456u);
}

TEST_F(PixelBox, DeviceContextAndRuntimeDrawIntoTheOneBitmapThatIsShown) {
    box.show();
    SetPixel(box.hDC(), 3, 4, RGB(10, 20, 30));
    // The end is left out, so 20 is given to reach the last column, 19.
    box.Line(0, 10, 20, 10, RGB(200, 100, 50));
    box.Refresh();
    // Paints the widget into an image, which shows what the user would see and not just what the
    // bitmap holds.
    const QImage shown = box.grab().toImage();
    EXPECT_EQ(shown.pixel(3, 4), qRgb(10, 20, 30));
    EXPECT_EQ(shown.pixel(12, 10), qRgb(200, 100, 50));
    EXPECT_EQ(shown.pixel(12, 11), qRgb(255, 255, 255));
}

TEST_F(PixelBox, NewSizeKeepsPixelsAndFillsTheRestWithBackColor) {
    SetPixel(box.hDC(), 5, 5, kBlack);
    SetPixel(box.hDC(), 19, 19, kBlack);
    // Wider and lower at once, so one call tests both the added columns and the rows cut off.
    box.Move(0, 0, 450, 150); // 30 x 10 pixels
    EXPECT_EQ(box.ScalePixelWidth(), 30);
    EXPECT_EQ(box.ScalePixelHeight(), 10);
    EXPECT_EQ(GetPixel(box.hDC(), 5, 5), kBlack);
    EXPECT_EQ(GetPixel(box.hDC(), 25, 5), kWhite);
    // Row 15 no longer exists, and reading outside the bitmap gives CLR_INVALID.
    EXPECT_EQ(GetPixel(box.hDC(), 5, 15), CLR_INVALID);
}

TEST_F(PixelBox, PictureIsDrawnAtTheCornerAndSizesAnAutoSizeBox) {
    QImage picture(7, 3, QImage::Format_ARGB32);
    picture.fill(qRgb(255, 0, 0));
    picture.setPixel(6, 2, qRgba(0, 0, 0, 0)); // transparent: shows BackColor

    box.SetPicture(picture); // no AutoSize: the box keeps its size
    EXPECT_EQ(box.ScalePixelWidth(), 20);
    EXPECT_EQ(GetPixel(box.hDC(), 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(box.hDC(), 6, 2), kWhite);
    // The first column to the right of the picture, which is 7 pixels wide and is not stretched to
    // fill the box.
    EXPECT_EQ(GetPixel(box.hDC(), 7, 0), kWhite);

    box.SetAutoSize(true);
    box.SetVisible(false); // a hidden box keeps its bitmap
    box.SetPicture(picture);
    EXPECT_EQ(box.ScalePixelWidth(), 7);
    EXPECT_EQ(box.ScalePixelHeight(), 3);
    // Width and Height are in twips even though the scale is in pixels: 7 * 15 = 105 and 3 * 15 =
    // 45.
    EXPECT_FLOAT_EQ(box.Width(), 7 * 15.0f);
    EXPECT_FLOAT_EQ(box.Height(), 3 * 15.0f);
    EXPECT_EQ(GetPixel(box.hDC(), 6, 0), RGB(255, 0, 0));

    box.SetPicture(QImage()); // a null picture changes nothing
    EXPECT_EQ(box.ScalePixelWidth(), 7);
    EXPECT_EQ(GetPixel(box.hDC(), 6, 0), RGB(255, 0, 0));
}

} // namespace
