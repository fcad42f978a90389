// The editing grid's operations and the history, without windows.
#include "designer/state/modEdit.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using modEdit::Cell;
using modEdit::History;
using modEdit::PatternDocument;
using modEdit::StepKind;

// The grid is 32 x 32 cells, stored row by row as 1024 codes, so cell (col, row) sits at index 32
// * row + col.
QString Blank(QChar code = u'F') {
    return QString(1024, code);
}

// A code string from rows of text, the rest of each row and the rows below
// filled with `rest`.
QString Rows(std::initializer_list<const char*> rows, QChar rest = u'F') {
    // Every cell starts as `rest`, so rows shorter than 32 characters, and rows not given, need no
    // filling of their own.
    QString image = Blank(rest);
    int row = 0;
    for (const char* text : rows) {
        // Stops at the text's terminating zero. A space is copied like any other character, which
        // the fill cases rely on.
        for (int col = 0; text[col]; ++col) image[32 * row + col] = QLatin1Char(text[col]);
        ++row;
    }
    return image;
}

// Takes the string by value, so the caller's image stays as it was. `index` counts through the
// whole grid: 30 is column 30 of row 0.
QString WithCode(QString image, int index, QChar code) {
    image[index] = code;
    return image;
}

struct PixelCase {
    int x, y;
    std::optional<Cell> cell;
};

TEST(EditGrid, PixelsBelongToTheCellRightOrBelowOfALine) {
    // Cells are 10 pixels apart and 0 to 320 are both inside. Pixel 320 would divide to 32, so it
    // has to be held to cell 31, while 321 is outside. -1 needs its own check, since integer
    // division of -1 by 10 gives 0, a valid cell.
    const PixelCase cases[] = {
        {0, 0, Cell{0, 0}},       {9, 9, Cell{0, 0}},     {10, 0, Cell{1, 0}},
        {0, 10, Cell{0, 1}},      {319, 5, Cell{31, 0}},  {320, 320, Cell{31, 31}},
        {310, 311, Cell{31, 31}}, {-1, 0, std::nullopt},  {0, -1, std::nullopt},
        {321, 0, std::nullopt},   {0, 321, std::nullopt},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(modEdit::CellAt(c.x, c.y), c.cell);
    }
}

// `cells` is compared as a vector, so its order counts: the cell itself, then its image across,
// then down, then both.
struct MirrorCase {
    Cell cell;
    unsigned mirrors;
    std::vector<Cell> cells;
};

TEST(EditGrid, MirrorsPaintEachImageOnce) {
    // An image lies at 31 minus the column or row: (3, 4) gives 28 across and 27 down.
    const MirrorCase cases[] = {
        {{3, 4}, modEdit::kMirrorNone, {{3, 4}}},
        {{3, 4}, modEdit::kMirrorAcross, {{3, 4}, {28, 4}}},
        {{3, 4}, modEdit::kMirrorDown, {{3, 4}, {3, 27}}},
        {{3, 4},
         modEdit::kMirrorAcross | modEdit::kMirrorDown,
         {{3, 4}, {28, 4}, {3, 27}, {28, 27}}},
        // A cell on no axis of its own: with 32 cells no column is its own mirror.
        {{15, 16},
         modEdit::kMirrorAcross | modEdit::kMirrorDown,
         {{15, 16}, {16, 16}, {15, 15}, {16, 15}}},
    };
    for (const MirrorCase& c : cases) EXPECT_EQ(modEdit::Mirrored(c.cell, c.mirrors), c.cells);
}

