// The editing grid, driven as a user drives it: the drawing colour from the
// swatches and the keys, pencil clicks and drags, fills, the picker, the
// mirrors, undo and redo through every kind of step, a new pattern, the
// grid's tooltip, the keys in and out of the name box, and cells that hold
// no colour code. Every check of the pattern reads both views' pixels
// against the palette table.
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "designer/state/current_file.h"
#include "designer/state/edit_state.h"
#include "designer/state/modGlobals.h"
#include "palettes/palettes.h"
#include "patterns/pattern_text.h"
#include "tests/support/open_session.h"

namespace {

using modEdit::kMirrorAcross;
using modEdit::kMirrorDown;
using modEdit::kMirrorNone;
using modGlobals::CurPattern;
using modGlobals::Tool;

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kLightGreen = 0x0080FF80;

// The Tools area's controls (32 x 32 pixels each), by their top-left corners.
constexpr QPoint kPencilAt{12, 222};
constexpr QPoint kFillAt{52, 222};
constexpr QPoint kPickerAt{12, 262};
constexpr QPoint kColourAt{52, 262};
constexpr QPoint kMirrorAcrossAt{12, 302};
constexpr QPoint kMirrorDownAt{52, 302};
constexpr QPoint kMiddle{16, 16};

// shpPalette(k): 51 x 21 pixels at (460, 48 + 22 k).
QPoint SwatchCentre(int k) {
    return {485, 58 + 22 * k};
}

// A pixel of the grid, counted from its top-left corner.
QPoint GridPixel(int x, int y) {
    return kGridAt + QPoint(x, y);
}

QPoint CellCentre(int c, int r) {
    return GridPixel(10 * c + 5, 10 * r + 5);
}

using Cells = std::vector<std::pair<int, int>>;

QString Blank() {
    return QString(1024, u'F');
}

QString Painted(QString image, const Cells& cells, QChar code) {
    for (const auto& [c, r] : cells) image[32 * r + c] = code;
    return image;
}

Cells Row(int r, int from = 0, int to = 31) {
    Cells cells;
    for (int c = from; c <= to; ++c) cells.emplace_back(c, r);
    return cells;
}

Cells Column(int c) {
    Cells cells;
    for (int r = 0; r < 32; ++r) cells.emplace_back(c, r);
    return cells;
}

Cells operator+(Cells a, const Cells& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Pointer positions from `from` on in steps of `step` for as long as they
// stay within the grid, then `to`.
std::vector<QPoint> Path(QPoint from, QPoint step, QPoint to) {
    std::vector<QPoint> path;
    for (QPoint p = from; p.x() >= 0 && p.x() <= 320 && p.y() >= 0 && p.y() <= 320; p += step)
        path.push_back(p);
    path.push_back(to);
    return path;
}

// A test's name from a case's title: its letters and digits.
std::string NameOf(const char* title) {
    std::string name;
    for (const char* c = title; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

class Editing : public OpenSession {
  protected:
    // The window, active, showing `image` in `palette`.
    frmMain& Start(const QString& image = Blank(), int16_t palette = 1) {
        frmMain& form = StartActive();
        CurPattern.Image = image;
        CurPattern.Palette = palette;
        form.ChangePalette(palette);
        return form;
    }

    void ClickCell(int c, int r, Qt::MouseButton button = Qt::LeftButton) {
        ClickAt(CellCentre(c, r), button);
    }

    // A press at the first point of the grid, the pointer moved to each of
    // the others with the left button held, and a release at the last.
    void Drag(const std::vector<QPoint>& path) {
        frmMain& form = MainForm();
        QTest::mousePress(&form, Qt::LeftButton, {}, GridPixel(path.front().x(), path.front().y()));
        for (const QPoint& p : path) QTest::mouseMove(&form, GridPixel(p.x(), p.y()));
        QTest::mouseRelease(&form, Qt::LeftButton, {}, GridPixel(path.back().x(), path.back().y()));
    }

    // CurPattern holds `image` and `palette`, and both views show them, cell
    // by cell: the colour from the palette table, white for a code that is
    // no colour.
    testing::AssertionResult Shows(const QString& image, int16_t palette) {
        if (CurPattern.Image.Value() != image)
            return testing::AssertionFailure() << "the codes are\n"
                                               << CurPattern.Image.Value().toStdString();
        if (CurPattern.Palette != palette)
            return testing::AssertionFailure() << "the palette is " << CurPattern.Palette;
        const QImage shown = Grab();
        for (int i = 0; i < 1024; ++i) {
            const int c = i % 32, r = i / 32;
            const int colour = palettes::ColourOf(image[i].toLatin1());
            const COLORREF expected = colour ? palettes::PaletteColour(palette, colour) : kWhite;
            const COLORREF preview = At(shown, kPreviewAt.x() + c, kPreviewAt.y() + r);
            const COLORREF grid = At(shown, CellCentre(c, r).x(), CellCentre(c, r).y());
            if (preview != expected || grid != expected)
                return testing::AssertionFailure()
                       << "cell (" << c << ", " << r << "): preview " << std::hex << preview
                       << ", grid " << grid << ", not " << expected;
        }
        return testing::AssertionSuccess();
    }

    // A Tools area control is shown chosen: framed in light green.
    bool Framed(QPoint control) {
        return At(Grab(), control.x() - 2, control.y() + 16) == kLightGreen;
    }

    // The drawing colour as the Tools area shows it.
    COLORREF ColourShown() {
        return At(Grab(), kColourAt.x() + kMiddle.x(), kColourAt.y() + kMiddle.y());
    }

    static QString Caption() { return MainForm().Caption(); }
};

// ---- The drawing colour and the pencil -----------------------------------

struct PaintCase {
    int16_t palette;
    int swatch;   // 0 to 14
    QPoint pixel; // of the grid
    int col, row; // the cell under it
    friend void PrintTo(const PaintCase& p, std::ostream* out) {
        *out << "palette " << p.palette << ", swatch " << p.swatch << ", pixel " << p.pixel.x()
             << ", " << p.pixel.y();
    }
};

class SwatchThenClick : public Editing, public testing::WithParamInterface<PaintCase> {};

TEST_P(SwatchThenClick, PaintsTheCellUnderThePointerInBothViews) {
    const PaintCase& row = GetParam();
    frmMain& form = Start(Blank(), row.palette);
    // A click on a swatch takes the focus from the name box.
    FocusNameBox();
    ClickAt(SwatchCentre(row.swatch));
    EXPECT_EQ(form.ActiveControl(), &form.picEdit);
    const auto colour = static_cast<int16_t>(row.swatch + 1);
    EXPECT_EQ(modGlobals::DrawColour, colour);
    EXPECT_EQ(ColourShown(), palettes::PaletteColour(row.palette, colour));

    ClickAt(GridPixel(row.pixel.x(), row.pixel.y()));
    EXPECT_TRUE(
        Shows(Painted(Blank(), {{row.col, row.row}}, palettes::ColourCode(colour)), row.palette));
    EXPECT_EQ(Caption(), QStringLiteral("*Untitled - Quiltmark"));
    // The swatches look as they did.
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(form.shpPalette(k).FillColor(), palettes::PaletteColour(row.palette, k + 1));
}

// A pixel on a grid line belongs to the cell right of it or below it; the
// last line, 320, to cell 31; the middle lines are 159 to 161.
INSTANTIATE_TEST_SUITE_P(
    Cells, SwatchThenClick,
    testing::Values(PaintCase{1, 0, {0, 0}, 0, 0}, PaintCase{1, 4, {10, 3}, 1, 0},
                    PaintCase{7, 9, {9, 19}, 0, 1}, PaintCase{12, 13, {320, 320}, 31, 31},
                    PaintCase{16, 2, {159, 161}, 15, 16}, PaintCase{3, 6, {160, 160}, 16, 16},
                    PaintCase{5, 11, {319, 20}, 31, 2}));

TEST_F(Editing, AClickOnTheGridTakesTheFocusFromTheNameBoxAndPaints) {
    frmMain& form = Start();
    FocusNameBox();
    ClickCell(3, 3);
    EXPECT_EQ(form.ActiveControl(), &form.picEdit);
    EXPECT_TRUE(Shows(Painted(Blank(), {{3, 3}}, u'1'), 1));
    // The keys are the window's again.
    Press(Qt::Key_5);
    EXPECT_EQ(modGlobals::DrawColour, 5);
    EXPECT_EQ(form.txtName.Text(), QString());
}

struct DragCase {
    const char* title;
    unsigned mirrors;
    std::vector<QPoint> path; // pixels of the grid
    Cells painted;
    friend void PrintTo(const DragCase& d, std::ostream* out) { *out << d.title; }
};

class Drags : public Editing, public testing::WithParamInterface<DragCase> {};

TEST_P(Drags, PaintEveryCellOnThePathAsOneStep) {
    const DragCase& row = GetParam();
    Start(Blank(), 4);
    ClickAt(SwatchCentre(3));
    if (row.mirrors & kMirrorAcross) ClickAt(kMirrorAcrossAt + kMiddle);
    if (row.mirrors & kMirrorDown) ClickAt(kMirrorDownAt + kMiddle);
    EXPECT_EQ(modGlobals::Mirrors, row.mirrors);
    EXPECT_EQ(Framed(kMirrorAcrossAt), bool(row.mirrors & kMirrorAcross));
    EXPECT_EQ(Framed(kMirrorDownAt), bool(row.mirrors & kMirrorDown));

    Drag(row.path);
    const QString stroke = Painted(Blank(), row.painted, u'4');
    EXPECT_TRUE(Shows(stroke, 4));
    // Press to release, one step.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(Blank(), 4));
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Shows(stroke, 4));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Drags,
    testing::Values(
        // Moves of 45 pixels, four or five cells each: no gap.
        DragCase{"a row", kMirrorNone, Path({5, 125}, {45, 0}, {320, 125}), Row(12)},
        DragCase{"a diagonal",
                 kMirrorNone,
                 Path({5, 5}, {60, 60}, {315, 315}),
                 {{0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {7, 7},
                  {8, 8},   {9, 9},   {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15},
                  {16, 16}, {17, 17}, {18, 18}, {19, 19}, {20, 20}, {21, 21}, {22, 22}, {23, 23},
                  {24, 24}, {25, 25}, {26, 26}, {27, 27}, {28, 28}, {29, 29}, {30, 30}, {31, 31}}},
        DragCase{"the last line, down", kMirrorNone, Path({320, 0}, {0, 50}, {320, 320}),
                 Column(31)},
        // Outside nothing is painted; back in, the stroke goes on from there.
        DragCase{"out above the grid and back",
                 kMirrorNone,
                 {{25, 55}, {25, -30}, {205, -30}, {205, 55}, {245, 55}},
                 Cells{{2, 5}} + Row(5, 20, 24)},
        DragCase{"out past the right and back",
                 kMirrorNone,
                 {{305, 5}, {400, 5}, {400, 205}, {305, 205}},
                 {{30, 0}, {30, 20}}},
        DragCase{"released outside", kMirrorNone, {{5, 5}, {100, 5}, {100, -40}}, Row(0, 0, 10)},
        DragCase{"mirrored across", kMirrorAcross, Path({5, 35}, {45, 0}, {150, 35}), Row(3)},
        DragCase{"mirrored down", kMirrorDown, Path({5, 35}, {45, 0}, {315, 35}), Row(3) + Row(28)},
        DragCase{"both mirrors",
                 kMirrorAcross | kMirrorDown,
                 {{15, 15}, {35, 15}},
                 Row(1, 1, 3) + Row(1, 28, 30) + Row(30, 1, 3) + Row(30, 28, 30)}),
    [](const auto& info) { return NameOf(info.param.title); });

// ---- Fill -----------------------------------------------------------------

// Walls of colour 2 along column 10 and row 10, which part the grid into
// four areas of colour 15.
QString Walls() {
    return Painted(Blank(), Column(10) + Row(10), u'2');
}

Cells Area(int fromCol, int toCol, int fromRow, int toRow) {
    Cells cells;
    for (int r = fromRow; r <= toRow; ++r)
        for (int c = fromCol; c <= toCol; ++c) cells.emplace_back(c, r);
    return cells;
}

const Cells kTopLeft = Area(0, 9, 0, 9), kTopRight = Area(11, 31, 0, 9),
            kBottomLeft = Area(0, 9, 11, 31), kBottomRight = Area(11, 31, 11, 31);

struct FillCase {
    const char* title;
    unsigned mirrors;
    int col, row;
    Cells filled;
    friend void PrintTo(const FillCase& f, std::ostream* out) { *out << f.title; }
};

class Fills : public Editing, public testing::WithParamInterface<FillCase> {};

TEST_P(Fills, FillTheFourConnectedAreaAndTheMirroredOnesAsOneStep) {
    const FillCase& row = GetParam();
    Start(Walls(), 9);
    ClickAt(kFillAt + kMiddle);
    EXPECT_EQ(modGlobals::CurTool, Tool::Fill);
    EXPECT_TRUE(Framed(kFillAt));
    EXPECT_FALSE(Framed(kPencilAt));
    Press(Qt::Key_6);
    if (row.mirrors & kMirrorAcross) Press(Qt::Key_M);
    if (row.mirrors & kMirrorDown) Press(Qt::Key_N);

    ClickCell(row.col, row.row);
    const QString filled = Painted(Walls(), row.filled, u'6');
    EXPECT_TRUE(Shows(filled, 9));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(Walls(), 9));
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Shows(filled, 9));
}

INSTANTIATE_TEST_SUITE_P(
    Areas, Fills,
    testing::Values(FillCase{"one area", kMirrorNone, 3, 3, kTopLeft},
                    FillCase{"the walls", kMirrorNone, 10, 25, Column(10) + Row(10)},
                    FillCase{"across", kMirrorAcross, 3, 3, kTopLeft + kTopRight},
                    FillCase{"down", kMirrorDown, 3, 3, kTopLeft + kBottomLeft},
                    FillCase{"both", kMirrorAcross | kMirrorDown, 3, 3,
                             kTopLeft + kTopRight + kBottomLeft + kBottomRight},
                    // The mirrored cell lies in the same area: filled once.
                    FillCase{"down, within one area", kMirrorDown, 20, 12, kBottomRight}),
    [](const auto& info) { return NameOf(info.param.title); });

TEST_F(Editing, AFillThatChangesNothingIsNoStep) {
    Start(Walls(), 1);
    Press(Qt::Key_G);
    Press(Qt::Key_2);
    ClickCell(10, 10);
    EXPECT_TRUE(Shows(Walls(), 1));
    EXPECT_FALSE(modGlobals::PatternHistory.CanUndo());
}

// ---- The picker -------------------------------------------------------------

// Each cell (c, r) holds code (c + 2 r) mod 15 + 1.
QString Stripes() {
    QString image;
    for (int i = 0; i < 1024; ++i)
        image += QLatin1Char(palettes::ColourCode((i % 32 + 2 * (i / 32)) % 15 + 1));
    return image;
}

std::string ToolName(const testing::TestParamInfo<Tool>& info) {
    return info.param == Tool::Pencil ? "Pencil" : info.param == Tool::Fill ? "Fill" : "Picker";
}

class Picking : public Editing, public testing::WithParamInterface<Tool> {
  protected:
    void Choose(Tool tool) {
        const QPoint at = tool == Tool::Pencil ? kPencilAt
                          : tool == Tool::Fill ? kFillAt
                                               : kPickerAt;
        ClickAt(at + kMiddle);
        ASSERT_EQ(modGlobals::CurTool, tool);
    }
};

TEST_P(Picking, ARightClickPicksWithAnyTool) {
    Start(Stripes(), 6);
    Choose(GetParam());
    ClickCell(4, 2, Qt::RightButton); // code 9
    EXPECT_EQ(modGlobals::DrawColour, 9);
    EXPECT_EQ(ColourShown(), palettes::PaletteColour(6, 9));
    EXPECT_EQ(modGlobals::CurTool, GetParam());
    EXPECT_TRUE(Shows(Stripes(), 6));
    EXPECT_FALSE(modGlobals::PatternHistory.CanUndo());
}

INSTANTIATE_TEST_SUITE_P(Tools, Picking, testing::Values(Tool::Pencil, Tool::Fill, Tool::Picker),
                         ToolName);

class PickerTool : public Picking {};

TEST_P(PickerTool, PicksThenGivesBackTheToolBefore) {
    const Tool before = GetParam();
    Start(Stripes(), 6);
    Choose(before);
    Choose(Tool::Picker);
    EXPECT_TRUE(Framed(kPickerAt));
    ClickCell(20, 7); // code (20 + 14) mod 15 + 1 = 5
    EXPECT_EQ(modGlobals::DrawColour, 5);
    EXPECT_EQ(ColourShown(), palettes::PaletteColour(6, 5));
    EXPECT_EQ(modGlobals::CurTool, before);
    EXPECT_TRUE(Framed(before == Tool::Pencil ? kPencilAt : kFillAt));
    EXPECT_FALSE(Framed(kPickerAt));
    EXPECT_TRUE(Shows(Stripes(), 6));
    EXPECT_FALSE(modGlobals::PatternHistory.CanUndo());
    // The tool given back paints with the colour picked.
    ClickCell(0, 0);
    EXPECT_EQ(CurPattern.Image.Value()[0], u'5');
}

INSTANTIATE_TEST_SUITE_P(Tools, PickerTool, testing::Values(Tool::Pencil, Tool::Fill), ToolName);

// ---- Cells without a colour code ------------------------------------------

// short-image.qmp holds 1000 codes: the last 24 cells, (8, 31) to (31, 31),
// hold spaces.
TEST_F(Editing, ACellThatHoldsASpaceIsPaintedOverFillsAsItsOwnCodeAndPicksNothing) {
    StartActive();
    Open(CopyPatternFixture(QStringLiteral("short-image.qmp")));
    const QString opened = CurPattern.Image.Value();
    ASSERT_EQ(opened.mid(1000), QString(24, u' '));
    EXPECT_TRUE(Shows(opened, 1)); // white where a space is

    // Picks nothing, by a right click or with the picker.
    ClickCell(20, 31, Qt::RightButton);
    EXPECT_EQ(modGlobals::DrawColour, 1);
    Press(Qt::Key_I);
    ClickCell(20, 31);
    EXPECT_EQ(modGlobals::DrawColour, 1);
    EXPECT_EQ(modGlobals::CurTool, Tool::Pencil);

    // A fill takes the spaces only.
    Press(Qt::Key_3);
    Press(Qt::Key_G);
    ClickCell(20, 31);
    EXPECT_TRUE(Shows(Painted(opened, Row(31, 8, 31), u'3'), 1));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(opened, 1));
    EXPECT_EQ(Caption(), QStringLiteral("short-image.qmp - Quiltmark"));

    // The pencil paints over a space.
    Press(Qt::Key_P);
    ClickCell(9, 31);
    EXPECT_TRUE(Shows(Painted(opened, {{9, 31}}, u'3'), 1));
}

// ---- The keys ---------------------------------------------------------------

struct KeyCase {
    const char* title;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Tool toolBefore;
    int16_t paletteBefore;
    // After the key, outside the name box; in it, nothing changes but the
    // box's text, which gets `typed`.
    int16_t colour;
    Tool tool;
    unsigned mirrors;
    int16_t palette;
    const char* typed;
    friend void PrintTo(const KeyCase& k, std::ostream* out) { *out << k.title; }
};

class Keys : public Editing, public testing::WithParamInterface<std::tuple<KeyCase, bool>> {};

TEST_P(Keys, WorkOutsideTheNameBoxOnly) {
    const auto& [row, inNameBox] = GetParam();
    frmMain& form = Start(Stripes(), row.paletteBefore);
    form.ChooseTool(row.toolBefore);
    if (inNameBox) FocusNameBox();
    Press(row.key, row.modifiers);

    const bool acts = !inNameBox;
    EXPECT_EQ(modGlobals::DrawColour, acts ? row.colour : 1);
    EXPECT_EQ(modGlobals::CurTool, acts ? row.tool : row.toolBefore);
    EXPECT_EQ(modGlobals::Mirrors, acts ? row.mirrors : kMirrorNone);
    const int16_t palette = acts ? row.palette : row.paletteBefore;
    EXPECT_EQ(form.lblPal.Caption(), QString::number(palette));
    EXPECT_EQ(form.shpPalette(0).FillColor(), palettes::PaletteColour(palette, 1));
    EXPECT_TRUE(Shows(Stripes(), palette));
    EXPECT_EQ(form.txtName.Text(), inNameBox ? QLatin1String(row.typed) : QString());
    EXPECT_EQ(form.ActiveControl(),
              inNameBox ? static_cast<forms::Control*>(&form.txtName) : &form.picEdit);
    // What is chosen is shown.
    const Tool tool = modGlobals::CurTool;
    EXPECT_EQ(Framed(kPencilAt), tool == Tool::Pencil);
    EXPECT_EQ(Framed(kFillAt), tool == Tool::Fill);
    EXPECT_EQ(Framed(kPickerAt), tool == Tool::Picker);
    EXPECT_EQ(Framed(kMirrorAcrossAt), bool(modGlobals::Mirrors & kMirrorAcross));
    EXPECT_EQ(Framed(kMirrorDownAt), bool(modGlobals::Mirrors & kMirrorDown));
    EXPECT_EQ(ColourShown(), palettes::PaletteColour(palette, modGlobals::DrawColour));
}

constexpr Qt::KeyboardModifiers kNone{};
constexpr auto P = Tool::Pencil, G = Tool::Fill, I = Tool::Picker;

const KeyCase kKeyCases[] = {
    // title, key, modifiers, tool and palette before; colour, tool,
    // mirrors and palette after; what the name box gets
    KeyCase{"7", Qt::Key_7, kNone, P, 8, 7, P, 0, 8, "7"},
    KeyCase{"9", Qt::Key_9, kNone, P, 8, 9, P, 0, 8, "9"},
    KeyCase{"A", Qt::Key_A, kNone, P, 8, 10, P, 0, 8, "a"},
    KeyCase{"F", Qt::Key_F, kNone, P, 8, 15, P, 0, 8, "f"},
    KeyCase{"0 no colour", Qt::Key_0, kNone, P, 8, 1, P, 0, 8, "0"},
    KeyCase{"keypad 5", Qt::Key_5, Qt::KeypadModifier, P, 8, 1, P, 0, 8, "5"},
    // (QTest's text for a letter is lower case, with Shift too.)
    KeyCase{"Shift A", Qt::Key_A, Qt::ShiftModifier, P, 8, 10, P, 0, 8, "a"},
    KeyCase{"Ctrl 4", Qt::Key_4, Qt::ControlModifier, P, 8, 1, P, 0, 8, ""},
    KeyCase{"Alt 4", Qt::Key_4, Qt::AltModifier, P, 8, 1, P, 0, 8, "4"},
    KeyCase{"P", Qt::Key_P, kNone, G, 8, 1, P, 0, 8, "p"},
    KeyCase{"G", Qt::Key_G, kNone, P, 8, 1, G, 0, 8, "g"},
    KeyCase{"I", Qt::Key_I, kNone, G, 8, 1, I, 0, 8, "i"},
    KeyCase{"Alt G", Qt::Key_G, Qt::AltModifier, P, 8, 1, P, 0, 8, "g"},
    KeyCase{"M", Qt::Key_M, kNone, P, 8, 1, P, kMirrorAcross, 8, "m"},
    KeyCase{"N", Qt::Key_N, kNone, P, 8, 1, P, kMirrorDown, 8, "n"},
    KeyCase{"Left", Qt::Key_Left, kNone, P, 8, 1, P, 0, 7, ""},
    KeyCase{"Right", Qt::Key_Right, kNone, P, 8, 1, P, 0, 9, ""},
    KeyCase{"Page Up", Qt::Key_PageUp, kNone, P, 8, 1, P, 0, 7, ""},
    KeyCase{"Page Down", Qt::Key_PageDown, kNone, P, 8, 1, P, 0, 9, ""},
    KeyCase{"Left at 1", Qt::Key_Left, kNone, P, 1, 1, P, 0, 1, ""},
    KeyCase{"Page Up at 1", Qt::Key_PageUp, kNone, P, 1, 1, P, 0, 1, ""},
    KeyCase{"Right at 16", Qt::Key_Right, kNone, P, 16, 1, P, 0, 16, ""},
    KeyCase{"Page Down at 16", Qt::Key_PageDown, kNone, P, 16, 1, P, 0, 16, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, Keys,
                         testing::Combine(testing::ValuesIn(kKeyCases), testing::Bool()),
                         [](const auto& info) {
                             return NameOf(std::get<0>(info.param).title) +
                                    (std::get<1>(info.param) ? "_InTheNameBox" : "");
                         });

TEST_F(Editing, MirrorKeysToggle) {
    Start();
    Press(Qt::Key_M);
    Press(Qt::Key_N);
    EXPECT_EQ(modGlobals::Mirrors, kMirrorAcross | kMirrorDown);
    Press(Qt::Key_M);
    EXPECT_EQ(modGlobals::Mirrors, kMirrorDown);
    ClickAt(kMirrorDownAt + kMiddle);
    EXPECT_EQ(modGlobals::Mirrors, kMirrorNone);
    EXPECT_FALSE(Framed(kMirrorDownAt));
}

// ---- Undo and redo ------------------------------------------------------------

TEST_F(Editing, UndoAndRedoWalkStrokesAFillAPaletteStepAnOpenAndAnImport) {
    Start();
    // Each state the steps leave, the start's first.
    std::vector<modEdit::PatternState> states{modGlobals::PatternNow()};
    const auto step = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_NE(modGlobals::PatternNow(), states.back());
        states.push_back(modGlobals::PatternNow());
    };
    ClickAt(SwatchCentre(2));
    ClickCell(1, 1);
    step("a click");
    Drag(Path({5, 55}, {45, 0}, {315, 55}));
    step("a drag");
    Press(Qt::Key_G);
    ClickAt(SwatchCentre(5));
    ClickCell(20, 20);
    step("a fill");
    Press(Qt::Key_Right);
    step("a palette step");
    const QString heart = CopyPatternFixture(QStringLiteral("heart.qmp"));
    answers = {forms::Answer::Discard};
    Open(heart);
    step("an open");
    EXPECT_EQ(Caption(), QStringLiteral("heart.qmp - Quiltmark"));
    Press(Qt::Key_P);
    ClickCell(16, 12);
    step("a click on the opened pattern");
    EXPECT_EQ(Caption(), QStringLiteral("*heart.qmp - Quiltmark"));

    // Back to the pattern as it was opened: unchanged again.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Caption(), QStringLiteral("heart.qmp - Quiltmark"));
    EXPECT_FALSE(modGlobals::PatternChanged());
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Caption(), QStringLiteral("*heart.qmp - Quiltmark"));

