// The list of keys: one table of lines, laid out in two columns under the
// headings of their groups.
#include "designer/main/frmKeys.h"

#include <QFont>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "designer/main/frmMain.h"
#include "platform/forms/fonts.h"

namespace {

// One line of the list. The groups' headings come in the order of their
// first lines, and each line goes under its group's heading wherever it
// stands in the table.
struct KeyLine {
    const char* group;
    const char* keys;
    const char* action;
};

constexpr KeyLine kLines[] = {
    {"File", "Ctrl+O", "Load Pattern: open a pattern or a picture"},
    {"File", "Ctrl+S", "Save over the current file (without one, Save Pattern)"},
    {"File", "Ctrl+Shift+S", "Save Pattern: the Save dialog"},
    {"File", "Ctrl+N", "A new pattern"},
    {"File", "Ctrl+E", "Export Chart: the chart to follow, as PDF, SVG or PNG"},
    {"File", "Ctrl+P", "Print the chart"},
    {"File", "Drop a file", "Open it, as Load Pattern does"},
    {"File", "Click the cross", "Close Quiltmark; it asks first about a changed pattern"},
    {"File", "F1", "Show or close this list"},
    {"Editing", "Click, drag on the grid", "Use the tool: paint, fill or pick"},
    {"Editing", "Right click on the grid", "Pick the cell's colour, with any tool"},
    {"Editing", "Click a swatch", "Its colour becomes the drawing colour"},
    {"Editing", "1 to 9, A to F", "The drawing colour by its code"},
    {"Editing", "P", "Pencil"},
    {"Editing", "G", "Fill"},
    {"Editing", "I", "Picker"},
    {"Editing", "M", "Mirror across, on or off"},
    {"Editing", "N", "Mirror down, on or off"},
    {"Editing", "T", "The codes on the grid, on or off"},
    {"Editing", "H", "Highlight the drawing colour, the others pale; on or off"},
    {"Editing", "Ctrl+Z", "Undo"},
    {"Editing", "Ctrl+Y, Ctrl+Shift+Z", "Redo"},
    {"Editing", "Ctrl+C", "Copy the pattern, as a picture and as text"},
    {"Editing", "Ctrl+V", "Paste a pattern's text, or import a picture"},
    {"Editing", "Enter, Escape", "Leave the name box for the grid"},
    {"Palette", "Left, Page Up", "The palette before, as the left arrow"},
    {"Palette", "Right, Page Down", "The next palette, as the right arrow"},
    {"Choosers", "Click a fitting", "Use it: centred, stretched or aspect kept"},
    {"Choosers", "Click a rendering", "Make it the pattern (or click its number)"},
    {"Choosers", "D, C, I (or with Alt)", "The likeness: Designer, Closer, Dithered"},
    {"Choosers", "Escape", "Close the chooser; nothing changes"},
};

constexpr auto kLineCount = static_cast<int16_t>(std::size(kLines));

// The groups in the order of their first lines.
std::vector<QString> Groups() {
    std::vector<QString> groups;
    for (const KeyLine& line : kLines)
        if (std::find(groups.begin(), groups.end(), QString::fromUtf8(line.group)) == groups.end())
            groups.push_back(QString::fromUtf8(line.group));
    return groups;
}

// The layout, in twips.
constexpr float kMargin = 180;      // around the list
constexpr float kIndent = 180;      // of a group's lines under its heading
constexpr float kLineHeight = 240;  // from one line to the next
constexpr float kGroupSpace = 120;  // above a heading, but the first
constexpr float kColumnSpace = 360; // between the keys and what they do

} // namespace

frmKeys::frmKeys()
    : lblGroup(this, static_cast<int16_t>(Groups().size())), lblKeys(this, kLineCount),
      lblAction(this, kLineCount), lblNote(this) {
    SetCaption(QStringLiteral("Quiltmark keys"));
    SetBorderStyle(forms::BorderStyle::FixedToolWindow);
    SetStartUpPosition(forms::StartUpPosition::WindowsDefault);
    // Before the captions: the labels size themselves in it.
    setFont(forms::DialogFont());
    QFont headingFont = forms::DialogFont();
    headingFont.setBold(true);

    // The captions first, for the width of the keys' column.
    const std::vector<QString> groups = Groups();
    float keysWidth = 0;
    for (int16_t i = 0; i < kLineCount; ++i) {
        lblKeys(i).SetAutoSize(true);
        lblKeys(i).SetCaption(QString::fromUtf8(kLines[i].keys));
        lblAction(i).SetAutoSize(true);
        lblAction(i).SetCaption(QString::fromUtf8(kLines[i].action));
        keysWidth = std::max(keysWidth, lblKeys(i).Width());
    }
    const float actionLeft = kMargin + kIndent + keysWidth + kColumnSpace;

    // Each heading, then its lines.
    float top = kMargin, right = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        forms::Label& heading = lblGroup(static_cast<int16_t>(g));
        if (g > 0) top += kGroupSpace;
        heading.SetFont(headingFont);
        heading.SetAutoSize(true);
        heading.SetCaption(groups[g]);
        heading.Move(kMargin, top, heading.Width(), heading.Height());
        right = std::max(right, kMargin + heading.Width());
        top += kLineHeight;
        for (int16_t i = 0; i < kLineCount; ++i) {
            if (groups[g] != QString::fromUtf8(kLines[i].group)) continue;
            lblKeys(i).Move(kMargin + kIndent, top, lblKeys(i).Width(), lblKeys(i).Height());
            lblAction(i).Move(actionLeft, top, lblAction(i).Width(), lblAction(i).Height());
            right = std::max(right, actionLeft + lblAction(i).Width());
            top += kLineHeight;
        }
    }

    top += kGroupSpace;
    lblNote.SetAutoSize(true);
    lblNote.SetCaption(
        QStringLiteral("The File keys work everywhere; in the name box the others are its own."));
    lblNote.Move(kMargin, top, lblNote.Width(), lblNote.Height());
    right = std::max(right, kMargin + lblNote.Width());

    SetClientSize(right + kMargin, lblNote.Top() + lblNote.Height() + kMargin);
    SetKeyPreview(true);
}

void frmKeys::Toggle() {
    if (forms::IsLoaded<frmKeys>())
        forms::Instance<frmKeys>().Unload();
    else
        forms::Instance<frmKeys>().Show();
}

void frmKeys::Form_KeyDown(int16_t& KeyCode, int16_t Shift) {
    // Escape closes it, as any tool window; F1 too, the key that opened it.
    if (forms::KeyChord(KeyCode, Shift) == forms::KeyChord(forms::kKeyF1)) {
        KeyCode = 0;
        Unload();
    }
}

void frmKeys::Form_Unload() {
    // The keyboard goes back to the main window, to the control that had it
    // there, unless the main window waits for a chooser opened meanwhile.
    if (!forms::IsLoaded<frmMain>() || !MainForm().Enabled()) return;
    forms::Control* const focused = MainForm().ActiveControl();
    MainForm().SetFocus();
    if (focused != nullptr) focused->SetFocus();
}