// Every line, whatever its slope, steps one cell at a time from end to end.
TEST(EditGrid, LinesHaveNoGaps) {
    for (int16_t toCol = 0; toCol < 32; toCol += 3) {
        for (int16_t toRow = 0; toRow < 32; toRow += 5) {
            const Cell from{5, 27}, to{toCol, toRow};
            const std::vector<Cell> line = modEdit::Line(from, to);
            ASSERT_EQ(line.front(), from);
            ASSERT_EQ(line.back(), to);
            // The longer of the two distances sets the length: from (5, 27) to (0, 0) they are 5
            // and 27, so the line has 28 cells.
            const std::size_t longer =
                std::max(std::abs(to.Col - from.Col), std::abs(to.Row - from.Row));
            // With the step limits below, this exact count also rules out repeated cells: each
            // step must advance by one along the longer axis to arrive in time.
            EXPECT_EQ(line.size(), longer + 1);
            for (std::size_t i = 1; i < line.size(); ++i) {
                EXPECT_LE(std::abs(line[i].Col - line[i - 1].Col), 1);
                EXPECT_LE(std::abs(line[i].Row - line[i - 1].Row), 1);
            }
        }
    }
}

struct FillCase {
    const char* title;
    QString image;
    Cell cell;
    unsigned mirrors;
    QString expected;
};

TEST(EditGrid, FillTakesTheFourConnectedAreaOfTheCellsCode) {
    // In the corner case the F at (1, 1) touches the other three only diagonally, so it alone
    // turns to 3. In the mirrored case the F cells at columns 1 and 30 are not connected, so the
    // second is reached only because 31 - 1 = 30.
    const FillCase cases[] = {
        {"whole grid", Blank(), {7, 7}, 0, Blank(u'3')},
        {"stops at other codes, not through corners",
         Rows({"11F", "1F1", "F1F"}, u'1'),
         {1, 1},
         0,
         Rows({"11F", "131", "F1F"}, u'1')},
        {"a space is a code of its own",
         Rows({"  1", " 11"}, u'1'),
         {0, 0},
         0,
         Rows({"331", "311"}, u'1')},
        {"the same code changes nothing", Blank(u'3'), {0, 0}, 0, Blank(u'3')},
        {"mirrored: from the mirrored cell too",
         WithCode(Rows({"2F"}, u'2'), 30, u'F'),
         {1, 0},
         modEdit::kMirrorAcross,
         WithCode(Rows({"23"}, u'2'), 30, u'3')},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Fill works in place, so a copy keeps the case's image for the comparison below.
        QString image = c.image;
        const bool changed = modEdit::Fill(image, c.cell, u'3', c.mirrors);
        EXPECT_EQ(image, c.expected);
        // The return value must say whether any code differs, so filling 3 with 3 has to report
        // false.
        EXPECT_EQ(changed, c.image != c.expected);
    }
}

TEST(EditGrid, PaintingTheSameCodeIsNoChange) {
    QString image = Blank();
    EXPECT_FALSE(modEdit::PaintCell(image, {4, 4}, u'F', modEdit::kMirrorAcross));
    // Both ends are painted: columns 0 to 31 are the whole first row, the first 32 codes.
    EXPECT_TRUE(modEdit::PaintLine(image, {0, 0}, {31, 0}, u'1', 0));
    EXPECT_EQ(image.left(32), QString(32, u'1'));
    EXPECT_EQ(image.mid(32), QString(1024 - 32, u'F'));
}

// A document of the given codes and palette, of no file.
PatternDocument Document(QChar code, int16_t palette = 1) {
    // The file and name box stay at their defaults, so two documents made from the same arguments
    // compare equal.
    PatternDocument document;
    document.Pattern.Image = Blank(code);
    document.Pattern.Palette = palette;
    return document;
}

// Each row: the steps taken (a code to paint everything with, 'u' undo,
// 'r' redo) and the state after them.
struct HistoryCase {
    const char* steps;
    QChar code;
    bool canUndo, canRedo;
};

