#include "designer/files/modAPIs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "designer/files/save_command.h"
#include "designer/import/frmHearthify.h"
#include "designer/state/document.h"
#include "designer/state/main_window.h"
#include "designer/state/modGlobals.h"
#include "patterns/grid_view.h"
#include "patterns/pattern_reader.h"
#include "patterns/pattern_text.h"
#include "patterns/pattern_writer.h"
#include "platform/core/binary_file.h"
#include "platform/core/runtime_error.h"
#include "platform/core/safe_file.h"
#include "platform/forms/form.h"
#include "platform/forms/runtime.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/refusal.h"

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
    // What the reader had applied stays, undrawn, and is no file's.
    if (read.Result == PatternFileRead::Outcome::Error) {
        modGlobals::KeepFailedLoad(read.Pattern);
        throw *read.Error;
    }

    // Shown whole: the file is the current one, the pattern as it stands.
    modGlobals::ReplacePattern({read.Pattern, read.Pattern.Name, s_FileName, read.Form, false},
                               true);
}

void LoadImageFile(const QString& s_FileName) {
    // Referring to the chooser loads it: its Load disables this window,
    // decodes the picture named by dlgMain and draws the three fittings.
    frmHearthify& chooser = forms::Instance<frmHearthify>();

    // The same picture, decoded a second time, unless the file still holds
    // the bytes decoded at Load: the same bytes decode to the same pixels.
    // Should the file have changed since, and no longer decode, the chooser
    // goes and the main window comes back.
    try {
        if (!chooser.LoadedBytes || !core::FileHolds(s_FileName, *chooser.LoadedBytes))
            chooser.picTemp.LoadPicture(s_FileName);
        chooser.LoadedBytes.reset();
    } catch (...) {
        chooser.Unload();
        Main().SetEnabled(true);
        throw;
    }

    // The chooser shown; the import goes on in its events.
    chooser.Show();
}

void LoadPastedImage(const QImage& picture) {
    // The chooser takes the picture as it loads, in place of a file's; a
    // chooser that fails before it takes it must not leave it for the next
    // import.
    modGlobals::PastedPicture = picture;
    try {
        forms::Instance<frmHearthify>().Show();
    } catch (...) {
        modGlobals::PastedPicture = QImage();
        throw;
    }
}

void LoadHearthifyFile(const QString&) {}

void SavePatternFile(const QString& s_FileName, patterns::PatternForm form) {
    core::WriteFileSafely(s_FileName, patterns::WritePattern(CurPattern, form).bytes);
}

namespace {

// The zoomed grid of the pattern in the main window's preview.
QImage GridPicture() {
    HDC grid = CreateMemoryDC(patterns::kGridPixels, patterns::kGridPixels);
    if (grid == nullptr) core::Raise(core::kErrOutOfMemory);
    QImage picture;
    if (patterns::DrawGridView(grid, Main().Preview().hDC())) {
        int width = 0, height = 0, stride = 0;
        const uint32_t* bits = GetMemoryDCBits(grid, &width, &height, &stride);
        picture = QImage(reinterpret_cast<const uchar*>(bits), width, height, qsizetype(stride) * 4,
                         QImage::Format_RGB32)
                      .copy();
    }
    DeleteMemoryDC(grid);
    if (picture.isNull()) core::Raise(core::kErrOutOfMemory);
    return picture;
}

} // namespace

void CopyPattern() {
    const QImage picture = GridPicture();
    auto* data = new QMimeData;
    data->setImageData(picture);
    data->setText(patterns::PatternText(CurPattern.Image.Value(), CurPattern.Palette));
    QGuiApplication::clipboard()->setMimeData(data);
}

void PastePattern() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) return;

    // A pattern's text: a new pattern, of no file yet.
    if (data->hasText())
        if (const auto pattern = patterns::ReadPatternText(data->text())) {
            if (!AskToSaveChanges()) return;
            modGlobals::ReplacePattern(
                modGlobals::UnsavedDocument(pattern->Image, pattern->Palette), false);
            return;
        }

    // A picture: imported, as an opened picture is.
    if (!data->hasImage()) return;
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    if (picture.isNull()) return;
    pictures::CheckPictureSize(QStringLiteral("the pasted picture"), picture.size());
    if (!AskToSaveChanges()) return;
    LoadPastedImage(picture);
}

} // namespace modAPIs
