/*
 * Turns a pattern's code string into pixels, and images into the bytes of a file. CellColour
 * colours one cell, PatternImage builds on it, and both GridImage and SheetImage start from what
 * PatternImage draws. EncodedBytes encodes through a buffer that refuses writes after an
 * interrupt, and IsConverterPng looks for the text chunk that EncodedBytes puts into a PNG.
 * Encoders on several threads share one count and one saved descriptor, since standard error
 * belongs to the whole process.
 */
#include "convert/drawing.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "convert/interrupt.h"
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

// The text chunk that marks the converter's PNGs.
constexpr char kMarkKey[] = "Software";
// EncodedBytes writes this value and IsConverterPng compares it whole, so changing it makes PNGs
// written earlier unrecognised.
constexpr char kMarkValue[] = "quiltmark-convert";

[[noreturn]] void RaiseInterrupted() {
    core::Raise(core::kErrPathFileAccess, core::DefaultDescription(core::kErrPathFileAccess) +
                                              QStringLiteral(" (interrupted)"));
}

// libpng tells of a refused write on standard error itself, past Qt's
// messages; after an interrupt that is noise. Standard error is set aside
// while any encoder gives up, and put back once the last has.
class QuietStandardError {
  public:
    // An object that was not quietened leaves the count alone; the last quietened one to go puts
    // the descriptor back.
    ~QuietStandardError() {
        if (!m_quiet) return;
        const std::lock_guard<std::mutex> lock(s_mutex);
        if (--s_count == 0 && s_saved >= 0) {
            ::dup2(s_saved, STDERR_FILENO);
            ::close(s_saved);
            s_saved = -1;
        }
    }

    void Quieten() {
        if (m_quiet) return;
        m_quiet = true;
        const std::lock_guard<std::mutex> lock(s_mutex);
        // Later encoders just raise the count: saving again here would save /dev/null as the
        // descriptor to restore.
        if (s_count++ > 0) return;
        std::fflush(stderr);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // The count stays raised and s_saved stays -1, so the destructor still balances the count
        // but restores nothing.
        if (null < 0) return;
        s_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }

  private:
    bool m_quiet = false;
    static inline std::mutex s_mutex;
    static inline int s_count = 0;
    static inline int s_saved = -1;
};

// Memory that an encoder writes into, which refuses the next write once an
// interrupt has come: the encoder then gives up at once.
class StoppableBuffer : public QBuffer {
  public:
    StoppableBuffer(QByteArray* bytes, QuietStandardError& quiet)
        : QBuffer(bytes), m_quiet(quiet) {}

  protected:
    qint64 writeData(const char* data, qint64 length) override {
        if (InterruptSignal() != 0) {
            // Quietened before the refusal is returned, because the encoder's complaint follows as
            // soon as it sees the -1.
            m_quiet.Quieten();
            return -1;
        }
        return QBuffer::writeData(data, length);
    }

  private:
    QuietStandardError& m_quiet;
};

} // namespace

QRgb CellColour(int16_t palette, QChar code) {
    // White for anything but a colour code of a palette, as PaletteColour gives.
    const uint32_t c = palettes::PaletteColour(palette, palettes::ColourOf(code.toLatin1()));
    // The table's colour has red in its lowest byte, while QRgb has blue there: 0x0000FF becomes
    // qRgb(255, 0, 0), red.
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QImage PatternImage(const QString& codes, int16_t palette, int scale) {
    QImage image(32 * scale, 32 * scale, QImage::Format_RGB32);
    // A scale of 0 gives a null image too and ends here.
    if (image.isNull()) core::Raise(core::kErrOutOfMemory);
    for (int y = 0; y < 32 * scale; ++y) {
        if (y % 64 == 0 && InterruptSignal() != 0) RaiseInterrupted();
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int cell = 0; cell < 32; ++cell) {
            // At scale 4, pixel row 9 belongs to cell row 2, so i runs from 64 to 95, and cell 3
            // fills pixels 12 to 15. A string shorter than 1024 codes leaves its missing cells
            // white.
            const int i = 32 * (y / scale) + cell;
            const QRgb colour = CellColour(palette, i < codes.size() ? codes[i] : QChar());
            std::fill(line + cell * scale, line + (cell + 1) * scale, colour);
        }
    }
    return image;
}

QImage GridImage(const QString& codes, int16_t palette) {
    // Drawn before the DCs exist, so an interrupt raised in here leaves none to free.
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
        // The QImage merely wraps the DC's memory, which is freed below; copy() gives the result
        // pixels of its own. The stride counts pixels, hence the 4 bytes for each.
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
    // The pitches come to 152 and 188 pixels and the sheet to 1240 x 400. Palette 10 has k = 9, so
    // column 1 of row 1, with its box at (176, 212).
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
        // QRect::bottom() is the last row inside the box, hence the + 1. The label starts 5 pixels
        // below the box, so that its frame and the box's frame meet in one row.
        const QRect label(box.left(), box.bottom() + 1 + kFrameWidth + 2, kSheetBox,
                          kSheetLabel - kFrameWidth - 2);
        // The frame is two filled green rectangles, each 3 pixels larger all round; the white
        // label and the picture painted over them leave just the bands.
        if (p == conversion.palette)
            for (const QRect& framed : {box, label})
                painter.fillRect(
                    framed.adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth),
                    QColor(kLightGreen));
        if (p == conversion.palette) painter.fillRect(label, Qt::white);
        // An empty code string, as for a palette whose rendering was not kept, draws a white box.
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
    return EncodedBytes(image, QByteArrayLiteral("png"));
}

QByteArray EncodedBytes(const QImage& image, const QByteArray& format, int compression) {
    QByteArray bytes;
    // Declared before the buffer and the writer so that it is destroyed after them: the buffer
    // holds a reference to it, and standard error stays quiet until the encoder is gone.
    QuietStandardError quiet;
    StoppableBuffer buffer(&bytes, quiet);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "png") writer.setText(QLatin1String(kMarkKey), QLatin1String(kMarkValue));
    if (format == "jpeg") writer.setQuality(90);
    if (compression >= 0) writer.setCompression(compression);
    const bool written = writer.write(image);
    // Tested before the result, since a refused write also makes write() fail and would otherwise
    // be reported as lack of memory.
    if (InterruptSignal() != 0) RaiseInterrupted();
    if (!written) core::Raise(core::kErrOutOfMemory);
    return bytes;
}

bool IsConverterPng(const QByteArray& start) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!start.startsWith(signature)) return false;
    // The zero byte is added as a char, since a string literal would end at it. The chunk's data
    // is 26 bytes: 8, the zero and 17.
    const QByteArray text = QByteArray(kMarkKey) + '\0' + kMarkValue;
    qsizetype at = signature.size();
    while (at + 8 <= start.size()) {
        const auto byte = [&](qsizetype i) { return quint32(uchar(start[i])); };
        const quint32 length =
            byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        const QByteArray type = start.mid(at + 4, 4);
        // A length beyond the bytes at hand ends the search, which also keeps the step below from
        // running far past the end.
        if (type == "IDAT" || type == "IEND" || length > quint32(start.size())) return false;
        if (type == "tEXt" && start.mid(at + 8, length) == text) return true;
        // 12 is the length, type and checksum fields of 4 bytes each; the mark's 26 bytes of data
        // make a step of 38.
        at += 12 + qsizetype(length);
    }
    return false;
}

} // namespace convert