TEST(EditHistory, UndoAndRedoWalkTheSteps) {
    const HistoryCase cases[] = {
        {"", u'F', false, false},    {"1", u'1', true, false},     {"1u", u'F', false, true},
        {"1uu", u'F', false, true},  {"1ur", u'1', true, false},   {"12u", u'1', true, true},
        {"12uu", u'F', false, true}, {"12uur", u'1', true, true},  {"12uurr", u'2', true, false},
        {"12u3", u'3', true, false}, {"12u3r", u'3', true, false}, {"12u3u", u'1', true, true},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.steps);
        History history;
        PatternDocument document = Document(u'F');
        for (const char* s = c.steps; *s; ++s) {
            if (*s == 'u') {
                // Undo is handed the current document so that a later redo can return it. With no
                // step left it gives nothing and the document stays, as in "1uu".
                if (auto back = history.Undo(document)) document = back->Document;
            } else if (*s == 'r') {
                if (auto forward = history.Redo(document)) document = forward->Document;
            } else {
                // Record takes the document before the change, the one an undo returns to. It also
                // clears the redo steps: in "12u3r" the 2 is gone once 3 is painted, so the redo
                // leaves 3.
                history.Record(StepKind::Edit, document);
                document = Document(QLatin1Char(*s));
            }
        }
        EXPECT_EQ(document, Document(c.code));
        EXPECT_EQ(history.CanUndo(), c.canUndo);
        EXPECT_EQ(history.CanRedo(), c.canRedo);
    }
}

// A step keeps its kind both ways, and a redo gives back the whole document
// as it was at the undo, what changed after the step (a name typed) too.
TEST(EditHistory, AStepKeepsItsKindAndRedoTheDocumentAsUndoneFrom) {
    History history;
    const PatternDocument start = Document(u'F');
    history.Record(StepKind::Replacement, start);
    PatternDocument opened = Document(u'2', 4);
    opened.File = QStringLiteral("/tmp/opened.qmp");
    opened.NameBox = QStringLiteral("Opened, then typed");
    // `opened` is recorded with its typed name. `painted` is never recorded; the history first
    // sees it as the argument of the first Undo below.
    history.Record(StepKind::Edit, opened);
    const PatternDocument painted = Document(u'3', 4);

    // Back to the start and forward to the end: each step's kind, and the
    // document it gives.
    const struct {
        // The rows share one history, so their order matters: each `from` is the document the row
        // before it arrived at.
        bool undo;
        const PatternDocument& from;
        StepKind kind;
        const PatternDocument& to;
    } walk[] = {{true, painted, StepKind::Edit, opened},
                {true, opened, StepKind::Replacement, start},
                {false, start, StepKind::Replacement, opened},
                {false, opened, StepKind::Edit, painted}};
    for (const auto& w : walk) {
        const auto step = w.undo ? history.Undo(w.from) : history.Redo(w.from);
        // Has to stop the test, since an empty step is dereferenced next.
        ASSERT_TRUE(step);
        EXPECT_EQ(step->Kind, w.kind);
        EXPECT_EQ(step->Document, w.to);
    }
}

TEST(EditHistory, KeepsAtLeastAThousandStepsThenDropsTheOldest) {
    History history;
    PatternDocument document = Document(u'F', 1);
    QString image = document.Pattern.Image;
    for (int step = 1; step <= int(History::kLimit) + 10; ++step) {
        history.Record(StepKind::Edit, document);
        // The palette runs through 1 to 16 and differs at each step, so neighbouring documents are
        // never equal, even once the cells painted come round again.
        document.Pattern.Palette = int16_t(step % 16 + 1);
        image[step % 1024] = u'1';
        document.Pattern.Image = image;
    }
    EXPECT_GE(History::kLimit, 1000u);
    EXPECT_EQ(history.UndoCount(), History::kLimit);
    std::size_t undone = 0;
    // Ends when Undo has no step left and returns nothing.
    while (auto back = history.Undo(document)) {
        document = back->Document;
        ++undone;
    }
    EXPECT_EQ(undone, History::kLimit);
    // The oldest step kept is the eleventh, recorded after ten changes: palette 10 % 16 + 1 = 11,
    // with cells 1 to 10 holding 1.
    EXPECT_NE(document, Document(u'F', 1)); // the first ten are gone
}

} // namespace