    answers = {forms::Answer::Discard};
    Import();
    step("an import");
    EXPECT_TRUE(messages.isEmpty());
    // The chooser gone, the window is the active one again, as a window
    // manager makes it.
    MainForm().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&MainForm()));

    // Back to the start, one step at a time, each shown in both views and
    // on the palette bar; then no further.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        SCOPED_TRACE(i);
        Press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(Shows(states[i].Image, states[i].Palette));
        EXPECT_EQ(MainForm().lblPal.Caption(), QString::number(states[i].Palette));
    }
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(states[0].Image, 1));

    // Forward to the end with either redo key; then no further.
    for (std::size_t i = 1; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        if (i % 2)
            Press(Qt::Key_Y, Qt::ControlModifier);
        else
            Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(Shows(states[i].Image, states[i].Palette));
    }
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Shows(states.back().Image, states.back().Palette));

    // A save keeps the history; undoing the import brings back the opened
    // file's pattern, and a redo back to the state saved is unchanged.
    nextSave = forms::CommonDialog::Choice{folder.filePath(QStringLiteral("imported.qmp"))};
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Caption(), QStringLiteral("imported.qmp - Quiltmark"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Caption(), QStringLiteral("*heart.qmp - Quiltmark"));
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Caption(), QStringLiteral("imported.qmp - Quiltmark"));

    // A new step after an undo leaves nothing to redo.
    Press(Qt::Key_Z, Qt::ControlModifier);
    ClickCell(0, 31);
    const modEdit::PatternState painted = modGlobals::PatternNow();
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(modGlobals::PatternNow(), painted);
}

