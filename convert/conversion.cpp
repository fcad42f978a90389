#include "convert/conversion.h"

#include <QImage>

#include <cstring>
#include <memory>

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

MemoryDC NewMemoryDC(int width, int height) {
    MemoryDC dc(CreateMemoryDC(width, height));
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
    MemoryDC dc = NewMemoryDC(picture.width(), picture.height());
    QImage view = View(dc.get());
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(view.scanLine(y), picture.constScanLine(y), size_t(picture.width()) * 4);
    return dc;
}

// A memory DC holding the picture, as the fitting chooser's hidden picture
// box holds it: decoded straight into the DC's surface when the picture
// allows, which spares a second copy of a large photo.
MemoryDC LoadPictureDC(pictures::PictureFile& file) {
    QImage decoded;
    MemoryDC inPlace;
    if (const QSize size = file.InPlaceSize(); size.isValid()) {
        inPlace = NewMemoryDC(size.width(), size.height());
        decoded = View(inPlace.get());
        const uchar* bits = decoded.constBits();
        file.Decode(decoded);
        if (decoded.constBits() == bits && decoded.format() == QImage::Format_RGB32) return inPlace;
        // The file's data disagreed with its header: take what it decoded to.
    } else {
        file.Decode(decoded);
    }
    const QImage picture = pictures::Opaque(decoded);
    decoded = QImage();
    inPlace.reset();
    return PictureDC(picture);
}

// The designer's import: the fitted picture in a white 32 x 32 DC, each
// palette's codes by Hearthify, read as the palette chooser reads them.
void MatchWithLibrary(pictures::PictureFile& file, patterns::Fitting fitting,
                      const LibraryExports& library, Conversion& conversion) {
    const MemoryDC fitted = NewMemoryDC(32, 32);
    {
        const MemoryDC picture = LoadPictureDC(file);
        int width = 0, height = 0;
        GetMemoryDCBits(picture.get(), &width, &height, nullptr);
        conversion.naturalSize = QSize(width, height);
        patterns::DrawFitting(fitting, fitted.get(), picture.get(), float(width), float(height));
    }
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
    likeness::LinearPicture fitted;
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

} // namespace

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
    return ConvertPicture(file, settings, library, kept);
}

qint64 ConversionBytes(pictures::PictureFile& file, const Settings& settings) {
    const QSize jpeg = file.InPlaceSize();
    if (!jpeg.isValid()) {
        const qint64 decode = file.DecodeBytes();
        return settings.match == Match::Library ? decode + decode / 2 : decode;
    }
    const bool reduced =
        settings.match == Match::Perceptual && settings.fitting != patterns::Fitting::Centred;
    return file.DecodeBytes(reduced ? DecodeDenominator(settings.fitting, jpeg) : 1);
}

Conversion ConvertPicture(pictures::PictureFile& file, const Settings& settings,
                          const LibraryExports& library, Kept kept) {
    Conversion conversion;
    if (settings.match == Match::Library) {
        MatchWithLibrary(file, settings.fitting, library, conversion);
    } else {
        MatchPerceptually(file, settings, kept, conversion);
        if (conversion.palette != 0) return conversion;
    }
    conversion.palette = settings.palette != 0 ? settings.palette : BestPalette(conversion.totals);
    return conversion;
}

} // namespace convert
