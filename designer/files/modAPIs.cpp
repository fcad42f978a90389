#include "designer/files/modAPIs.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QStringList>

#include <optional>
#include <utility>

#include "designer/files/save_command.h"
#include "designer/import/frmHearthify.h"
#include "designer/state/current_file.h"
#include "designer/state/document.h"
#include "designer/state/editing.h"
#include "designer/state/import_session.h"
#include "designer/state/main_window.h"
#include "designer/state/modGlobals.h"
#include "patterns/grid_view.h"
#include "patterns/pattern_reader.h"
#include "patterns/pattern_text.h"
#include "platform/core/runtime_error.h"
#include "platform/core/safe_file.h"
#include "platform/forms/form.h"
#include "platform/forms/runtime.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/refusal.h"

using modGlobals::CurPattern;
using modGlobals::Main;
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

// The formats a picture on the clipboard is taken in, the first one offered
// of these, else the first picture format offered: the ones that keep every
// pixel first.
constexpr const char* kPastedFormats[] = {"image/png",  "image/bmp",  "image/x-bmp", "image/gif",
                                          "image/webp", "image/tiff", "image/jpeg"};

// The bytes of a picture file that the clipboard holds, as a program put
// them there; empty when it holds none.
QByteArray PastedPictureBytes(const QMimeData& data) {
    const QStringList offered = data.formats();
    for (const char* format : kPastedFormats)
        if (offered.contains(QLatin1String(format)))
            if (QByteArray bytes = data.data(QLatin1String(format)); !bytes.isEmpty()) return bytes;
    for (const QString& format : offered)
        if (format.startsWith(QLatin1String("image/")))
            if (QByteArray bytes = data.data(format); !bytes.isEmpty()) return bytes;

    // A picture that this program put there is held decoded, with no bytes:
    // it is written out as a BMP, which keeps every pixel and is quick to
    // write, and read back as any other.
    if (!data.hasImage()) return {};
    const QImage picture = qvariant_cast<QImage>(data.imageData());
    if (picture.isNull()) return {};
    pictures::CheckPictureSize(QLatin1String(modGlobals::kPastedPictureName), picture.size());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "bmp").write(pictures::Opaque(picture)))
        core::Raise(core::kErrOutOfMemory);
    return bytes;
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
    QByteArray bytes = PastedPictureBytes(*data);
    if (bytes.isEmpty() || !AskToSaveChanges()) return;
    LoadPastedImage(std::move(bytes));
}

} // namespace modAPIs
