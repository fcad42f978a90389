// modEdit: the editing grid's operations on a pattern code string, and the
// history of pattern states that undo and redo walk.
//
// A cell is (column, row), each 0 to 31 from the top left; its code is
// character 32 * row + column of the code string. The operations change
// only the string handed to them (the caller then calls DrawGrid) and say
// whether anything changed, so that an edit that changes nothing is no step
// of the history.
#ifndef QUILTMARK_DESIGNER_STATE_MODEDIT_H
#define QUILTMARK_DESIGNER_STATE_MODEDIT_H

#include <QChar>
#include <QString>

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "patterns/pattern_record.h"

namespace modEdit {

constexpr int kSide = 32;        // cells across and down
constexpr int kCellPixels = 10;  // the zoomed grid's pixels per cell
constexpr int kGridPixels = 321; // picEdit's width and height: 32 cells and the last line

struct Cell {
    int16_t Col = 0;
    int16_t Row = 0;
    bool operator==(const Cell&) const = default;
};

// The mirrors that are on, added: across paints column 31 - c too, down row
// 31 - r too, both also (31 - c, 31 - r).
enum Mirror : unsigned { kMirrorNone = 0, kMirrorAcross = 1, kMirrorDown = 2 };

// The cell under pixel (x, y) of the zoomed grid, or none outside it. A
// pixel on a grid line belongs to the cell to its right or below; the last
// line (320) to cell 31.
std::optional<Cell> CellAt(int x, int y);

// `cell` and its mirror images, each once, `cell` first.
std::vector<Cell> Mirrored(Cell cell, unsigned mirrors);

// The cells of the straight line from `from` to `to`, both included, each
// a step of one cell across, down or diagonally from the one before
// (8-connected, no gap).
std::vector<Cell> Line(Cell from, Cell to);

// Paints `cell` and its mirror images with `code` (a colour code). True
// when a cell changed.
bool PaintCell(QString& image, Cell cell, QChar code, unsigned mirrors);

// Paints every cell of Line(from, to), mirrored. True when a cell changed.
bool PaintLine(QString& image, Cell from, Cell to, QChar code, unsigned mirrors);

// The 4-connected area of `cell`'s code becomes `code`, and so does that of
// each mirror image of `cell`. Any character is an area's code, a space
// from a short image too. True when a cell changed.
bool Fill(QString& image, Cell cell, QChar code, unsigned mirrors);

// The code of `cell`.
QChar CodeAt(const QString& image, Cell cell);

// The codes and the palette: what every step of the history brings back.
struct PatternState {
    QString Image;
    int16_t Palette = 0;
    bool operator==(const PatternState&) const = default;
};

// The whole pattern document as a user sees it: the pattern (its codes,
// palette, name and extras), the name box's text, the current file (empty
// for none) and its form, and whether the pattern is marked changed
// whatever it holds (an import, a paste, a load that failed part way).
struct PatternDocument {
    patterns::PatternRecord Pattern;
    QString NameBox;
    QString File;
    patterns::PatternForm Form = patterns::PatternForm::Binary;
    bool MarkedChanged = false;
    bool operator==(const PatternDocument&) const = default;

    PatternState State() const { return {Pattern.Image.Value(), Pattern.Palette}; }
};

// What a step did, and so what undoing or redoing it brings back: an edit
// (a stroke, a fill, a palette step) the codes and palette alone, so that
// typing in the name box is never undone from the grid; a replacement (an
// open, drop, paste, import or new pattern) the whole document.
enum class StepKind { Edit, Replacement };

// A step as undo or redo hands it back: its kind, and the document to show,
// of which a step of kind Edit shows State() alone.
struct Step {
    StepKind Kind = StepKind::Edit;
    PatternDocument Document;
};

// Undo and redo over whole pattern documents (a pattern is 2 KB, and the
// texts beside it are shared, not copied). Each step that changes the
// pattern records the document before it; Undo gives back that document
// and keeps the one it replaces, whole, for Redo. A new step after an undo
// drops what could have been redone. The oldest steps go once more than
// kLimit are kept.
class History {
  public:
    static constexpr std::size_t kLimit = 4096;

    // A step of `kind` takes (or has just taken) the pattern from `before`
    // to another document. Call it only for a step that changes it.
    void Record(StepKind kind, const PatternDocument& before);

    // The step back from `current`, or none at the start.
    std::optional<Step> Undo(const PatternDocument& current);
    // The step forward from `current`, or none at the end.
    std::optional<Step> Redo(const PatternDocument& current);

    bool CanUndo() const noexcept { return !m_undo.empty(); }
    bool CanRedo() const noexcept { return !m_redo.empty(); }
    std::size_t UndoCount() const noexcept { return m_undo.size(); }

  private:
    std::deque<Step> m_undo;
    std::vector<Step> m_redo;
};

} // namespace modEdit

#endif