// Each kind of step, taken from a drawing of no file: what undo and redo
// bring back. An edit brings back the codes and palette, and leaves the name
// box's typing; a replacement brings back the whole document, the name box,
// the current file and whether it is changed, so the title and Ctrl+S go by
// the pattern shown, never by the file of an undone open.
enum class Kind { Stroke, Fill, PaletteStep, Open, Drop, Paste, Import, New, FailedLoad };

struct StepCase {
    const char* title;
    Kind kind;
    bool replaces;
    const char* captionAfter; // with the name box as the step left it
    friend void PrintTo(const StepCase& c, std::ostream* out) { *out << c.title; }
};

class StepKinds : public Editing, public testing::WithParamInterface<StepCase> {
  protected:
    void Take(Kind kind) {
        const QString heart = folder.filePath(QStringLiteral("heart.qmp"));
        switch (kind) {
        case Kind::Stroke:
            ClickCell(5, 5);
            break;
        case Kind::Fill:
            Press(Qt::Key_G);
            ClickCell(20, 20);
            break;
        case Kind::PaletteStep:
            Press(Qt::Key_Right);
            break;
        case Kind::Open:
            Open(heart);
            break;
        case Kind::Drop:
            Drop(heart);
            break;
        case Kind::Paste:
            SetClipboardText(patterns::PatternText(QString(1024, u'7'), 11));
            Press(Qt::Key_V, Qt::ControlModifier);
            break;
        case Kind::Import:
            Import();
            // The chooser gone, the window is the active one again, as a
            // window manager makes it.
            MainForm().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&MainForm()));
            break;
        case Kind::New:
            Press(Qt::Key_N, Qt::ControlModifier);
            break;
        case Kind::FailedLoad:
            Open(WriteFile(QStringLiteral("broken.qmp"),
                           "<pattern><image>" + QByteArray(1024, '2') +
                               "</image><palette>abc</palette></pattern>"));
            EXPECT_EQ(messages, QStringList{LoadError(13, QStringLiteral("Type mismatch"))});
            break;
        }
    }
};

