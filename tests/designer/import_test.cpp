// The picture import: the fitting chooser's four renderings, the palette
// chooser's suggestion and choice in each likeness, and what closing either
// one leaves.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRect>
#include <QStyleHints>
#include <QTest>

#include <tuple>

#include "designer/files/modAPIs.h"
#include "designer/import/frmHearthify.h"
#include "designer/import/frmRender.h"
#include "designer/import/import_session.h"
#include "designer/state/modGlobals.h"
#include "likeness/perceptual.h"
#include "palettes/palettes.h"
#include "platform/core/ansi.h"
#include "platform/core/runtime_error.h"
#include "tests/support/open_session.h"
#include "tests/support/pictures.h"
#include "tests/support/stamped_mouse.h"

namespace {

using modGlobals::CurPattern;

// qRgb sets the alpha byte to 255, as pixel() reports it for an RGB32 image, so pixels can be
// compared with these as whole 32-bit values.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// The pixels of a 32 x 32 box that should show the picture: red inside the
// rectangle, white outside.
void ExpectRenderedAt(const QImage& box, const QRect& picture, const char* which) {
    // Only the box's own pixels are read, so a rectangle may reach past the edges: {-4, -4, 40,
    // 40} simply means all red. A rectangle of height 0 contains no pixel and means all white.
    // ASSERT_EQ leaves this helper at the first wrong pixel, but the calling test goes on.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(box.pixel(x, y), picture.contains(x, y) ? kRed : kWhite)
                << which << " at " << x << ", " << y;
}

// One row of the size table: a picture's size and where two of the fittings must put it in the 32
// x 32 box. The other two cover the whole box at each size, so they need no column. PrintTo makes
// a failing row print as, say, 20x10.
struct Fitting {
    int w, h;
    QRect centred; // x, y, width, height as drawn (before clipping)
    // The picture with its longer side brought to 32 and its proportions kept: 20 x 10 becomes 32
    // x 16, with (32 - 16) / 2 = 8 rows above it.
    QRect kept;
    friend void PrintTo(const Fitting& f, std::ostream* out) { *out << f.w << "x" << f.h; }
};

// TEST_P needs a fixture that carries the parameter, so this joins the session's helpers to one
// row of the table.
class FittingChooser : public OpenSession, public testing::WithParamInterface<Fitting> {};

TEST_P(FittingChooser, DrawsTheFourFittings) {
    StartUp();
    const Fitting& row = GetParam();
    Open(WritePicture(QStringLiteral("picture.bmp"), row.w, row.h, kRed));
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    frmHearthify& chooser = forms::Instance<frmHearthify>();
    EXPECT_TRUE(chooser.isVisible());
    // The centred picture is drawn at its own size, so a larger one is clipped: 100 x 75 starts at
    // -34, -22 and leaves no white.
    ExpectRenderedAt(Square(chooser.picCentered.hDC()), row.centred, "centred");
    ExpectRenderedAt(Square(chooser.picStretch.hDC()), QRect(0, 0, 32, 32), "stretched");
    ExpectRenderedAt(Square(chooser.picScaled.hDC()), row.kept, "aspect kept");
    // The picture has a single colour, so this shows that the filled fitting leaves no margin, not
    // which part of the picture it keeps.
    ExpectRenderedAt(Square(chooser.picFilled.hDC()), QRect(0, 0, 32, 32), "filled");
}

// The filled box and its label come to the right of the three, which stay
// where they were, in a window grown to hold them.
TEST_F(OpenSession, TheFilledBoxStandsBesideTheOthersWithItsLabelCentredUnderIt) {
    StartUp();
    Open(WritePicture(QStringLiteral("picture.bmp"), 40, 30, kRed));
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    frmHearthify& chooser = forms::Instance<frmHearthify>();
    EXPECT_EQ(chooser.size(), QSize(390, 111));
    EXPECT_EQ(chooser.picCentered.geometry(), QRect(66, 52, 32, 32));
    EXPECT_EQ(chooser.picStretch.geometry(), QRect(141, 52, 32, 32));
    EXPECT_EQ(chooser.picScaled.geometry(), QRect(220, 52, 32, 32));
    // The same 79 pixels to the right of the third box as that one is from the second: 220 + 79 =
    // 299.
    EXPECT_EQ(chooser.picFilled.geometry(), QRect(299, 52, 32, 32));
    EXPECT_EQ(chooser.Label3.geometry().topLeft(), QPoint(25, 4)); // 368 twips: 24.5
    for (const forms::Label* label : {&chooser.Label1, &chooser.Label2, &chooser.Label4})
        EXPECT_EQ(label->geometry().top(), 86);
    const QRect label = chooser.Label5.geometry();
    EXPECT_EQ(chooser.Label5.Caption(), QStringLiteral("Filled"));
    EXPECT_EQ(label.top(), 86);
    EXPECT_EQ(label.height(), chooser.Label4.geometry().height());
    EXPECT_EQ(chooser.Label5.font(), chooser.Label4.font());
    // Both centres are doubled to stay in whole numbers: 2 * 299 + 32 = 630 is twice the box's
    // centre. A label of odd width can only come within 1 of it, as 33 wide at 298 gives 629.
    EXPECT_LE(std::abs(2 * label.left() + label.width() - 2 * 299 - 32), 1) << "centred";
    // A click on it goes on with the filled fitting.
    chooser.picFilled_Click();
    // The test does not return to an event loop here, so the deletions the click has posted are
    // delivered by hand. The chooser may be gone afterwards, so the reference to it must not be
    // used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An ASSERT, because the next lines read through CurImport and must not do so when it is
    // empty.
    ASSERT_TRUE(modGlobals::CurImport);
    EXPECT_EQ(modGlobals::CurImport->Fitting, patterns::Fitting::Filled);
    EXPECT_TRUE(modGlobals::CurImport->Linear.covered.All());
}

// Margins are (32 - side) / 2 with halves rounded to the even number: 23 gives 4.5 and so 4, 21
// gives 5.5 and so 6, 75 gives -21.5 and so -22. The kept margin comes from the unrounded height:
// 24 x 16 is 21.33 high, and 10.67 / 2 = 5.33 gives 5, where the rounded 21 would give 5.5 and so
// 6.
INSTANTIATE_TEST_SUITE_P(Sizes, FittingChooser,
                         testing::Values(Fitting{20, 10, {6, 11, 20, 10}, {0, 8, 32, 16}},
                                         Fitting{10, 20, {11, 6, 10, 20}, {8, 0, 16, 32}},
                                         Fitting{23, 17, {4, 8, 23, 17}, {0, 4, 32, 24}},
                                         Fitting{24, 16, {4, 8, 24, 16}, {0, 5, 32, 21}},
                                         Fitting{21, 21, {6, 6, 21, 21}, {0, 0, 32, 32}},
                                         Fitting{40, 40, {-4, -4, 40, 40}, {0, 0, 32, 32}},
                                         Fitting{100, 75, {-34, -22, 100, 75}, {0, 4, 32, 24}},
                                         // The kept height is 0.5, which rounds to nothing at all.
                                         Fitting{64, 1, {-16, 16, 64, 1}, {0, 16, 32, 0}},
                                         Fitting{1, 1, {16, 16, 1, 1}, {0, 0, 32, 32}},
                                         // A margin of -0.5 rounds to 0.
                                         Fitting{33, 10, {0, 11, 33, 10}, {0, 11, 32, 10}}),
                         [](const testing::TestParamInfo<Fitting>& info) {
                             // The size becomes the end of the test's name, such as 20x10.
                             // GoogleTest takes only letters, digits and underscores there and
                             // wants each name once, so no two rows may share a size.
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

TEST_F(OpenSession, ClickedFittingWithItsMarginsBecomesThePreviewsPicture) {
    StartUp();
    Open(WritePicture(QStringLiteral("wide.bmp"), 20, 10, kRed));
    frmHearthify& chooser = forms::Instance<frmHearthify>();
    chooser.picCentered_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The click hands over from one chooser to the next: the first is gone, the second is loaded,
    // and the main form stays disabled throughout.
    EXPECT_FALSE(forms::IsLoaded<frmHearthify>());
    ASSERT_TRUE(forms::IsLoaded<frmRender>());
    EXPECT_FALSE(MainForm().Enabled());
    // The margins of the fitting come along into the preview: (32 - 20) / 2 = 6 on the left and
    // (32 - 10) / 2 = 11 at the top.
    ExpectRenderedAt(Square(MainForm().picPreview.hDC()), QRect(6, 11, 20, 10), "preview");
}

// ---- Palette chooser ------------------------------------------------------

// Imports a 32 x 32 picture (no scaling in any fitting) up to the palette
// chooser.
class PaletteChooser : public OpenSession {
  protected:
    // Calls the click handler directly, so no mouse time stamp is involved. A test may call this
    // twice, which starts the session again. The reference returned holds only until that chooser
    // closes.
    frmRender& ImportUpToPalettes(const QImage& picture) {
        StartUp();
        Open(WriteFile(QStringLiteral("picture.bmp"), support::Encoded(picture, "bmp")));
        // An EXPECT, since ASSERT macros return without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(messages.isEmpty());
        forms::Instance<frmHearthify>().picStretch_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return forms::Instance<frmRender>();
    }

    // The chooser opened by a click on the stretched fitting whose button
    // went down at kFittingPressedAt, once it is on the screen.
    static constexpr unsigned long kFittingPressedAt = 500000;
    // Sends a stamped mouse click instead of calling the handler, so that the palette chooser can
    // measure later clicks against it. The wait asks about a click 100000 after the press, far
    // outside any usual double-click interval, so it ends when the chooser is ready, not when the
    // interval has run out.
    frmRender& OpenedByAPress(const QImage& picture) {
        StartUp();
        Open(WriteFile(QStringLiteral("picture.bmp"), support::Encoded(picture, "bmp")));
        EXPECT_TRUE(messages.isEmpty());
        support::ClickAt(forms::Instance<frmHearthify>().picStretch, kFittingPressedAt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmRender& chooser = forms::Instance<frmRender>();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return chooser.TakesClick(kFittingPressedAt + 100000); }));
        return chooser;
    }

    // Whether the frame hugs box k: the band just left of it is light green.
    static bool Framed(frmRender& chooser, int k) {
        // grab() paints the whole chooser, which is where the frame is drawn: it lies outside the
        // box's own 32 x 32 pixels. The positions below are widget coordinates used as image
        // pixels, so they count on a pixel ratio of 1.
        const QImage surface = chooser.grab().toImage();
        // Eight boxes to a row, 40 pixels apart: box 10 is the third of the second row, at 16 + 40
        // * 2 = 96, 98.
        const QPoint box(16 + 40 * (k % 8), k < 8 ? 38 : 98);
        // Two points must be green, 2 pixels left of the box at half its height and 2 pixels above
        // it at half its width. One alone would not show that the frame goes round a corner.
        return surface.pixel(box.x() - 2, box.y() + 16) == qRgb(128, 255, 128) &&
               surface.pixel(box.x() + 16, box.y() - 2) == qRgb(128, 255, 128);
    }

    // The codes the library gives for the preview's picture with a palette.
    static QString Codes(int palette) {
        // The call needs somewhere to put the error, but only the codes matter here. It renders
        // whatever the preview holds at that moment, so this belongs before a choice, which
        // redraws the preview.
        int32_t error = 0;
        QString codes = core::TakeBstrAsAnsiText(
            modGlobals::Hearthify(MainForm().picPreview.hDC(), palette, &error));
        codes.remove(QChar(u'\0'));
        return codes;
    }
};

QImage Filled(COLORREF colour) {
    QImage picture(32, 32, QImage::Format_RGB32);
    // A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the colour has to be
    // converted before it goes into an image.
    picture.fill(Shown(colour));
    return picture;
}

TEST_F(PaletteChooser, ShowsEveryPaletteNumberedAndFramesTheBestFit) {
    // Palette 15's greys, each exactly: no other palette fits as well.
    QImage greys(32, 32, QImage::Format_RGB32);
    // Colours count from 1, and 1 + (x + y) % 15 runs through 1 to 15 in diagonal stripes: the
    // pixel at 31, 31 gets 62 % 15 = 2 and so colour 3. All 15 greys therefore occur.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            greys.setPixel(x, y, Shown(palettes::PaletteColour(15, 1 + (x + y) % 15)));
    frmRender& chooser = ImportUpToPalettes(greys);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(chooser.lblPalette(k).Caption(), QString::number(k + 1));
        // Boxes count from 0 and palettes from 1, so palette 15 is box 14. Checking all 16 boxes
        // also catches a second frame.
        EXPECT_EQ(Framed(chooser, k), k == 14) << k;
    }
    // Box 14 shows palette 15's rendering: the picture itself.
    EXPECT_EQ(Square(chooser.picPalette(14).hDC()), greys);
}

