#include "designer/state/current_file.h"

#include <QFileInfo>

#include "designer/state/main_window.h"
#include "designer/state/modGlobals.h"
#include "platform/core/native_name.h"

namespace modGlobals {

QString CurFile;
patterns::PatternForm CurFileForm = patterns::PatternForm::Binary;

namespace {

// The pattern as it was when last marked unchanged.
QString g_savedImage;
QString g_savedName;

} // namespace

void ForgetChanges() {
    CurFile.clear();
    CurFileForm = patterns::PatternForm::Binary;
    g_savedImage = CurPattern.Image.Value();
    g_savedName.clear();
    ShowCaption();
}

void FileOpenedOrSaved(const QString& s_FileName, patterns::PatternForm form) {
    CurFile = s_FileName;
    CurFileForm = form;
    g_savedImage = CurPattern.Image.Value();
    g_savedName = Main().NameBox().Text();
    ShowCaption();
}

void ForgetCurFile() {
    CurFile.clear();
    CurFileForm = patterns::PatternForm::Binary;
    ShowCaption();
}

bool PatternChanged() {
    return CurPattern.Image.Value() != g_savedImage || Main().NameBox().Text() != g_savedName;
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