TEST_P(StepKinds, UndoAndRedoBringBackWhatTheStepChanged) {
    const StepCase& step = GetParam();
    frmMain& form = Start();
    const QString heart = CopyPatternFixture(QStringLiteral("heart.qmp"));
    const QByteArray heartBytes = ReadFile(heart);
    ClickAt(SwatchCentre(2));
    ClickCell(1, 1);
    const modEdit::PatternDocument drawn = modGlobals::DocumentNow();
    ASSERT_EQ(Caption(), QStringLiteral("*Untitled - Quiltmark"));

    answers = {forms::Answer::Discard};
    Take(step.kind);
    EXPECT_EQ(questions.size(), step.replaces ? 1 : 0);
    const modEdit::PatternDocument taken = modGlobals::DocumentNow();
    EXPECT_NE(taken.State(), drawn.State());
    EXPECT_EQ(Caption(), QString::fromLatin1(step.captionAfter));

    // Typed after the step: no step, and no part of an edit's.
    form.txtName.SetText(QStringLiteral("Typed"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(drawn.Pattern.Image, drawn.Pattern.Palette));
    EXPECT_EQ(form.txtName.Text(), step.replaces ? drawn.NameBox : QStringLiteral("Typed"));
    EXPECT_TRUE(modGlobals::CurFile.isEmpty());
    EXPECT_EQ(Caption(), QStringLiteral("*Untitled - Quiltmark"));
    // Ctrl+S on the drawing asks where; nothing is written.
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saveUses.size(), 1u);
    EXPECT_EQ(ReadFile(heart), heartBytes);

    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Shows(taken.Pattern.Image, taken.Pattern.Palette));
    EXPECT_EQ(form.txtName.Text(), QStringLiteral("Typed"));
    EXPECT_EQ(modGlobals::CurFile, taken.File);
    EXPECT_EQ(modGlobals::MarkedChanged, taken.MarkedChanged);
    form.txtName.SetText(taken.NameBox);
    EXPECT_EQ(Caption(), QString::fromLatin1(step.captionAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StepKinds,
    testing::Values(StepCase{"a stroke", Kind::Stroke, false, "*Untitled - Quiltmark"},
                    StepCase{"a fill", Kind::Fill, false, "*Untitled - Quiltmark"},
                    StepCase{"a palette step", Kind::PaletteStep, false, "*Untitled - Quiltmark"},
                    StepCase{"an open", Kind::Open, true, "heart.qmp - Quiltmark"},
                    StepCase{"a drop", Kind::Drop, true, "heart.qmp - Quiltmark"},
                    StepCase{"a paste", Kind::Paste, true, "*Untitled - Quiltmark"},
                    StepCase{"an import", Kind::Import, true, "*Untitled - Quiltmark"},
                    StepCase{"a new pattern", Kind::New, true, "Quiltmark"},
                    StepCase{"a load that fails part way", Kind::FailedLoad, true,
                             "*Untitled - Quiltmark"}),
    [](const testing::TestParamInfo<StepCase>& info) { return NameOf(info.param.title); });

// A save between an undo and a redo is known to the redo: each file keeps
// the pattern as it was last opened or saved.
TEST_F(Editing, ASaveBetweenUndoAndRedoIsKnown) {
    Start();
    ClickAt(SwatchCentre(2));
    ClickCell(1, 1);
    answers = {forms::Answer::Discard};
    Open(CopyPatternFixture(QStringLiteral("heart.qmp")));
    Press(Qt::Key_Z, Qt::ControlModifier);
    nextSave = forms::CommonDialog::Choice{folder.filePath(QStringLiteral("drawing.qmp"))};
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Caption(), QStringLiteral("drawing.qmp - Quiltmark"));
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Caption(), QStringLiteral("heart.qmp - Quiltmark"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Caption(), QStringLiteral("drawing.qmp - Quiltmark"));
    // Edited there and undone, it is unchanged again.
    ClickCell(2, 2);
    EXPECT_EQ(Caption(), QStringLiteral("*drawing.qmp - Quiltmark"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Caption(), QStringLiteral("drawing.qmp - Quiltmark"));
}

// Ctrl+Z in the middle of a drag: the stroke so far is a step, undone at
// once, and the rest of the drag paints nothing.
TEST_F(Editing, UndoDuringADragUndoesTheStrokeSoFarAndEndsIt) {
    Start();
    ClickCell(0, 5);
    const QString clicked = CurPattern.Image.Value();
    frmMain& form = MainForm();
    QTest::mousePress(&form, Qt::LeftButton, {}, CellCentre(0, 0));
    QTest::mouseMove(&form, CellCentre(5, 0));
    const QString strokeSoFar = Painted(clicked, Row(0, 0, 5), u'1');
    EXPECT_TRUE(Shows(strokeSoFar, 1));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(clicked, 1));
    QTest::mouseMove(&form, CellCentre(10, 0));
    QTest::mouseRelease(&form, Qt::LeftButton, {}, CellCentre(10, 0));
    EXPECT_TRUE(Shows(clicked, 1));

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(Blank(), 1));
    Press(Qt::Key_Y, Qt::ControlModifier);
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Shows(strokeSoFar, 1));
}