TEST_F(PaletteChooser, OfEqualFitsTheLowerPaletteIsFramed) {
    // 0x00606060 is colour 13 of palettes 9 and 10 and of no other.
    frmRender& chooser = ImportUpToPalettes(Filled(0x00606060));
    // Box 8 is palette 9. Box 9, palette 10, fits equally well and must stay without a frame.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(Framed(chooser, k), k == 8) << k;
}

TEST_F(PaletteChooser, TheChosenNotTheFramedRenderingBecomesThePattern) {
    // Set beforehand to show that a choice replaces the palette and the image but keeps the
    // pattern's name.
    CurPattern.Name = QStringLiteral("Keep me");
    ImportUpToPalettes(Filled(0x00606060));
    // Taken before the click, because the choice puts its own rendering into the preview that
    // Codes reads.
    const QString codes = Codes(7);
    // Box 6 is palette 7, while the frame is round palette 9: storing the suggestion instead of
    // the choice would fail below.
    forms::Instance<frmRender>().picPalette_Click(6);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(forms::IsLoaded<frmRender>());
    EXPECT_TRUE(MainForm().Enabled());
    EXPECT_EQ(CurPattern.Palette, 7);
    EXPECT_EQ(CurPattern.Image.Value(), codes);
    EXPECT_EQ(CurPattern.Name, QStringLiteral("Keep me"));
    EXPECT_EQ(MainForm().lblPal.Caption(), QStringLiteral("7"));
    const QImage window = Grab();
    // Codes run row by row from the top left, so the first one gives the colour at the corner of
    // both the preview and the grid.
    const COLORREF shown = palettes::PaletteColour(7, palettes::ColourOf(codes[0].toLatin1()));
    EXPECT_EQ(At(window, kPreviewAt.x(), kPreviewAt.y()), shown);
    EXPECT_EQ(At(window, kGridAt.x() + 5, kGridAt.y() + 5), shown);
}

