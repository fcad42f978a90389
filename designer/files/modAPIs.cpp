#include "designer/files/modAPIs.h"

#include "designer/import/frmHearthify.h"
#include "designer/state/main_window.h"
#include "designer/state/modGlobals.h"
#include "patterns/pattern_reader.h"
#include "platform/core/runtime_error.h"
#include "platform/forms/form.h"
#include "platform/forms/runtime.h"

using modGlobals::CurPattern;
using modGlobals::Main;
using patterns::PatternFileRead;
using patterns::ReadPatternFileAt;

namespace modAPIs {

void LoadPatternFile(const QString& s_FileName) {
    // The XML form, else the binary form. Reading never creates a file: a
    // path that names none reads as an empty file, which is no pattern.
    const PatternFileRead read = ReadPatternFileAt(s_FileName, CurPattern);
    if (read.Result == PatternFileRead::Outcome::NotValidQmp) {
        forms::MsgBox(QStringLiteral("This is not a valid QMP file!"));
        return;
    }
    CurPattern = read.Pattern;
    if (read.Result == PatternFileRead::Outcome::Error) throw *read.Error;

    Main().DrawGrid();
    Main().ChangePalette(CurPattern.Palette);
    Main().NameBox().SetText(CurPattern.Name);
}

void LoadImageFile(const QString& s_FileName) {
    // Referring to the chooser loads it: its Load disables this window,
    // decodes the picture named by dlgMain and draws the three fittings.
    frmHearthify& chooser = forms::Instance<frmHearthify>();

    // The same picture, decoded a second time. Should the file have
    // changed since, the chooser goes and the main window comes back.
    try {
        chooser.picTemp.LoadPicture(s_FileName);
    } catch (...) {
        chooser.Unload();
        Main().SetEnabled(true);
        throw;
    }

    // The chooser shown; the import goes on in its events.
    chooser.Show();
}

void LoadHearthifyFile(const QString&) {}

} // namespace modAPIs
