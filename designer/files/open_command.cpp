// The Open command: the Click of imgLoad.
#include "designer/files/open_command.h"

#include <new>

#include "designer/files/modAPIs.h"
#include "designer/state/main_window.h"
#include "platform/core/runtime_error.h"
#include "platform/forms/runtime.h"
#include "platform/pictures/picture_formats.h"

namespace {

// Written out rather than made from pictures::kPictureFormats: the dialog
// has always offered these patterns, in this order, and no "*.jpeg".
const QString kOpenFilter = QStringLiteral(
    "All Supported Files |*.qmp;*.gif;*.jpg;*.bmp;*.hvs|Quiltmark Patterns (*.qmp)|*.qmp|"
    "Image Files|*.bmp;*.jpg;*.gif|Hearthify Files (*.hvs)|*.hvs|");

// Endings compare with case, each over its own length; a title shorter than
// an ending is compared whole, so a title that is only "gif" matches.
bool TitleEndsWith(const QString& title, const char* ending) {
    return title.endsWith(QLatin1String(ending), Qt::CaseSensitive);
}

void ShowLoadError(int32_t number, const QString& description) {
    forms::MsgBox(QStringLiteral("There was an error loading your file.\r\n%1: %2")
                      .arg(number)
                      .arg(description));
}

} // namespace

void OpenCommand() {
    forms::CommonDialog& dlgMain = modGlobals::Main().OpenDialog();

    // The command's one error trap: whatever a loader, or anything it calls,
    // raises ends here.
    try {
        dlgMain.Filter = kOpenFilter;
        dlgMain.ShowOpen();

        const QString title = dlgMain.FileTitle;
        if (TitleEndsWith(title, "qmp")) {
            modAPIs::LoadPatternFile(dlgMain.FileName);
        } else if (pictures::HasPictureEnding(title, Qt::CaseSensitive, pictures::Dot::NotNeeded)) {
            modAPIs::LoadImageFile(dlgMain.FileName);
        } else if (TitleEndsWith(title, "hvs")) {
            modAPIs::LoadHearthifyFile(dlgMain.FileName);
        } else {
            forms::MsgBox(QStringLiteral("This is not a supported file!"));
        }
    } catch (const core::RuntimeError& error) {
        // A cancelled dialog ends the command without a word.
        if (error.Number() == core::kErrCancel) return;
        ShowLoadError(error.Number(), error.Description());
    } catch (const std::bad_alloc&) {
        ShowLoadError(core::kErrOutOfMemory, core::DefaultDescription(core::kErrOutOfMemory));
    }
}