TEST_F(PaletteChooser, ANumberChoosesLikeItsBox) {
    QImage picture(32, 32, QImage::Format_RGB32);
    // Red follows x and green follows y, up to 31 * 8 = 248, so no two pixels are alike and a
    // shifted or turned image would be likely to show.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) picture.setPixel(x, y, qRgb(x * 8, y * 8, 128));
    ImportUpToPalettes(picture);
    forms::Instance<frmRender>().picPalette_Click(6);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A copy, since the second import overwrites CurPattern.
    const modGlobals::PatternRecord byBox = CurPattern;

    // The import left the pattern changed: the second one is asked about.
    answers.push_back(forms::Answer::Discard);
    ImportUpToPalettes(picture);
    forms::Instance<frmRender>().lblPalette_Click(6);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CurPattern, byBox);
}

// It opens under the pointer, where the fitting chooser stood: the second
// press of a double click on a fitting chooses nothing, however late the
// program gets to it; a click past the double-click interval chooses.
TEST_F(PaletteChooser, TheSecondPressOfADoubleClickOnAFittingChoosesNothing) {
    // The interval is a setting of the whole application. It is fixed at 400 so that the stamps
    // below do not depend on the desktop, and put back afterwards for the tests that follow.
    QStyleHints& hints = *QGuiApplication::styleHints();
    const int interval = hints.mouseDoubleClickInterval();
    hints.setMouseDoubleClickInterval(400);
    frmRender& chooser = OpenedByAPress(Filled(0x00606060));
    const modGlobals::PatternRecord before = CurPattern;
    // Both a box and a number are tried inside the interval. The stamps decide, 100 and 399 after
    // the press, however much real time the wait in OpenedByAPress took.
    support::ClickAt(chooser.picPalette(6), kFittingPressedAt + 100);
    support::ClickAt(chooser.lblPalette(6), kFittingPressedAt + 399);
    // Delivered before the check, so that a chooser closed by mistake would really be gone and
    // IsLoaded would tell.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(forms::IsLoaded<frmRender>());
    EXPECT_EQ(CurPattern, before);

    // Exactly 400 after the press already counts as past the interval, while 399 did not.
    support::ClickAt(chooser.lblPalette(6), kFittingPressedAt + 400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hints.setMouseDoubleClickInterval(interval);
    EXPECT_FALSE(forms::IsLoaded<frmRender>());
    EXPECT_EQ(CurPattern.Palette, 7);
}

// ---- The likenesses -----------------------------------------------------------

// A picture of many colours, 48 x 40, which each likeness renders otherwise.
QImage Gradient() {
    QImage picture(48, 40, QImage::Format_RGB32);
    // Red reaches 5 * 47 + 10 = 245 and green 6 * 39 = 234, while blue wraps at 256 and jumps
    // between neighbours: at 10, 5 it is 825 % 256 = 57. As 48 x 40 is not square, the stretched
    // fitting scales each direction differently.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x)
            picture.setPixel(x, y, qRgb(5 * x + 10, 6 * y, (37 * x + 91 * y) % 256));
    return picture;
}

class Likenesses : public PaletteChooser {
  protected:
    // What the 16 boxes show.
    static std::vector<QImage> Shown(frmRender& chooser) {
        // These are copies, so they can still be compared after a key has redrawn the boxes. The
        // name hides the function Shown that converts a colour, hence the ::Shown in Expected.
        std::vector<QImage> boxes;
        for (int k = 0; k < 16; ++k) boxes.push_back(Square(chooser.picPalette(k).hDC()));
        return boxes;
    }

    // What the boxes should show in a likeness, and the palette to frame:
    // the library's renderings of the preview, or likeness/'s of the
    // picture fitted as the fitting chooser's stretched box fits it.
    static std::pair<std::vector<QImage>, int> Expected(int16_t index, const QImage& picture) {
        std::array<QString, 16> codes;
        std::array<double, 16> totals{};
        // This likeness is computed from the preview's pixels, so Expected must run while the
        // preview still holds the fitted picture, before a palette is chosen. The error the
        // library reports serves as the palette's total.
        if (index == frmRender::kDesigner) {
            for (int16_t p = 1; p <= 16; ++p) {
                int32_t error = 0;
                codes[p - 1] = core::TakeBstrAsAnsiText(
                    modGlobals::Hearthify(MainForm().picPreview.hDC(), p, &error));
                codes[p - 1].remove(QChar(u'\0'));
                totals[p - 1] = error;
            }
        } else {
            // The other two start from the picture itself, not from the preview's pixels. They
            // differ only in the dithering: Refined for kDithered, none for kCloser.
            const likeness::Renderings renderings = likeness::RenderPalettes(
                likeness::FitLinear(picture, patterns::Fitting::Stretched, picture.size()),
                index == frmRender::kDithered ? likeness::Dither::Refined : likeness::Dither::None);
            for (int p = 0; p < 16; ++p) {
                codes[p] = renderings[p].codes;
                totals[p] = renderings[p].total;
            }
        }
        std::vector<QImage> boxes;
        for (int16_t p = 1; p <= 16; ++p) {
            QImage box(32, 32, QImage::Format_RGB32);
            // Each code names a colour of palette p, row by row: code 33 is the pixel at 1, 1.
            for (int i = 0; i < 1024; ++i)
                box.setPixel(i % 32, i / 32,
                             ::Shown(palettes::PaletteColour(
                                 p, palettes::ColourOf(codes[p - 1][i].toLatin1()))));
            boxes.push_back(box);
        }
        // The palette returned counts from 1, like the numbers FramedPalettes collects, whereas
        // the boxes count from 0.
        return {boxes, likeness::BestPalette(totals)};
    }

    // The palettes framed.
    static std::vector<int> FramedPalettes(frmRender& chooser) {
        // A list instead of one number, so that no frame at all, or two of them, fails the
        // comparison as well.
        std::vector<int> framed;
        for (int k = 0; k < 16; ++k)
            if (Framed(chooser, k)) framed.push_back(k + 1);
        return framed;
    }

    frmRender& ActiveChooser(const QImage& picture) {
        frmRender& chooser = ImportUpToPalettes(picture);
        // Shortcut keys reach only the active window, so the tests that press keys wait here until
        // the chooser is active.
        chooser.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&chooser));
        return chooser;
    }
};

