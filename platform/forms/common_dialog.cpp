#include "platform/forms/common_dialog.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/core/native_name.h"
#include "platform/core/runtime_error.h"

namespace forms {

namespace {

CommonDialog::Script& ActiveScript() {
    static CommonDialog::Script script;
    return script;
}

// Qt reads a filter's patterns from the last parentheses of its text and,
// with HideNameFilterDetails, shows only what comes before them; so each
// entry is handed over as "<shown text> (<patterns>)".
QString QtNameFilter(const FilterEntry& entry) {
    return entry.Text + QStringLiteral(" (") + entry.Patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

// The dialog's files without the blank picture Qt's file model gives before
// the first column's heading: it makes a new one at each painting of the
// heading, and Qt's pixmap cache keeps each as new, until the cache is full.
class NoHeadingPicture : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role == Qt::DecorationRole) return {};
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// The Save dialog: the ending goes onto the name in the name box before the
// dialog takes it, so that the question whether to replace a file names the
// file that is written.
class SaveDialog : public QFileDialog {
  public:
    explicit SaveDialog(QWidget* owner) : QFileDialog(owner, QStringLiteral("Save As")) {}

    QString Ending;
    // When the ending follows the entry: each entry's, by its place.
    QStringList EntryEndings;

    void accept() override {
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            const QString text = name->text();
            // A folder's name opens the folder, as the dialog does anyway.
            if (!text.isEmpty() && !QFileInfo(directory(), text).isDir())
                name->setText(WithEnding(text, EndingNow()));
            // Qt does not see a file whose name is not UTF-8, so it would
            // not ask before replacing one: the question is asked here.
            const QString path = directory().filePath(name->text());
            if (!name->text().isEmpty() && !QFileInfo::exists(path) &&
                core::KindOfName(path) != core::NameKind::Nothing &&
                core::KindOfName(path) != core::NameKind::Folder) {
                if (QMessageBox::warning(this, windowTitle(),
                                         QStringLiteral("%1 already exists.\nDo you want to "
                                                        "replace it?")
                                             .arg(core::ReadableName(name->text())),
                                         QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No) != QMessageBox::Yes)
                    return;
                setOption(QFileDialog::DontConfirmOverwrite, true);
                QFileDialog::accept();
                setOption(QFileDialog::DontConfirmOverwrite, false);
                return;
            }
        }
        QFileDialog::accept();
    }

  private:
    QString EndingNow() const;
};

// Whether Qt names the file `name` names: Qt turns bytes that are not
// UTF-8 into U+FFFD, and the name it has then names no file.
bool Nameable(const QString& name) {
    return core::EncodeNativeName(name) == QFile::encodeName(name);
}

// `folder`, or the nearest folder above it that Qt's dialog can show: one
// whose name's bytes are not UTF-8 it can neither show nor enter, and would
// start in the working folder instead.

QString NameableFolder(QString folder) {
    while (!Nameable(folder)) {
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) return {};
        folder = slash == 0 ? QStringLiteral("/") : folder.left(slash);
    }
    return folder;
}

// The entries as Qt takes them.
QStringList QtNameFilters(const std::vector<FilterEntry>& entries) {
    QStringList filters;
    for (const FilterEntry& entry : entries) filters << QtNameFilter(entry);
    return filters;
}

// Shows a dialog set up by its caller: its name box has the focus and its
// text is selected, as at its first showing, so typing replaces it. Gives
// the chosen file, or nothing.
std::optional<QString> Run(QFileDialog& dialog) {
    if (auto* name = dialog.findChild<QLineEdit*>()) {
        name->setFocus();
        name->selectAll();
    }
    const int result = dialog.exec();
    // The name box's list of completions would stay open over the owner.
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) completer->popup()->hide();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

// The entry chosen, by its place: with the filters' patterns hidden Qt's
// selectedNameFilter() gives the shown text alone, which matches no filter,
// and entries may differ in that text alone.
int ChosenEntry(const QFileDialog& dialog) {
    const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    return types ? std::max(0, types->currentIndex()) : 0;
}

QString SaveDialog::EndingNow() const {
    const int entry = ChosenEntry(*this);
    return entry < EntryEndings.size() ? EntryEndings[entry] : Ending;
}

} // namespace

QString EntryEnding(const FilterEntry& entry) {
    if (entry.Patterns.isEmpty()) return {};
    const QString& pattern = entry.Patterns.first();
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern.size() < 3 ||
        pattern.indexOf(QLatin1Char('*'), 1) >= 0)
        return {};
    return pattern.mid(1);
}

QString WithEnding(const QString& name, const QString& ending) {
    if (ending.isEmpty() || name.endsWith(ending, Qt::CaseSensitive)) return name;
    return name + ending;
}

std::vector<FilterEntry> ParseFilter(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
    std::vector<FilterEntry> entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        FilterEntry entry{parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)};
        if (!entry.Patterns.isEmpty()) entries.push_back(std::move(entry));
    }
    return entries;
}

