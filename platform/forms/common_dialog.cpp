#include "platform/forms/common_dialog.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIdentityProxyModel>
#include <QLineEdit>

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

} // namespace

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

    std::optional<QString> chosen;
    if (ActiveScript()) {
        chosen = ActiveScript()(entries, m_folder);
    } else {
        if (!m_dialog) {
            m_dialog = new QFileDialog(m_owner, QStringLiteral("Open"), m_folder);
            // Qt's own dialog, so it looks and behaves the same on every desktop.
            m_dialog->setOptions(QFileDialog::DontUseNativeDialog |
                                 QFileDialog::HideNameFilterDetails);
            m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
            m_dialog->setFileMode(QFileDialog::ExistingFile);
            m_dialog->setProxyModel(new NoHeadingPicture(m_dialog));
        } else if (!m_folder.isEmpty()) {
            m_dialog->setDirectory(m_folder);
        }
        QFileDialog& dialog = *m_dialog;
        QStringList filters;
        for (const FilterEntry& entry : entries) filters << QtNameFilter(entry);
        dialog.setNameFilters(filters);
        if (!filters.isEmpty()) dialog.selectNameFilter(filters[m_filterIndex]);
        if (!FileName.isEmpty() && QFileInfo(FileName).absolutePath() == m_folder)
            dialog.selectFile(QFileInfo(FileName).fileName());
        // As at its first showing, the name box has the focus and its text is
        // selected, so typing replaces it.
        if (auto* name = dialog.findChild<QLineEdit*>()) {
            name->setFocus();
            name->selectAll();
        }
        const int result = dialog.exec();
        // The name box's list of completions would stay open over the owner.
        for (QCompleter* completer : dialog.findChildren<QCompleter*>()) completer->popup()->hide();
        if (result == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().first();
            m_filterIndex =
                std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
        }
    }

    if (!chosen || chosen->isEmpty()) core::Raise(core::kErrCancel);
    SetChosenFile(*chosen);
}

void CommonDialog::SetChosenFile(const QString& path) {
    const QFileInfo info(path);
    FileName = QDir::toNativeSeparators(info.absoluteFilePath());
    FileTitle = info.fileName();
    m_folder = info.absolutePath();
}

} // namespace forms