TEST_F(Likenesses, TheWindowGrowsByTheirRowAndTheRenderingsStayWhereTheyWere) {
    frmRender& chooser = ImportUpToPalettes(Gradient());
    EXPECT_EQ(chooser.size(), QSize(344, 185));
    for (int k = 0; k < 16; ++k) {
        const int left = 16 + 40 * (k % 8);
        // The places are the ones Framed computes. Each number sits directly under its box: 38 +
        // 32 = 70 and 98 + 32 = 130.
        EXPECT_EQ(chooser.picPalette(k).geometry(), QRect(left, k < 8 ? 38 : 98, 32, 32)) << k;
        EXPECT_EQ(chooser.lblPalette(k).geometry(), QRect(left, k < 8 ? 70 : 130, 32, 15)) << k;
    }
    const QString captions[] = {QStringLiteral("&Designer"), QStringLiteral("&Closer"),
                                QStringLiteral("D&ithered")};
    for (int16_t k = 0; k < 3; ++k) {
        const QRect row = chooser.optLikeness(k).geometry();
        EXPECT_EQ(chooser.optLikeness(k).Caption(), captions[k]);
        // The lower numbers start at 130 and are 15 high, so 145 is the first row below them.
        EXPECT_GT(row.top(), 145) << "below the numbers";
        EXPECT_LE(row.bottom(), 185);
    }
    EXPECT_TRUE(chooser.optLikeness(frmRender::kDesigner).Value());
}

