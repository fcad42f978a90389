// The grid's marks, T and H: each cell's code drawn in black or white over
// its colour, the drawing colour's cells highlighted and the others pale;
// only inside the cells of the grid, never on its lines or in the preview;
// both toggles in the Tools area, and editing with them on.
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "chart/chart.h"
#include "designer/main/grid_marks.h"
#include "designer/state/edit_state.h"
#include "designer/state/modGlobals.h"
#include "palettes/palettes.h"
#include "patterns/grid_view.h"
#include "tests/support/open_session.h"

namespace {

using modGlobals::CurPattern;

constexpr COLORREF kLightGreen = 0x0080FF80;
// The row below the tools: imgCodes and imgHighlight, 32 x 32 pixels each.
constexpr QPoint kCodesAt{12, 342};
constexpr QPoint kHighlightAt{52, 342};

// Every code in every column, a row's codes shifted from the row above; a
// space here and there, which is no colour.
QString Mixed() {
    static const char codes[] = "123456789ABCDEF ";
    QString image;
    for (int i = 0; i < 1024; ++i) image += QLatin1Char(codes[(i % 32 + 3 * (i / 32)) % 16]);
    return image;
}

int Red(COLORREF c) {
    return c & 0xFF;
}
int Green(COLORREF c) {
    return (c >> 8) & 0xFF;
}
int Blue(COLORREF c) {
    return (c >> 16) & 0xFF;
}

// Whether `c` lies between `a` and `b` in every channel.
bool Between(COLORREF c, COLORREF a, COLORREF b) {
    const auto within = [](int v, int x, int y) {
        return v >= std::min(x, y) && v <= std::max(x, y);
    };
    return within(Red(c), Red(a), Red(b)) && within(Green(c), Green(a), Green(b)) &&
           within(Blue(c), Blue(a), Blue(b));
}

COLORREF FromRgb(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
uint32_t ToRgb(COLORREF c) {
    return (Red(c) << 16) | (Green(c) << 8) | Blue(c);
}

class GridMarks : public OpenSession {
  protected:
    frmMain& Start(const QString& image, int16_t palette) {
        frmMain& form = StartActive();
        CurPattern.Image = image;
        CurPattern.Palette = palette;
        form.ChangePalette(palette);
        return form;
    }

    // The pixels inside cell (c, r) of the grid, row by row.
    static std::vector<COLORREF> Inside(const QImage& shown, int c, int r) {
        std::vector<COLORREF> pixels;
        const patterns::CellSpan across = patterns::GridCellSpan(c),
                                 down = patterns::GridCellSpan(r);
        for (int y = down.first; y <= down.last; ++y)
            for (int x = across.first; x <= across.last; ++x)
                pixels.push_back(At(shown, kGridAt.x() + x, kGridAt.y() + y));
        return pixels;
    }

    // Whether the pixels of the grid's lines and of the preview are the same
    // in both pictures.
    static bool LinesAndPreviewAlike(const QImage& a, const QImage& b) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (At(a, kPreviewAt.x() + x, kPreviewAt.y() + y) !=
                    At(b, kPreviewAt.x() + x, kPreviewAt.y() + y))
                    return false;
        const auto onLine = [](int p) { return p % 10 == 0 || p == 159 || p == 161; };
        for (int y = 0; y <= 320; ++y)
            for (int x = 0; x <= 320; ++x)
                if ((onLine(x) || onLine(y)) && At(a, kGridAt.x() + x, kGridAt.y() + y) !=
                                                    At(b, kGridAt.x() + x, kGridAt.y() + y))
                    return false;
        return true;
    }

    // The grid, without the Tools area, which shows the drawing colour.
    static QImage GridOf(const QImage& shown) {
        return shown.copy(kGridAt.x(), kGridAt.y(), patterns::kGridPixels, patterns::kGridPixels);
    }

    // A Tools area control framed in light green.
    bool Framed(QPoint control) {
        return At(Grab(), control.x() - 2, control.y() + 16) == kLightGreen;
    }
};

TEST_F(GridMarks, CodesAreDrawnInEachColourCellInBlackOrWhiteAndGoAgainAtTheSecondPress) {
    for (const int16_t palette : {1, 15}) {
        SCOPED_TRACE(palette);
        Start(Mixed(), palette);
        const QImage plain = Grab();
        Press(Qt::Key_T);
        ASSERT_TRUE(modGlobals::ShowCodes);
        const QImage marked = Grab();
        EXPECT_TRUE(LinesAndPreviewAlike(plain, marked));

        // Each code's glyph, as the cells of columns and rows away from the
        // middle line show it (there the line takes a column of the cell).
        std::map<QChar, std::vector<bool>> glyphs;
        const QString image = Mixed();
        for (int i = 0; i < 1024; ++i) {
            const int c = i % 32, r = i / 32;
            const std::vector<COLORREF> before = Inside(plain, c, r), after = Inside(marked, c, r);
            if (palettes::ColourOf(image[i].toLatin1()) == 0) {
                ASSERT_EQ(after, before) << "the space at cell " << i << " is marked";
                continue;
            }
            const COLORREF ground = before[0];
            const COLORREF ink = FromRgb(chart::CodeInk(QColor::fromRgb(ToRgb(ground))).rgb());
            std::vector<bool> glyph;
            int inked = 0, changed = 0;
            for (const COLORREF pixel : after) {
                ASSERT_TRUE(Between(pixel, ground, ink)) << "cell " << i;
                glyph.push_back(pixel != ground);
                inked += pixel == ink;
                changed += pixel != ground;
            }
            ASSERT_TRUE(inked >= 1 && changed >= 8) << "cell " << i << " shows no code";
            if (c == 15 || c == 16 || r == 15 || r == 16) continue;
            const auto [known, added] = glyphs.emplace(image[i], glyph);
            ASSERT_EQ(known->second, glyph) << "code " << image[i].toLatin1() << " at cell " << i;
        }
        // Fifteen glyphs, no two alike.
        ASSERT_EQ(glyphs.size(), 15u);
        std::set<std::vector<bool>> distinct;
        for (const auto& [code, glyph] : glyphs) distinct.insert(glyph);
        EXPECT_EQ(distinct.size(), 15u);

        Press(Qt::Key_T);
        EXPECT_EQ(Grab(), plain);
    }
}

TEST_F(GridMarks, HighlightKeepsTheDrawingColoursCellsAndPalesTheOthersFollowingTheColour) {
    Start(Mixed(), 4);
    const QImage plain = Grab();
    const QString image = Mixed();
    Press(Qt::Key_H);
    for (const QChar code : {u'3', u'C'}) {
        SCOPED_TRACE(code.toLatin1());
        Press(code == u'3' ? Qt::Key_3 : Qt::Key_C);
        const QImage marked = Grab();
        EXPECT_TRUE(LinesAndPreviewAlike(plain, marked));
        for (int i = 0; i < 1024; ++i) {
            const int c = i % 32, r = i / 32;
            const std::vector<COLORREF> before = Inside(plain, c, r), after = Inside(marked, c, r);
            if (image[i] == code) {
                ASSERT_EQ(after, before) << "cell " << i;
                continue;
            }
            // Pale: lighter, halfway to white or more, the same all over.
            const COLORREF pale = after[0];
            for (const COLORREF pixel : after) ASSERT_EQ(pixel, pale) << "cell " << i;
            const COLORREF colour = before[0];
            ASSERT_EQ(pale, FromRgb(gridmarks::Pale(ToRgb(colour)))) << "cell " << i;
            for (const auto channel : {Red, Green, Blue})
                ASSERT_GE(2 * channel(pale), 255 + channel(colour)) << "cell " << i;
        }
    }
    Press(Qt::Key_H);
    EXPECT_EQ(GridOf(Grab()), GridOf(plain));
}

TEST_F(GridMarks, EditingWorksWithBothOnAndEveryChangeIsMarked) {
    frmMain& form = Start(QString(1024, u'2'), 1);
    Press(Qt::Key_T);
    Press(Qt::Key_H);
    Press(Qt::Key_4);
    const auto inside = [&](int c, int r) { return Inside(Grab(), c, r); };
    const std::vector<COLORREF> paleTwo = inside(3, 3);

    // A click paints colour 4: the preview shows it as it is, the grid its
    // code over it, unpaled.
    ClickAt(kGridAt + QPoint(10 * 20 + 5, 10 * 7 + 5));
    EXPECT_EQ(CurPattern.Image.Value()[32 * 7 + 20], u'4');
    const QImage shown = Grab();
    const COLORREF four = palettes::PaletteColour(1, 4);
    EXPECT_EQ(At(shown, kPreviewAt.x() + 20, kPreviewAt.y() + 7), four);
    const std::vector<COLORREF> painted = Inside(shown, 20, 7);
    EXPECT_EQ(painted[0], four);
    EXPECT_NE(std::count(painted.begin(), painted.end(), four), std::ptrdiff_t(painted.size()));

    // Undone, and the colour changed: each ends in a marked grid.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(inside(20, 7), paleTwo);
    Press(Qt::Key_2);
    EXPECT_NE(inside(3, 3), paleTwo);
    EXPECT_EQ(inside(3, 3)[0], palettes::PaletteColour(1, 2));
    EXPECT_EQ(form.ActiveControl(), &form.picEdit);
}

TEST_F(GridMarks, BothAreToggledInTheToolsAreaAndByKeysButNotInTheNameBox) {
    frmMain& form = Start(Mixed(), 1);
    EXPECT_FALSE(modGlobals::ShowCodes);
    EXPECT_FALSE(modGlobals::Highlight);
    EXPECT_FALSE(Framed(kCodesAt));
    EXPECT_FALSE(Framed(kHighlightAt));
    EXPECT_EQ(form.imgCodes.ToolTipText(), QStringLiteral("Codes (T)"));
    EXPECT_EQ(form.imgHighlight.ToolTipText(), QStringLiteral("Highlight (H)"));
    const QImage plain = Grab();
    const QString caption = form.Caption();

    ClickAt(kCodesAt + QPoint(16, 16));
    EXPECT_TRUE(modGlobals::ShowCodes);
    EXPECT_TRUE(Framed(kCodesAt));
    EXPECT_FALSE(Framed(kHighlightAt));
    Press(Qt::Key_H);
    EXPECT_TRUE(Framed(kHighlightAt));
    ClickAt(kHighlightAt + QPoint(16, 16));
    Press(Qt::Key_T);
    EXPECT_FALSE(modGlobals::ShowCodes || modGlobals::Highlight);
    EXPECT_EQ(Grab(), plain);

    // The marks change neither the pattern nor its caption.
    EXPECT_EQ(CurPattern.Image.Value(), Mixed());
    EXPECT_EQ(form.Caption(), caption);

    // In the name box the letters are typed.
    FocusNameBox();
    Press(Qt::Key_T);
    Press(Qt::Key_H);
    EXPECT_EQ(form.txtName.Text(), QStringLiteral("th"));
    EXPECT_FALSE(modGlobals::ShowCodes || modGlobals::Highlight);
}

} // namespace
