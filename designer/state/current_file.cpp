#include "designer/state/current_file.h"

#include <QFileInfo>
#include <QHash>

#include "designer/state/main_window.h"
#include "designer/state/modGlobals.h"
#include "platform/core/native_name.h"

namespace modGlobals {

QString CurFile;
patterns::PatternForm CurFileForm = patterns::PatternForm::Binary;
bool MarkedChanged = false;

namespace {

// The pattern as it stood when its file was last opened or saved.
struct Reference {
    QString Image;
    QString Name;
};

// By the file's absolute path; no file is the empty path.
QHash<QString, Reference> g_references;

QString KeyOf(const QString& file) {
    return file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
}

Reference Now() {
    return {CurPattern.Image.Value(), Main().NameBox().Text()};
}

} // namespace

void ForgetChanges() {
    CurFile.clear();
    CurFileForm = patterns::PatternForm::Binary;
    MarkedChanged = false;
    g_references.clear();
    g_references.insert(QString(), {CurPattern.Image.Value(), QString()});
    ShowCaption();
}

void FileOpenedOrSaved(const QString& s_FileName, patterns::PatternForm form) {
    CurFile = s_FileName;
    CurFileForm = form;
    MarkedChanged = false;
    g_references.insert(KeyOf(s_FileName), Now());
    ShowCaption();
}

void SetCurFile(const QString& s_FileName, patterns::PatternForm form, bool b_MarkedChanged) {
    CurFile = s_FileName;
    CurFileForm = form;
    MarkedChanged = b_MarkedChanged;
    ShowCaption();
}

bool PatternChanged() {
    if (MarkedChanged) return true;
    const auto reference = g_references.constFind(KeyOf(CurFile));
    if (reference == g_references.cend()) return true;
    return CurPattern.Image.Value() != reference->Image ||
           Main().NameBox().Text() != reference->Name;
}

QString Caption() {
    const bool changed = PatternChanged();
    if (CurFile.isEmpty() && !changed) return QStringLiteral("Quiltmark");
    // A name's bytes that are not UTF-8 are read as Windows-1252, as a
    // person most likely wrote them.
    const QString name = CurFile.isEmpty() ? QStringLiteral("Untitled")
                                           : core::ReadableName(QFileInfo(CurFile).fileName());
    return (changed ? QStringLiteral("*") : QString()) + name + QStringLiteral(" - Quiltmark");
}

void ShowCaption() {
    Main().SetCaption(Caption());
}

} // namespace modGlobals
