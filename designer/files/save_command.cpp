// The Save command: the Click of imgSave, Ctrl+S and Ctrl+Shift+S.
#include "designer/files/save_command.h"

#include "designer/files/command_trap.h"
#include "designer/files/modAPIs.h"
#include "designer/state/current_file.h"
#include "designer/state/main_window.h"
#include "designer/state/modGlobals.h"
#include "palettes/palettes.h"
#include "patterns/pattern_writer.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/runtime.h"

using modGlobals::CurPattern;
using modGlobals::Main;
using patterns::PatternForm;

namespace {

// The dialog's entries, one for each form; the patterns are the same.
const QString kSaveFilter =
    QStringLiteral("Quiltmark Patterns (*.qmp)|*.qmp|Quiltmark Patterns, XML form (*.qmp)|*.qmp|");
constexpr int kBinaryEntry = 0;
constexpr int kXmlEntry = 1;

const QString kEnding = QStringLiteral(".qmp");

// The question before a name that the form cannot hold whole is written.
QString NameQuestion(PatternForm form) {
    if (form == PatternForm::Xml)
        return QStringLiteral("The XML form cannot hold some characters of the name; they would "
                              "be saved as \"?\".");
    return QStringLiteral("The binary form cannot hold some characters of the name; they would be "
                          "saved as \"?\".\r\nTo keep them, save the pattern in the XML form "
                          "(Quiltmark Patterns, XML form).");
}

} // namespace

QString ProposedFileName(const QString& s_CurFile, const QString& s_Name) {
    if (!s_CurFile.isEmpty()) return forms::WithEnding(s_CurFile, kEnding);
    QString name = s_Name;
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) c = QLatin1Char('_');
    name = name.trimmed();
    if (name.isEmpty()) name = QStringLiteral("pattern");
    return forms::WithEnding(name, kEnding);
}

bool SaveCommand(SaveTo to) {
    using namespace modGlobals;
    bool saved = false;
    RunTrapped(QStringLiteral("There was an error saving your file."), [&] {
        // A pattern that the reader would refuse is not written.
        if (!palettes::IsPaletteNumber(CurPattern.Palette)) {
            forms::MsgBox(
                QStringLiteral("This pattern cannot be saved: its palette is not one of the 16."));
            return;
        }

        // The file: the current one, or the one chosen in the Save dialog,
        // whose entry gives the form.
        QString path = CurFile;
        PatternForm form = CurFileForm;
        if (to == SaveTo::ChosenFile || path.isEmpty()) {
            forms::CommonDialog& dlgMain = Main().OpenDialog();
            dlgMain.Filter = kSaveFilter;
            dlgMain.DefaultExt = kEnding;
            const int entry = dlgMain.ShowSave(ProposedFileName(CurFile, Main().NameBox().Text()),
                                               form == PatternForm::Xml ? kXmlEntry : kBinaryEntry);
            path = dlgMain.FileName;
            form = entry == kXmlEntry ? PatternForm::Xml : PatternForm::Binary;
        }

        // The name is the name box's text; one that the form cannot hold
        // whole is written only when the user says so.
        PatternRecord pattern = CurPattern;
        pattern.Name = Main().NameBox().Text();
        const patterns::PatternBytes written = patterns::WritePattern(pattern, form);
        if (!written.warning.isEmpty() &&
            forms::QuestionBox(NameQuestion(form), forms::Buttons::SaveCancel) !=
                forms::Answer::Save)
            return;
        CurPattern.Name = pattern.Name;

        modAPIs::SavePatternFile(path, written.bytes);
        FileOpenedOrSaved(path, form);
        saved = true;
    });
    return saved;
}

bool AskToSaveChanges() {
    if (!modGlobals::PatternChanged()) return true;
    switch (forms::QuestionBox(QStringLiteral("Save changes to the pattern?"),
                               forms::Buttons::SaveDiscardCancel)) {
    case forms::Answer::Save:
        return SaveCommand(SaveTo::CurrentFile);
    case forms::Answer::Discard:
        return true;
    case forms::Answer::Cancel:
        break;
    }
    return false;
}