// The reader keeps what it read before the error (here the codes); the
// grid still shows the pattern before, which Ctrl+Z must bring back.
TEST_F(Editing, ALoadThatFailsPartWayIsAStepToo) {
    Start();
    ClickCell(3, 3);
    const QString painted = CurPattern.Image.Value();
    answers = {forms::Answer::Discard};
    Open(WriteFile(QStringLiteral("broken.qmp"), "<pattern><image>" + QByteArray(1024, '2') +
                                                     "</image><palette>five</palette></pattern>"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(CurPattern.Image.Value(), QString(1024, u'2'));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(painted, 1));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(Blank(), 1));
}

TEST_F(Editing, TheNameIsNoStepAndTheNameBoxUndoesItsOwnTyping) {
    frmMain& form = Start();
    ClickCell(2, 2);
    const QString painted = CurPattern.Image.Value();
    FocusNameBox();
    Press(Qt::Key_R);
    // The box's undo and redo, not the pattern's.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form.txtName.Text(), QString());
    EXPECT_TRUE(Shows(painted, 1));
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(form.txtName.Text(), QStringLiteral("r"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form.txtName.Text(), QStringLiteral("r"));
    EXPECT_TRUE(Shows(painted, 1));
    form.txtName.SetText(QStringLiteral("Tulip"));
    Press(Qt::Key_Return);

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(Blank(), 1));
    EXPECT_EQ(form.txtName.Text(), QStringLiteral("Tulip"));
    Press(Qt::Key_Z, Qt::ControlModifier); // the start: no step before it
    EXPECT_EQ(form.txtName.Text(), QStringLiteral("Tulip"));
    EXPECT_TRUE(Shows(Blank(), 1));
}

