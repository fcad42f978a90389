/*
 * Turns pixels into cells, paints cells, lines and areas in a code string, and keeps the undo and
 * redo stacks. PaintLine runs the cells of Line through PaintCell, which paints each image that
 * Mirrored gives; Fill starts FillFrom at each image instead. The painting functions need cells
 * inside the grid and a string long enough to reach them.
 */
#include "designer/state/modEdit.h"

#include <cstdlib>

namespace modEdit {

namespace {

int IndexOf(Cell cell) {
    return kSide * cell.Row + cell.Col;
}

bool Inside(int col, int row) {
    return col >= 0 && col < kSide && row >= 0 && row < kSide;
}

// Fills the 4-connected area of `cell`'s code; true when a cell changed.
bool FillFrom(QString& image, Cell cell, QChar code) {
    const QChar old = CodeAt(image, cell);
    // Without this return the loop would not end: painted cells would still match `old` and be
    // pushed again.
    if (old == code) return false;
    std::vector<Cell> pending{cell};
    image[IndexOf(cell)] = code;
    while (!pending.empty()) {
        const Cell c = pending.back();
        pending.pop_back();
        const Cell next[] = {{int16_t(c.Col - 1), c.Row},
                             {int16_t(c.Col + 1), c.Row},
                             {c.Col, int16_t(c.Row - 1)},
                             {c.Col, int16_t(c.Row + 1)}};
        for (const Cell n : next) {
            if (!Inside(n.Col, n.Row) || image[IndexOf(n)] != old) continue;
            // Painted before it is pushed, so no cell enters `pending` twice.
            image[IndexOf(n)] = code;
            pending.push_back(n);
        }
    }
    return true;
}

} // namespace

std::optional<Cell> CellAt(int x, int y) {
    if (x < 0 || y < 0 || x >= kGridPixels || y >= kGridPixels) return std::nullopt;
    const auto cell = [](int p) {
        // Pixel 320 divides to 32, one past the last cell, and is held at 31.
        return int16_t(p / kCellPixels < kSide ? p / kCellPixels : kSide - 1);
    };
    return Cell{cell(x), cell(y)};
}

std::vector<Cell> Mirrored(Cell cell, unsigned mirrors) {
    std::vector<Cell> cells{cell};
    const auto add = [&](Cell c) {
        for (const Cell& seen : cells)
            if (seen == c) return;
        cells.push_back(c);
    };
    // With both mirrors on, (3, 5) gives (3, 5), (28, 5), (3, 26) and (28, 26).
    const auto across = int16_t(kSide - 1 - cell.Col), down = int16_t(kSide - 1 - cell.Row);
    if (mirrors & kMirrorAcross) add({across, cell.Row});
    if (mirrors & kMirrorDown) add({cell.Col, down});
    if ((mirrors & kMirrorAcross) && (mirrors & kMirrorDown)) add({across, down});
    return cells;
}

std::vector<Cell> Line(Cell from, Cell to) {
    // Bresenham's line: one cell per step of the longer axis.
    std::vector<Cell> cells;
    // dy is kept negative, so `error` weighs both axes in one sum. From (0, 0) to (3, 1) it starts
    // at 2 and the cells are (0, 0), (1, 0), (2, 1), (3, 1).
    const int dx = std::abs(to.Col - from.Col), dy = -std::abs(to.Row - from.Row);
    const int sx = from.Col < to.Col ? 1 : -1, sy = from.Row < to.Row ? 1 : -1;
    int col = from.Col, row = from.Row, error = dx + dy;
    for (;;) {
        cells.push_back({int16_t(col), int16_t(row)});
        if (col == to.Col && row == to.Row) break;
        // Taken once, so both tests below judge the same error; when both hold, the step is
        // diagonal.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            col += sx;
        }
        if (twice <= dx) {
            error += dx;
            row += sy;
        }
    }
    return cells;
}

QChar CodeAt(const QString& image, Cell cell) {
    return image.at(IndexOf(cell));
}

bool PaintCell(QString& image, Cell cell, QChar code, unsigned mirrors) {
    bool changed = false;
    for (const Cell c : Mirrored(cell, mirrors)) {
        QChar& at = image[IndexOf(c)];
        if (at != code) {
            at = code;
            changed = true;
        }
    }
    return changed;
}

bool PaintLine(QString& image, Cell from, Cell to, QChar code, unsigned mirrors) {
    bool changed = false;
    // PaintCell stands before `||`, or the line would stop being painted after its first changed
    // cell.
    for (const Cell c : Line(from, to)) changed = PaintCell(image, c, code, mirrors) || changed;
    return changed;
}

bool Fill(QString& image, Cell cell, QChar code, unsigned mirrors) {
    bool changed = false;
    // An image inside an area already filled holds `code` by now, and FillFrom leaves it.
    for (const Cell c : Mirrored(cell, mirrors)) changed = FillFrom(image, c, code) || changed;
    return changed;
}

void History::Record(StepKind kind, const PatternDocument& before) {
    m_undo.push_back({kind, before});
    if (m_undo.size() > kLimit) m_undo.pop_front();
    m_redo.clear();
}

std::optional<Step> History::Undo(const PatternDocument& current) {
    if (m_undo.empty()) return std::nullopt;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    // The kind goes along, so Redo brings back as much as Undo took.
    m_redo.push_back({step.Kind, current});
    return step;
}

std::optional<Step> History::Redo(const PatternDocument& current) {
    if (m_redo.empty()) return std::nullopt;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    // Needs no trim: each redo step came off m_undo, so both stacks together stay within kLimit.
    m_undo.push_back({step.Kind, current});
    return step;
}

} // namespace modEdit
