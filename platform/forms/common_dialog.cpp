#include "platform/forms/common_dialog.h"

#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>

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

// One icon provider for every use of the dialog. A dialog's own provider
// makes its icons anew, and Qt's pixmap cache keeps each new icon's pixmaps,
// scaled for the file list, beside the last dialog's, which are never used
// again: memory grew with each use until the cache was full. Kept for the
// life of the program.
QFileIconProvider* SharedIconProvider() {
    static auto* provider = new QFileIconProvider;
    return provider;
}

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

void CommonDialog::SetScript(Script script) { ActiveScript() = std::move(script); }

void CommonDialog::ShowOpen() {
    const std::vector<FilterEntry> entries = ParseFilter(Filter);
    if (m_filterIndex >= static_cast<int>(entries.size())) m_filterIndex = 0;

    std::optional<QString> chosen;
    if (ActiveScript()) {
        chosen = ActiveScript()(entries, m_folder);
    } else {
        QFileDialog dialog(m_owner, QStringLiteral("Open"), m_folder);
        // Qt's own dialog, so it looks and behaves the same on every desktop.
        dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
        dialog.setIconProvider(SharedIconProvider());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        QStringList filters;
        for (const FilterEntry& entry : entries) filters << QtNameFilter(entry);
        dialog.setNameFilters(filters);
        if (!filters.isEmpty()) dialog.selectNameFilter(filters[m_filterIndex]);
        if (!FileName.isEmpty() && QFileInfo(FileName).absolutePath() == m_folder)
            dialog.selectFile(QFileInfo(FileName).fileName());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = dialog.selectedFiles().first();
            m_filterIndex = std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
        }
    }

    if (!chosen || chosen->isEmpty()) Raise(kErrCancel);
    const QFileInfo info(*chosen);
    FileName = QDir::toNativeSeparators(info.absoluteFilePath());
    FileTitle = info.fileName();
    m_folder = info.absolutePath();
}

} // namespace forms
