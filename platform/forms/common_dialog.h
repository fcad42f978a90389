// The Open dialog: a common-dialog control that a window owns (`dlgMain`).
//
// Filter is the classic filter text: shown text and patterns alternating,
// separated by "|", e.g. "Patterns (*.qmp)|*.qmp|Images|*.bmp;*.jpg|".
// ShowOpen shows a modal Qt file dialog with those entries; the control keeps
// its last folder, file and chosen entry between uses, as the system's
// dialog does, and shows the same dialog at each use.
#ifndef QUILTMARK_PLATFORM_FORMS_COMMON_DIALOG_H
#define QUILTMARK_PLATFORM_FORMS_COMMON_DIALOG_H

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QFileDialog;
class QWidget;

namespace forms {

// One entry of a filter text: what the dialog shows and its patterns.
struct FilterEntry {
    QString Text;         // "All Supported Files " (kept as written)
    QStringList Patterns; // {"*.qmp", "*.gif"}
    bool operator==(const FilterEntry&) const = default;
};

// Splits a filter text into its entries. A trailing "|" ends the text; a
// shown text with no pattern part is dropped.
std::vector<FilterEntry> ParseFilter(const QString& filter);

class CommonDialog {
  public:
    explicit CommonDialog(QWidget* owner = nullptr) : m_owner(owner) {}
    ~CommonDialog();
    CommonDialog(const CommonDialog&) = delete;
    CommonDialog& operator=(const CommonDialog&) = delete;

    QString Filter;    // set by the caller before ShowOpen
    QString FileName;  // after ShowOpen: the chosen file's full path
    QString FileTitle; // after ShowOpen: its name without the folder

    // Shows the Open dialog and waits for it to close. On a choice, sets
    // FileName and FileTitle. On cancel raises the runtime's cancel error
    // (kErrCancel, 32755) and leaves both as they were.
    void ShowOpen();

    // Takes `path` (absolute, or relative to the working folder) as if it had
    // been chosen in the dialog: sets FileName and FileTitle, and the next
    // ShowOpen starts in its folder with it selected. Nothing is checked or
    // read; the file need not exist.
    void SetChosenFile(const QString& path);

    // A stand-in for the real dialog, for tests: it gets the entries and the
    // remembered folder and returns the chosen path, or nothing for a cancel.
    using Script = std::function<std::optional<QString>(const std::vector<FilterEntry>& entries,
                                                        const QString& folder)>;
    static void SetScript(Script script);

  private:
    QWidget* m_owner;
    QString m_folder;
    int m_filterIndex = 0;
    // Made at the first use, a child of the owner. A new dialog at each use
    // made its icons anew, and Qt's pixmap cache kept each new icon's
    // pixmaps, and their keys, after the dialog had gone: some 10 KB a use.
    QPointer<QFileDialog> m_dialog;
};

} // namespace forms

#endif