CommonDialog::~CommonDialog() {
    delete m_dialog;
}

void CommonDialog::SetScript(Script script) {
    ActiveScript() = std::move(script);
}

void CommonDialog::ShowOpen() {
    const std::vector<FilterEntry> entries = ParseFilter(Filter);
    if (m_filterIndex >= static_cast<int>(entries.size())) m_filterIndex = 0;
    const QString folder = NameableFolder(m_folder);
    // Qt's dialog could not open a file whose name is not UTF-8.
    const QFileInfo lastFile(m_lastFile);
    const bool fileInFolder =
        !m_lastFile.isEmpty() && lastFile.absolutePath() == folder && Nameable(lastFile.fileName());

    std::optional<QString> chosen;
    if (ActiveScript()) {
        const std::optional<Choice> choice = ActiveScript()(Use{
            false, entries, folder, fileInFolder ? lastFile.fileName() : QString(), m_filterIndex});
        if (choice) {
            chosen = choice->Path;
            m_filterIndex = choice->Entry.value_or(m_filterIndex);
        }
    } else {
        if (!m_dialog) {
            m_dialog = new QFileDialog(m_owner, QStringLiteral("Open"), folder);
            m_dialog->setOptions(QFileDialog::DontUseNativeDialog |
                                 QFileDialog::HideNameFilterDetails);
            m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
            m_dialog->setFileMode(QFileDialog::ExistingFile);
            m_dialog->setProxyModel(new NoHeadingPicture(m_dialog));
        } else if (!folder.isEmpty()) {
            m_dialog->setDirectory(folder);
        }
        QFileDialog& dialog = *m_dialog;
        const QStringList filters = QtNameFilters(entries);
        dialog.setNameFilters(filters);
        if (!filters.isEmpty()) dialog.selectNameFilter(filters[m_filterIndex]);
        if (fileInFolder) dialog.selectFile(lastFile.fileName());
        chosen = Run(dialog);
        if (chosen) m_filterIndex = ChosenEntry(dialog);
    }
    Take(chosen);
}

int CommonDialog::ShowSave(const QString& proposal, int entry, SaveEnding ending) {
    const std::vector<FilterEntry> entries = ParseFilter(Filter);
    if (entry < 0 || entry >= static_cast<int>(entries.size())) entry = 0;
    QStringList entryEndings;
    if (ending == SaveEnding::OfEntry)
        for (const FilterEntry& each : entries) entryEndings << EntryEnding(each);
    const auto endingOf = [&](int chosen) {
        return chosen >= 0 && chosen < entryEndings.size() ? entryEndings[chosen] : DefaultExt;
    };
    const QFileInfo proposed(proposal);
    const QString folder =
        NameableFolder(proposed.isAbsolute() ? proposed.absolutePath() : m_folder);
    const QString name = proposed.fileName();

    std::optional<QString> chosen;
    int chosenEntry = entry;
    if (ActiveScript()) {
        const std::optional<Choice> choice =
            ActiveScript()(Use{true, entries, folder, name, entry});
        if (choice) {
            chosenEntry = choice->Entry.value_or(entry);
            chosen = WithEnding(choice->Path, endingOf(chosenEntry));
        }
    } else {
        if (!m_saveDialog) {
            m_saveDialog = new SaveDialog(m_owner);
            // A link chosen is replaced, never written through (the writer's
            // rule), so the dialog must hand it back as it is.
            m_saveDialog->setOptions(QFileDialog::DontUseNativeDialog |
                                     QFileDialog::HideNameFilterDetails |
                                     QFileDialog::DontResolveSymlinks);
            m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
            m_saveDialog->setFileMode(QFileDialog::AnyFile);
            m_saveDialog->setProxyModel(new NoHeadingPicture(m_saveDialog));
        }
        auto& dialog = static_cast<SaveDialog&>(*m_saveDialog);
        dialog.Ending = DefaultExt;
        dialog.EntryEndings = entryEndings;
        if (!folder.isEmpty()) dialog.setDirectory(folder);
        const QStringList filters = QtNameFilters(entries);
        dialog.setNameFilters(filters);
        if (!filters.isEmpty()) dialog.selectNameFilter(filters[entry]);
        dialog.selectFile(name);
        chosen = Run(dialog);
        chosenEntry = ChosenEntry(dialog);
    }
    Take(chosen);
    return chosenEntry;
}

void CommonDialog::Take(const std::optional<QString>& chosen) {
    if (!chosen || chosen->isEmpty()) core::Raise(core::kErrCancel);
    SetChosenFile(*chosen);
}

void CommonDialog::SetChosenFile(const QString& path) {
    const QFileInfo info(path);
    FileName = QDir::toNativeSeparators(info.absoluteFilePath());
    FileTitle = info.fileName();
    StartIn(path);
}

void CommonDialog::StartIn(const QString& path) {
    const QFileInfo info(path);
    m_lastFile = info.absoluteFilePath();
    m_folder = info.absolutePath();
}

} // namespace forms