// ---- A new pattern ------------------------------------------------------------

class NewPattern : public Editing, public testing::WithParamInterface<bool> {};

TEST_P(NewPattern, CtrlNIsANewPatternAsAtStartUpAndOneStep) {
    const bool inNameBox = GetParam();
    frmMain& form = StartActive();
    Open(CopyPatternFixture(QStringLiteral("roses.qmp")));
    ClickAt(SwatchCentre(2));
    ClickCell(5, 5);
    const modEdit::PatternState before = modGlobals::PatternNow();
    if (inNameBox) FocusNameBox();
    answers = {forms::Answer::Discard};
    Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(Shows(Blank(), 1));
    EXPECT_EQ(form.lblPal.Caption(), QStringLiteral("1"));
    EXPECT_EQ(form.txtName.Text(), QString());
    EXPECT_TRUE(modGlobals::CurFile.isEmpty());
    EXPECT_FALSE(modGlobals::PatternChanged());
    EXPECT_EQ(Caption(), QStringLiteral("Quiltmark"));

    if (inNameBox) Press(Qt::Key_Return);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shows(before.Image, before.Palette));
    EXPECT_EQ(Caption(), QStringLiteral("*roses.qmp - Quiltmark"));
    EXPECT_EQ(form.txtName.Text(), QStringLiteral("Roses"));
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Shows(Blank(), 1));
}

INSTANTIATE_TEST_SUITE_P(Focus, NewPattern, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "InTheNameBox" : "OnTheGrid";
                         });

// ---- The grid's tooltip -------------------------------------------------------

struct TipCase {
    QPoint pixel; // of the grid
    const char* text;
};

TEST_F(Editing, TheTooltipNamesTheCellUnderThePointerAndItsCode) {
    frmMain& form = StartActive();
    Open(CopyPatternFixture(QStringLiteral("short-image.qmp")));
    const TipCase cases[] = {
        {{0, 0}, "Column 1, row 1: colour 7"},
        {{100, 85}, "Column 11, row 9: colour 1"}, // a line: the cell to its right
        {{165, 20}, "Column 17, row 3: colour F"},
        {{75, 314}, "Column 8, row 32: colour 7"},
        {{320, 320}, "Column 32, row 32: no colour"}, // a space
    };
    for (const TipCase& c : cases) {
        SCOPED_TRACE(c.text);
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, c.pixel, form.picEdit.mapToGlobal(c.pixel));
        QApplication::sendEvent(&form.picEdit, &help);
        EXPECT_EQ(QToolTip::text(), QLatin1String(c.text));
    }
    QToolTip::hideText();
}

} // namespace
