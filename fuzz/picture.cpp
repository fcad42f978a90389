// LoadPicture on any bytes, built once per format (QUILTMARK_FUZZ_FORMAT:
// bmp, jpeg, gif or png). Each input is decoded three ways, as the designer
// decodes a picture: LoadPicture, and twice into one picture box (the second
// time into a bitmap that already has the picture's size, which a plain
// JPEG is decoded straight into). All three end in the same picture, opaque
// and within the size limit, or in the same runtime error.
#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "fuzz_check.h"
#include "platform/core/runtime_error.h"
#include "platform/forms/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/gif_frame.h"
#include "platform/pictures/picture.h"

using fuzz::Require;

namespace {

const QString kName = QStringLiteral("fuzz." QUILTMARK_FUZZ_FORMAT);

// Inputs of another format are left to that format's target.
bool HasMagic(const uint8_t* data, size_t size) {
    const std::string_view format = QUILTMARK_FUZZ_FORMAT;
    if (format == "bmp") return size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (format == "jpeg") return size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
    if (format == "png") return size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1A\n", 8) == 0;
    return size >= 6 && std::memcmp(data, "GIF8", 4) == 0 && (data[4] == '7' || data[4] == '9') &&
           data[5] == 'a';
}

// Pictures that claim more pixels than this are left out: they go through
// the same code as small ones, only slower. The size limit itself is a case
// of the hostile-file tests.
constexpr qint64 kFuzzPixels = 1 << 16;

// A 32-bit little-endian number of the input, 0 beyond its end.
qint64 Number32(const QByteArray& bytes, int at) {
    if (bytes.size() < at + 4) return 0;
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return static_cast<int32_t>(value);
}

bool ClaimsTooMuch(const QByteArray& bytes) {
    const std::string_view format = QUILTMARK_FUZZ_FORMAT;
    // IHDR's width and height, big-endian; Qt's PNG reader is not asked, as
    // it would inflate any text chunk whole.
    if (format == "png") {
        const auto big32 = [&](int at) {
            uint32_t value = 0;
            for (int i = 0; i < 4; ++i)
                value =
                    value << 8 | static_cast<uint8_t>(at + i < bytes.size() ? bytes[at + i] : 0);
            return qint64(value);
        };
        const qint64 width = big32(16), height = big32(20);
        return width > kFuzzPixels || height > kFuzzPixels || width * height > kFuzzPixels;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    qint64 width = std::abs(qint64(size.width())), height = std::abs(qint64(size.height()));
    if (format == "gif") {
        buffer.seek(0);
        const QSize screen = pictures::GifScreenSize(buffer);
        width = std::max<qint64>(width, screen.width());
        height = std::max<qint64>(height, screen.height());
    }
    if (format == "bmp") {
        // What the header says, which the reader does not report for a
        // picture stored top down or one it finds too large.
        const bool core = Number32(bytes, 14) == 12;
        width =
            std::max(width, std::abs(core ? Number32(bytes, 18) & 0xFFFF : Number32(bytes, 18)));
        height =
            std::max(height, std::abs(core ? Number32(bytes, 20) & 0xFFFF : Number32(bytes, 22)));
    }
    return width * height > kFuzzPixels;
}

struct Outcome {
    std::optional<core::RuntimeError> error;
    QImage picture; // 0x00RRGGBB per pixel, Format_RGB32
};

bool operator==(const Outcome& a, const Outcome& b) {
    if (a.error || b.error)
        return a.error && b.error && a.error->Number() == b.error->Number() &&
               a.error->Description() == b.error->Description();
    if (a.picture.size() != b.picture.size()) return false;
    for (int y = 0; y < a.picture.height(); ++y) {
        const auto* pa = reinterpret_cast<const uint32_t*>(a.picture.constScanLine(y));
        const auto* pb = reinterpret_cast<const uint32_t*>(b.picture.constScanLine(y));
        for (int x = 0; x < a.picture.width(); ++x)
            if ((pa[x] & 0xFFFFFF) != (pb[x] & 0xFFFFFF)) return false;
    }
    return true;
}

template <typename Load> Outcome Run(Load load) {
    Outcome outcome;
    try {
        outcome.picture = load();
    } catch (const core::RuntimeError& error) {
        Require(error.Number() == core::kErrInvalidPicture ||
                    error.Number() == core::kErrOutOfMemory,
                "a picture fails with invalid picture or out of memory");
        Require(!error.Description().isEmpty(), "an error has a description");
        outcome.error = error;
    }
    return outcome;
}

// The picture box's bitmap as an image of its own.
QImage BoxPicture(const forms::PictureBox& box) {
    int width = 0, height = 0, stride = 0;
    const uint32_t* bits = GetMemoryDCBits(box.hDC(), &width, &height, &stride);
    Require(bits != nullptr, "a picture box has a bitmap");
    QImage copy(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        std::memcpy(copy.scanLine(y), bits + std::size_t(y) * stride, std::size_t(width) * 4);
    return copy;
}

QWidget* g_window = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Decoders report broken data as warnings; the log of each is noise here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QApplication app(*argc, *argv);
    g_window = new QWidget;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!HasMagic(data, size)) return -1;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (ClaimsTooMuch(bytes)) return -1;

    const Outcome loaded = Run([&] { return pictures::LoadPicture(bytes, kName); });
    if (!loaded.error) {
        const QImage& picture = loaded.picture;
        Require(!picture.isNull(), "a picture is not null");
        Require(picture.format() == QImage::Format_RGB32, "a picture is opaque RGB32");
        Require(qint64(picture.width()) * picture.height() <= pictures::kMaxPicturePixels,
                "a picture is within the size limit");
    }

    forms::PictureBox box(g_window);
    box.SetAutoSize(true);
    box.SetScaleMode(forms::ScaleMode::Pixels);
    for (int time = 0; time < 2; ++time) {
        const Outcome boxed = Run([&] {
            box.LoadPicture(bytes, kName);
            return BoxPicture(box);
        });
        Require(boxed == loaded, "a picture box takes the picture LoadPicture gives");
    }
    return 0;
}
