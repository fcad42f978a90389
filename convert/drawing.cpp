#include "convert/drawing.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cstring>

#include "palettes/palettes.h"
#include "patterns/grid_view.h"
#include "platform/core/runtime_error.h"

namespace convert {

namespace {

constexpr QRgb kLightGreen = qRgb(0x80, 0xFF, 0x80);
constexpr int kSheetScale = 4; // pixels per cell on the sheet
constexpr int kSheetBox = 32 * kSheetScale;
constexpr int kSheetGap = 24;   // between boxes, for the frame and the text
constexpr int kSheetLabel = 36; // the number and the total under a box
constexpr int kFrameWidth = 3;  // the palette chooser's frame band

} // namespace

QRgb CellColour(int16_t palette, QChar code) {
    // White for anything but a colour code of a palette, as PaletteColour gives.
    const uint32_t c = palettes::PaletteColour(palette, palettes::ColourOf(code.toLatin1()));
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QImage PatternImage(const QString& codes, int16_t palette, int scale) {
    QImage image(32 * scale, 32 * scale, QImage::Format_RGB32);
    if (image.isNull()) core::Raise(core::kErrOutOfMemory);
    for (int y = 0; y < 32 * scale; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int cell = 0; cell < 32; ++cell) {
            const int i = 32 * (y / scale) + cell;
            const QRgb colour = CellColour(palette, i < codes.size() ? codes[i] : QChar());
            std::fill(line + cell * scale, line + (cell + 1) * scale, colour);
        }
    }
    return image;
}

QImage GridImage(const QString& codes, int16_t palette) {
    const QImage cells = PatternImage(codes, palette, 1);
    HDC preview = CreateMemoryDC(32, 32);
    HDC grid = CreateMemoryDC(patterns::kGridPixels, patterns::kGridPixels);
    QImage image;
    if (preview && grid) {
        uint32_t* bits = GetMemoryDCBits(preview, nullptr, nullptr, nullptr);
        for (int y = 0; y < 32; ++y) std::memcpy(bits + 32 * y, cells.constScanLine(y), 32 * 4);
        patterns::DrawGridView(grid, preview);
        int width = 0, height = 0, stride = 0;
        const uint32_t* gridBits = GetMemoryDCBits(grid, &width, &height, &stride);
        image = QImage(reinterpret_cast<const uchar*>(gridBits), width, height,
                       qsizetype(stride) * 4, QImage::Format_RGB32)
                    .copy();
    }
    if (preview) DeleteMemoryDC(preview);
    if (grid) DeleteMemoryDC(grid);
    if (image.isNull()) core::Raise(core::kErrOutOfMemory);
    return image;
}

QImage SheetImage(const Conversion& conversion, Match match) {
    const int pitchX = kSheetBox + kSheetGap, pitchY = kSheetBox + kSheetLabel + kSheetGap;
    QImage sheet(kSheetGap + 8 * pitchX, kSheetGap + 2 * pitchY, QImage::Format_RGB32);
    if (sheet.isNull()) core::Raise(core::kErrOutOfMemory);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    for (int16_t p = 1; p <= palettes::kPaletteCount; ++p) {
        const int k = p - 1;
        const QRect box(kSheetGap + pitchX * (k % 8), kSheetGap + pitchY * (k / 8), kSheetBox,
                        kSheetBox);
        const QRect label(box.left(), box.bottom() + 1 + kFrameWidth + 2, kSheetBox,
                          kSheetLabel - kFrameWidth - 2);
        if (p == conversion.palette)
            for (const QRect& framed : {box, label})
                painter.fillRect(
                    framed.adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth),
                    QColor(kLightGreen));
        if (p == conversion.palette) painter.fillRect(label, Qt::white);
        painter.drawImage(box.topLeft(), PatternImage(conversion.codes[k], p, kSheetScale));
        const double total = conversion.totals[k];
        const QString totalText = match == Match::Library ? QString::number(qint64(total))
                                                          : QString::number(total, 'f', 1);
        painter.setPen(Qt::black);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(p) + QLatin1Char('\n') + totalText);
    }
    return sheet;
}

QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(image)) core::Raise(core::kErrOutOfMemory);
    return bytes;
}

} // namespace convert
