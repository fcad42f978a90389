// The clipboard's commands, and what they put there and take from it.
#include "designer/files/clipboard_commands.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QStringList>

#include <utility>

#include "designer/files/command_trap.h"
#include "designer/files/modAPIs.h"
#include "designer/files/save_command.h"
#include "designer/import/import_session.h"
#include "designer/state/document.h"
#include "designer/state/main_window.h"
#include "designer/state/modGlobals.h"
#include "patterns/grid_view.h"
#include "patterns/pattern_text.h"
#include "platform/core/runtime_error.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/refusal.h"

using modGlobals::CurPattern;
using modGlobals::Main;

namespace {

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

// Puts the pattern on the clipboard twice over: as a picture, the zoomed
// grid as the main window shows it, and as text.
void CopyPattern() {
    const QImage picture = GridPicture();
    auto* data = new QMimeData;
    data->setImageData(picture);
    data->setText(patterns::PatternText(CurPattern.Image.Value(), CurPattern.Palette));
    QGuiApplication::clipboard()->setMimeData(data);
}

// Takes what the clipboard holds: a pattern's text, else a picture through
// the fitting chooser, else nothing.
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
    modAPIs::LoadPastedImage(std::move(bytes));
}

} // namespace

void CopyCommand() {
    RunTrapped(QStringLiteral("There was an error copying the pattern."), CopyPattern);
}

void PasteCommand() {
    RunTrapped(QStringLiteral("There was an error pasting."), PastePattern);
}
