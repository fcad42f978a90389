// The Open and Save dialogs: a common-dialog control that a window owns
// (`dlgMain`).
//
// Filter is the classic filter text: shown text and patterns alternating,
// separated by "|", e.g. "Patterns (*.qmp)|*.qmp|Images|*.bmp;*.jpg|".
// ShowOpen and ShowSave show a modal Qt file dialog (Qt's own, on every
// desktop) with those entries. The control keeps its last folder between
// uses, one folder for both, as the system's dialog does; ShowOpen also
// keeps its last file and chosen entry, and each of the two shows the same
// dialog at each use.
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

    QString Filter;     // set by the caller before ShowOpen or ShowSave
    QString DefaultExt; // ShowSave's ending, with its dot (".qmp"); see there
    QString FileName;   // after a choice: the chosen file's full path
    QString FileTitle;  // after a choice: its name without the folder

    // Shows the Open dialog and waits for it to close. On a choice, sets
    // FileName and FileTitle. On cancel raises the runtime's cancel error
    // (kErrCancel, 32755) and leaves both as they were.
    void ShowOpen();

    // Takes `path` (absolute, or relative to the working folder) as if it had
    // been chosen in the dialog: sets FileName and FileTitle, and the next
    // ShowOpen starts in its folder with it selected. Nothing is checked or
    // read; the file need not exist.
    void SetChosenFile(const QString& path);

    // The next ShowOpen starts in the folder of `path` (absolute, or
    // relative to the working folder) with its file selected, as after a
    // choice of it; FileName and FileTitle stay as they were. Nothing is
    // checked or read.
    void StartIn(const QString& path);

    // Shows the Save dialog ("Save As") and waits for it to close. It
    // proposes `proposal`: a full path opens the dialog in its folder, a
    // bare name in the remembered folder, with the name in the name box (a
    // folder whose name is not UTF-8, which Qt's dialog cannot show, gives
    // the nearest one above it that it can; a name that is not UTF-8 keeps
    // its bytes, and the dialog asks before it replaces such a file too);
    // entry `entry` of Filter (from 0) is selected. A chosen name that does
    // not end in exactly DefaultExt (with case) gets it added before the
    // dialog asks whether to replace a file, so the question names the file
    // that is written. Links are not followed: a link chosen is the path
    // given back. On a choice sets FileName and FileTitle and returns the
    // entry chosen; on cancel raises kErrCancel and leaves both as they were.
    // With SaveEnding::OfEntry the ending is the chosen entry's own, from
    // its first pattern ("*.svg": ".svg"), in place of DefaultExt. (Qt's
    // dialog itself puts a chosen entry's ending on the name in its name
    // box in place of the one it had.)
    enum class SaveEnding { Default, OfEntry };
    int ShowSave(const QString& proposal, int entry, SaveEnding ending = SaveEnding::Default);

    // A stand-in for the real dialogs, for tests: it is told which dialog
    // it stands for and what that would show, and returns the choice, or
    // nothing for a cancel.
    struct Use {
        bool Save = false;                // ShowSave, else ShowOpen
        std::vector<FilterEntry> Entries; // Filter's entries
        QString Folder;                   // where the dialog would open
        QString Name;                     // what its name box would hold
        int Entry = 0;                    // the entry selected at first
    };
    struct Choice {
        QString Path;               // the file chosen; ShowSave adds DefaultExt as the dialog does
        std::optional<int> Entry{}; // the entry chosen; nothing: the one at first
    };
    using Script = std::function<std::optional<Choice>(const Use& use)>;
    static void SetScript(Script script);

  private:
    // Takes a choice: FileName, FileTitle and the remembered folder.
    void Take(const std::optional<QString>& chosen);

    QWidget* m_owner;
    QString m_folder;
    QString m_lastFile; // the file chosen last, or started in, with its folder
    int m_filterIndex = 0;
    // Each made at its first use, a child of the owner. A new dialog at each
    // use made its icons anew, and Qt's pixmap cache kept each new icon's
    // pixmaps, and their keys, after the dialog had gone: some 10 KB a use.
    QPointer<QFileDialog> m_dialog;
    QPointer<QFileDialog> m_saveDialog;
};

// `name` with `ending` added, unless it ends in exactly `ending` already
// (with case) or `ending` is empty.
QString WithEnding(const QString& name, const QString& ending);

// The ending an entry's first pattern gives a name: "*.svg" gives ".svg";
// empty for a pattern that is not "*." and an ending ("*", "*.*", "a*").
QString EntryEnding(const FilterEntry& entry);

} // namespace forms

#endif
