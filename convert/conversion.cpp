#include "convert/conversion.h"

#include <QImage>

#include <cstring>
#include <memory>

#include "convert/row_fitting.h"
#include "patterns/fitting.h"
#include "platform/core/ansi.h"
#include "platform/core/declared_function.h"
#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"

namespace convert {

namespace {

struct DeleteDC {
    void operator()(HDC__* dc) const { DeleteMemoryDC(dc); }
};
using MemoryDC = std::unique_ptr<HDC__, DeleteDC>;

// A white memory DC, or with `Unfilled` one whose pixels are left as memory
// held them, for a caller that writes every one before any is read.
enum class Pixels { White, Unfilled };
MemoryDC NewMemoryDC(int width, int height, Pixels pixels = Pixels::White) {
    MemoryDC dc(pixels == Pixels::White ? CreateMemoryDC(width, height)
                                        : CreateUnfilledMemoryDC(width, height));
    if (!dc) core::Raise(core::kErrOutOfMemory);
    return dc;
}

// The DC's surface as an image that shares its pixels.
QImage View(HDC dc) {
    int width = 0, height = 0, stride = 0;
    uint32_t* bits = GetMemoryDCBits(dc, &width, &height, &stride);
    return QImage(reinterpret_cast<uchar*>(bits), width, height, qsizetype(stride) * 4,
                  QImage::Format_RGB32);
}

// A memory DC holding a copy of the opaque picture.
MemoryDC PictureDC(const QImage& picture) {
    MemoryDC dc = NewMemoryDC(picture.width(), picture.height(), Pixels::Unfilled);
    QImage view = View(dc.get());
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(view.scanLine(y), picture.constScanLine(y), size_t(picture.width()) * 4);
    return dc;
}

// The picture in a memory DC, as the fitting chooser's hidden picture box
// holds it: a JPEG decoded straight into `surface`, which spares a second
// copy of a large photo; another picture copied into a DC of its own, which
// `copy` holds.
HDC LoadPictureDC(pictures::PictureFile& file, KeptSurface& surface, MemoryDC& copy) {
    QImage decoded;
    if (const QSize size = file.InPlaceSize(); size.isValid()) {
        // The decode writes every pixel, or raises and the DC goes unused.
        HDC dc = surface.Shaped(size);
        decoded = View(dc);
        const uchar* bits = decoded.constBits();
        file.Decode(decoded);
        if (decoded.constBits() == bits && decoded.format() == QImage::Format_RGB32) return dc;
        // The file's data disagreed with its header: take what it decoded to.
        surface.Release();
    } else {
        file.Decode(decoded);
    }
    const QImage picture = pictures::Opaque(decoded);
    decoded = QImage();
    copy = PictureDC(picture);
    return copy.get();
}

// The designer's import: the fitted picture in a white 32 x 32 DC, each
// palette's codes by Hearthify, read as the palette chooser reads them.
void MatchWithLibrary(pictures::PictureFile& file, patterns::Fitting fitting,
                      const LibraryExports& library, KeptSurface& surface, Conversion& conversion) {
    const MemoryDC fitted = NewMemoryDC(32, 32);
    conversion.naturalSize = DrawFittedPicture(file, fitting, fitted.get(), surface);
    for (int16_t p = 1; p <= palettes::kPaletteCount; ++p) {
        int32_t total = 0;
        QString codes = core::TakeBstrAsAnsiText(library.Hearthify(fitted.get(), p, &total));
        codes.remove(QChar(u'\0'));
        conversion.codes[p - 1] = codes.left(palettes::kCellCount);
        conversion.totals[p - 1] = total;
    }
}

void MatchPerceptually(pictures::PictureFile& file, const Settings& settings, Kept kept,
                       Conversion& conversion) {
    likeness::FittedPicture fitted;
    if (settings.fitting == patterns::Fitting::Centred) {
        QImage decoded;
        file.Decode(decoded);
        const QImage picture = pictures::Opaque(decoded);
        decoded = QImage();
        conversion.naturalSize = picture.size();
        fitted = likeness::FitLinear(picture, settings.fitting, picture.size());
    } else {
        const pictures::ReducedPicture picture = file.DecodeReduced(
            [&](QSize natural) { return DecodeDenominator(settings.fitting, natural); });
        conversion.naturalSize = picture.naturalSize;
        fitted = likeness::FitLinear(picture.image, settings.fitting, picture.naturalSize);
    }
    if (kept == Kept::Chosen) {
        likeness::BestRendering chosen;
        if (settings.palette != 0) {
            chosen.palette = settings.palette;
            chosen.rendering =
                likeness::RenderPerceptual(fitted, settings.palette, settings.dither);
        } else {
            chosen = likeness::RenderBestPalette(fitted, settings.dither);
        }
        conversion.palette = chosen.palette;
        conversion.codes[chosen.palette - 1] = std::move(chosen.rendering.codes);
        conversion.totals[chosen.palette - 1] = chosen.rendering.total;
        return;
    }
    likeness::Renderings renderings = likeness::RenderPalettes(fitted, settings.dither);
    for (int p = 0; p < palettes::kPaletteCount; ++p) {
        conversion.codes[p] = std::move(renderings[p].codes);
        conversion.totals[p] = renderings[p].total;
    }
}

// The surface library mode decodes `file` into: a band of its rows, or
// the whole picture; invalid when it decodes into no surface of its own.
QSize SurfaceSize(pictures::PictureFile& file, patterns::Fitting fitting) {
    if (const QSize size = file.RowsSize(); size.isValid()) return RowBandSize(fitting, size);
    return file.InPlaceSize();
}

} // namespace

QSize DrawFittedPicture(pictures::PictureFile& file, patterns::Fitting fitting, HDC fitted,
                        KeptSurface& surface) {
    if (const QSize size = file.RowsSize(); size.isValid()) {
        DrawFittingByRows(fitting, fitted, file, surface.Shaped(RowBandSize(fitting, size)));
        return size;
    }
    MemoryDC copy;
    HDC picture = LoadPictureDC(file, surface, copy);
    int width = 0, height = 0;
    GetMemoryDCBits(picture, &width, &height, nullptr);
    patterns::DrawFitting(fitting, fitted, picture, float(width), float(height));
    return {width, height};
}

qint64 SurfaceBytes(pictures::PictureFile& file, const Settings& settings) {
    if (settings.match != Match::Library) return 0;
    const QSize size = SurfaceSize(file, settings.fitting);
    return size.isValid() ? qint64(size.width()) * size.height() * 4 : 0;
}

KeptSurface::~KeptSurface() {
    Release();
}

HDC KeptSurface::Shaped(QSize size) {
    if (m_dc && ReshapeMemoryDC(m_dc, size.width(), size.height())) return m_dc;
    Release();
    m_dc = CreateUnfilledMemoryDC(size.width(), size.height());
    if (!m_dc) core::Raise(core::kErrOutOfMemory);
    m_pixels = qint64(size.width()) * size.height();
    return m_dc;
}

void KeptSurface::Release() {
    if (m_dc) DeleteMemoryDC(m_dc);
    m_dc = nullptr;
    m_pixels = 0;
}

LibraryExports BindLibrary() {
    LibraryExports exports;
    exports.Hearthify = reinterpret_cast<decltype(exports.Hearthify)>(
        core::BindDeclaredFunction("quiltmark", "Hearthify"));
    return exports;
}

int DecodeDenominator(patterns::Fitting fitting, QSize natural) {
    if (fitting == patterns::Fitting::Centred) return 1;
    const patterns::Placement at =
        patterns::Place(fitting, float(natural.width()), float(natural.height()));
    int denominator = 1;
    for (int d : {2, 4, 8}) {
        // A JPEG decoded at 1/d is ceil(side / d) pixels.
        const int w = (natural.width() + d - 1) / d, h = (natural.height() + d - 1) / d;
        if (w >= 2 * at.width && h >= 2 * at.height) denominator = d;
    }
    return denominator;
}

Conversion ConvertPicture(const QString& path, const Settings& settings,
                          const LibraryExports& library, Kept kept) {
    pictures::PictureFile file(path);
    KeptSurface surface;
    return ConvertPicture(file, settings, library, surface, kept);
}

qint64 ConversionBytes(pictures::PictureFile& file, const Settings& settings) {
    const QSize jpeg = file.InPlaceSize();
    if (!jpeg.isValid()) {
        const qint64 decode = file.DecodeBytes();
        return settings.match == Match::Library ? decode + decode / 2 : decode;
    }
    if (settings.match == Match::Library && file.RowsSize().isValid())
        return SurfaceBytes(file, settings) + file.DecodeRowsBytes();
    const bool reduced =
        settings.match == Match::Perceptual && settings.fitting != patterns::Fitting::Centred;
    return file.DecodeBytes(reduced ? DecodeDenominator(settings.fitting, jpeg) : 1);
}

Conversion ConvertPicture(pictures::PictureFile& file, const Settings& settings,
                          const LibraryExports& library, KeptSurface& surface, Kept kept) {
    Conversion conversion;
    if (settings.match == Match::Library) {
        MatchWithLibrary(file, settings.fitting, library, surface, conversion);
    } else {
        MatchPerceptually(file, settings, kept, conversion);
        if (conversion.palette != 0) return conversion;
    }
    conversion.palette = settings.palette != 0 ? settings.palette : BestPalette(conversion.totals);
    return conversion;
}

} // namespace convert
