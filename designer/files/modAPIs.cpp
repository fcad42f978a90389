#include "designer/files/modAPIs.h"

#include <optional>
#include <utility>

#include "designer/import/frmHearthify.h"
#include "designer/import/import_session.h"
#include "designer/state/current_file.h"
#include "designer/state/document.h"
#include "designer/state/edit_state.h"
#include "designer/state/modGlobals.h"
#include "patterns/pattern_reader.h"
#include "platform/core/runtime_error.h"
#include "platform/core/safe_file.h"
#include "platform/forms/form.h"
#include "platform/forms/runtime.h"

using modGlobals::CurPattern;
using patterns::PatternFileRead;
using patterns::ReadPatternFileAt;

namespace modAPIs {

namespace {

// Referring to the fitting chooser loads it: its Load disables this window,
// decodes the import's picture and draws the three fittings. Then it is
// shown, and the import goes on in its events. An import that fails to
// begin is no import.
void BeginImport(modGlobals::ImportSession session) {
    modGlobals::CurImport = std::move(session);
    try {
        forms::Instance<frmHearthify>().Show();
    } catch (...) {
        modGlobals::CurImport.reset();
        throw;
    }
}

} // namespace

std::optional<core::RuntimeError> LoadPatternFile(const QString& s_FileName) {
    // The XML form, else the binary form. Reading never creates a file: a
    // path that names none reads as an empty file, which is no pattern.
    const PatternFileRead read = ReadPatternFileAt(s_FileName, CurPattern);
    switch (read.Result) {
    case PatternFileRead::Outcome::NotValidQmp:
        forms::MsgBox(QStringLiteral("This is not a valid QMP file!"));
        return {};
    case PatternFileRead::Outcome::Unreadable:
        return read.Error;
    case PatternFileRead::Outcome::Error:
        // What the reader had applied stays, undrawn, and is no file's.
        modGlobals::KeepFailedLoad(read.Pattern);
        return read.Error;
    case PatternFileRead::Outcome::Read:
        break;
    }

    // Shown whole: the file is the current one, the pattern as it stands.
    modGlobals::ReplacePattern({read.Pattern, read.Pattern.Name, s_FileName, read.Form, false},
                               true);
    return {};
}

void LoadImageFile(const QString& s_FileName) {
    modGlobals::ImportSession session;
    session.FileName = s_FileName;
    BeginImport(std::move(session));
}

void LoadPastedImage(const QByteArray& bytes) {
    modGlobals::ImportSession session;
    session.PastedBytes = bytes;
    BeginImport(std::move(session));
}

void LoadHearthifyFile(const QString&) {}

void SavePatternFile(const QString& s_FileName, const QByteArray& bytes) {
    core::WriteFileSafely(s_FileName, bytes);
}

} // namespace modAPIs