// A key press and the index of the likeness it must select.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int16_t likeness;
};

TEST_F(Likenesses, EachKeyRedrawsTheRenderingsAndTheFrameAtOnce) {
    const QImage picture = Gradient();
    frmRender& chooser = ActiveChooser(picture);
    const std::vector<QImage> designer = Shown(chooser);
    ASSERT_EQ(designer, Expected(frmRender::kDesigner, picture).first);
    const int designerBest = Expected(frmRender::kDesigner, picture).second;
    // These two check the picture, not the chooser: if the likenesses agreed on the best palette,
    // a frame that never moved would pass the loop below.
    EXPECT_NE(Expected(frmRender::kCloser, picture).second, designerBest) << "a frame that moves";
    EXPECT_NE(Expected(frmRender::kDithered, picture).second, designerBest);

    // Each key asks for another likeness than the one before it, so each must redraw. Every letter
    // comes once alone and once with Alt, and the last returns to Designer for the final
    // comparison.
    const Key keys[] = {
        {Qt::Key_C, Qt::NoModifier, frmRender::kCloser},
        {Qt::Key_I, Qt::AltModifier, frmRender::kDithered},
        {Qt::Key_D, Qt::AltModifier, frmRender::kDesigner},
        {Qt::Key_I, Qt::NoModifier, frmRender::kDithered},
        {Qt::Key_C, Qt::AltModifier, frmRender::kCloser},
        {Qt::Key_D, Qt::NoModifier, frmRender::kDesigner},
    };
    for (const Key& key : keys) {
        QTest::keyClick(&chooser, key.key, key.modifiers);
        // Worked out afresh after each key. The Designer rows thus also need the preview to be
        // untouched by the likenesses shown before them.
        const auto [boxes, best] = Expected(key.likeness, picture);
        for (int16_t k = 0; k < 3; ++k)
            EXPECT_EQ(chooser.optLikeness(k).Value(), k == key.likeness) << key.likeness;
        EXPECT_EQ(Shown(chooser), boxes) << key.likeness;
        EXPECT_EQ(FramedPalettes(chooser), std::vector<int>{best}) << key.likeness;
    }
    // Compared with the boxes saved at the start, so nothing of the other likenesses may linger in
    // them.
    EXPECT_EQ(Shown(chooser), designer) << "Designer as it opened";
}

TEST_F(Likenesses, TheChooserOpensInTheOneChosenLastAndAClickStoresWhatItShows) {
    const QImage picture = Gradient();
    QTest::keyClick(&ActiveChooser(picture), Qt::Key_I);
    // The likeness must be remembered even when the chooser is left without a choice.
    QTest::keyClick(&forms::Instance<frmRender>(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(forms::IsLoaded<frmRender>());

    frmRender& chooser = ImportUpToPalettes(picture);
    EXPECT_TRUE(chooser.optLikeness(frmRender::kDithered).Value());
    const auto [boxes, best] = Expected(frmRender::kDithered, picture);
    EXPECT_EQ(Shown(chooser), boxes);
    EXPECT_EQ(FramedPalettes(chooser), std::vector<int>{best});

    // Copied before the click, which closes the chooser and takes its boxes with it. Box 4 is
    // palette 5.
    const QImage shown = Square(chooser.picPalette(4).hDC());
    chooser.picPalette_Click(4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CurPattern.Palette, 5);
    EXPECT_EQ(Square(MainForm().picPreview.hDC()), shown);
}

TEST_F(Likenesses, TheRenderingsTakeNoClickInsideTheDoubleClickIntervalWhateverTheKeys) {
    QStyleHints& hints = *QGuiApplication::styleHints();
    const int interval = hints.mouseDoubleClickInterval();
    hints.setMouseDoubleClickInterval(400);
    frmRender& chooser = OpenedByAPress(Gradient());
    chooser.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&chooser));
    const modGlobals::PatternRecord before = CurPattern;
    // The key redraws every box, and this must not lift the wait for the double-click interval:
    // the click 100 after the press is still refused.
    QTest::keyClick(&chooser, Qt::Key_C);
    support::ClickAt(chooser.picPalette(6), kFittingPressedAt + 100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    hints.setMouseDoubleClickInterval(interval);
    EXPECT_TRUE(forms::IsLoaded<frmRender>());
    // The key itself is not held back by the interval; only clicks on the renderings are.
    EXPECT_TRUE(chooser.optLikeness(frmRender::kCloser).Value());
    EXPECT_EQ(CurPattern, before);
}

TEST_F(OpenSession, ClosingEitherChooserChangesNothing) {
    StartUp();
    const modGlobals::PatternRecord before = CurPattern;
    // The whole window is kept as an image, so a trace of the closed chooser anywhere in it would
    // show.
    const QImage shown = Grab();

    Open(WritePicture(QStringLiteral("a.bmp"), 10, 10, kRed));
    forms::Instance<frmHearthify>().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(forms::IsLoaded<frmHearthify>());
    EXPECT_TRUE(MainForm().Enabled());
    EXPECT_EQ(CurPattern, before);
    EXPECT_EQ(Grab(), shown);

    Open(WritePicture(QStringLiteral("b.bmp"), 10, 10, kRed));
    // The second round goes one chooser further, so that Escape is tried after a fitting has
    // already been chosen.
    forms::Instance<frmHearthify>().picScaled_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(&forms::Instance<frmRender>(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(forms::IsLoaded<frmRender>());
    EXPECT_TRUE(MainForm().Enabled());
    EXPECT_EQ(CurPattern, before);
}

TEST_F(OpenSession, HostilePicturesEndInOneMessageAndAUsableDesigner) {
    StartUp();
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(qRgb(10, 200, 30));
    const QByteArray jpeg = support::Encoded(photo, "jpeg");
    QByteArray bmp = support::Encoded(photo, "bmp");
    // The number is stored lowest byte first, as BMP headers do: 0xEA60 is 60000.
    const char huge[4] = {'\x60', '\xea', 0, 0}; // 60000
    // The width is at byte 18 and the height at byte 22 of a BMP file. Four bytes replace four, so
    // the rest of the file stays in place, with pixels for only 64 x 48.
    bmp.replace(18, 4, huge, 4).replace(22, 4, huge, 4);
    // A GIF header that claims 20000 x 20000 pixels, and almost no data.
    QByteArray bomb("GIF89a\x20\x4e\x20\x4e\x80\x00\x00\xff\x00\x00\x00\x00\xff"
                    "\x2c\x00\x00\x00\x00\x20\x4e\x20\x4e\x00\x02\x02\x44\x0a\x00;",
                    36);

    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {{"truncated.jpg", jpeg.left(jpeg.size() / 2)},
                {"lying.bmp", bmp},
                {"broken.bmp", "Just a note.\n"},
                {"bomb.gif", bomb}};
    for (const auto& row : rows) {
        // Cleared for each file, so that the count below is that file's alone.
        messages.clear();
        Open(WriteFile(QString::fromLatin1(row.name), row.bytes));
        // An ASSERT, because messages[0] is read next and must exist.
        ASSERT_EQ(messages.size(), 1) << row.name;
        EXPECT_TRUE(messages[0].startsWith(LoadError(481, QStringLiteral("Invalid picture"))))
            << messages[0].toStdString();
        EXPECT_FALSE(forms::IsLoaded<frmHearthify>()) << row.name;
        EXPECT_TRUE(MainForm().Enabled()) << row.name;
    }
    // Still usable: a step of the palette works.
    ClickAt(kPalIncCentre);
    // The session starts at palette 1, so one step up gives 2.
    EXPECT_EQ(MainForm().lblPal.Caption(), QStringLiteral("2"));
}

// An import is one value from the command that begins it to the chooser
// that ends it: the file and its decoded picture, then the fitting clicked
// with the pixels it gave the preview and its reduction in linear light.
// However it ends, nothing of it is left for the next import.
TEST_F(OpenSession, TheImportIsOneValueUntilAChooserCloses) {
    using modGlobals::CurImport;
    StartUp();
    const QString path = WritePicture(QStringLiteral("wide.bmp"), 20, 10, kRed);
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(kRed);
    // The reduction to expect, made from an image with the same pixels and the same fitting,
    // without going through the forms.
    const likeness::LinearPicture linear =
        likeness::FitLinear(red, patterns::Fitting::Centred, red.size());

    enum class End { FittingChooserClosed, PaletteChooserClosed, PaletteChosen };
    // The session is not restarted between the rounds, so anything an ending left behind would
    // meet the next import.
    for (const End end :
         {End::FittingChooserClosed, End::PaletteChooserClosed, End::PaletteChosen}) {
        const int row = static_cast<int>(end);
        Open(path);
        ASSERT_TRUE(CurImport) << row;
        EXPECT_EQ(CurImport->FileName, path) << row;
        EXPECT_FALSE(CurImport->Pasted()) << row;
        EXPECT_EQ(CurImport->Picture.size(), QSize(20, 10)) << row;
        EXPECT_EQ(CurImport->Picture.pixel(3, 3), kRed) << row;
        // The fitting stays empty until a box is clicked.
        EXPECT_FALSE(CurImport->Fitting) << row;

        if (end == End::FittingChooserClosed) {
            forms::Instance<frmHearthify>().close();
        } else {
            forms::Instance<frmHearthify>().picCentered_Click();
            // The full picture is released only once the fitting chooser has gone, so its deletion
            // has to be delivered before the next checks.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(CurImport) << row;
            EXPECT_TRUE(CurImport->Picture.isNull()) << row; // gone with the fitting chooser
            EXPECT_EQ(CurImport->Fitting, patterns::Fitting::Centred) << row;
            // Images of different formats never compare equal in Qt, hence the conversion to RGB32
            // first.
            EXPECT_EQ(CurImport->Fitted.convertToFormat(QImage::Format_RGB32),
                      Square(MainForm().picPreview.hDC()))
                << row;
            ExpectRenderedAt(CurImport->Fitted.convertToFormat(QImage::Format_RGB32),
                             QRect(6, 11, 20, 10), "the fitted picture");
            // The two reductions must agree exactly, with no tolerance, in each channel of all
            // 1024 pixels. The ASSERT stops at the first that differs.
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ(std::tie(CurImport->Linear[i].r, CurImport->Linear[i].g,
                                   CurImport->Linear[i].b),
                          std::tie(linear[i].r, linear[i].g, linear[i].b))
                    << row << " at " << i;
            if (end == End::PaletteChooserClosed)
                QTest::keyClick(&forms::Instance<frmRender>(), Qt::Key_Escape);
            else
                forms::Instance<frmRender>().picPalette_Click(2);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(forms::IsLoaded<frmHearthify>() || forms::IsLoaded<frmRender>()) << row;
        // All three endings must empty it, whether the import was given up or finished.
        EXPECT_FALSE(CurImport) << row;
        EXPECT_TRUE(MainForm().Enabled()) << row;
    }

    // A picture that cannot be decoded begins no import.
    Open(WriteFile(QStringLiteral("broken.bmp"), "Just a note.\n"));
    // CurImport was empty before this file was opened, so the failed decoding must not have filled
    // it.
    EXPECT_FALSE(CurImport);
    EXPECT_TRUE(MainForm().Enabled());
}

// Stray bytes before a marker, as some cameras write, leave every pixel as
// coded: the photo opens in the fitting chooser, without a message.
TEST_F(OpenSession, JpegWithStrayBytesBeforeAMarkerOpens) {
    StartUp();
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(qRgb(10, 200, 30));
    QByteArray jpeg = support::Encoded(photo, "jpeg");
    // The end marker is the last two bytes, so inserting at size - 2 puts the zeros after the
    // coded pixels.
    jpeg.insert(jpeg.size() - 2, QByteArray(64, '\0')); // before the end marker
    Open(WriteFile(QStringLiteral("camera.jpg"), jpeg));

    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    // Checked without a message first: the chooser must be loaded before its box is read.
    ASSERT_TRUE(forms::IsLoaded<frmHearthify>());
    const QRgb middle = Square(forms::Instance<frmHearthify>().picStretch.hDC()).pixel(16, 16);
    // JPEG does not keep colours exactly, so each channel may be off by 8. The pixel is taken from
    // the middle of the box, away from the edges.
    EXPECT_NEAR(qGreen(middle), 200, 8);
    EXPECT_NEAR(qRed(middle), 10, 8);
    EXPECT_FALSE(MainForm().Enabled());
}

} // namespace
