/*
 * Turns BMPs with 16-bit pixels, or 32-bit pixels under channel masks, into a QImage in two steps.
 * ReadBmpFields reads the headers and answers with a layout, with nothing when the picture is of
 * another kind, or with a refusal when it is of this kind but malformed. DecodeBmpFields then
 * takes that layout as checked: its size is positive, its pixels are 16 or 32 bits wide, and each
 * mask is empty or a single run of bits. Channel relies on that last rule to look values up in a
 * table.
 */
#include "platform/pictures/bmp_fields.h"

#include <QByteArray>

#include <bit>
#include <vector>

#include "platform/core/runtime_error.h"
#include "platform/pictures/bmp_data.h"
#include "platform/pictures/refusal.h"

namespace pictures {

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;
constexpr uint32_t kUncompressed = 0, kBitFields = 3, kAlphaBitFields = 6;
constexpr const char* kChannelNames[4] = {"red", "green", "blue", "alpha"};

QString Hex(uint32_t mask) {
    return QStringLiteral("0x") +
           QString::number(mask, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// One channel: where its bits lie, and its values scaled to 8 bits.
class Channel {
  public:
    // Up to 16 bits the scaled values are tabled; a wider mask would need a table of up to 2^32
    // entries, so Of() computes those. An empty mask gets shift 0, since countr_zero gives 32 for
    // it and shifting by that is undefined.
    explicit Channel(uint32_t mask)
        : m_mask(mask), m_shift(mask ? std::countr_zero(mask) : 0), m_bits(std::popcount(mask)) {
        if (m_bits <= 16) {
            m_table.resize(std::size_t(1) << m_bits);
            for (uint32_t v = 0; v < m_table.size(); ++v) m_table[v] = uint8_t(Scale(v));
        }
    }

    // The shifted value stays below 2^m_bits only if the mask is one run: 0x5 has two bits, hence
    // four entries, yet yields values up to 5.
    uint32_t Of(uint32_t pixel) const {
        const uint32_t v = (pixel & m_mask) >> m_shift;
        return m_bits <= 16 ? m_table[v] : Scale(v);
    }

  private:
    // round(v * 255 / (2^n - 1))
    uint32_t Scale(uint32_t v) const {
        // An empty mask would make the divisor below 0.
        if (m_bits == 0) return 0;
        const uint64_t most = (uint64_t(1) << m_bits) - 1;
        // Doubling both sides rounds halves up in integers: for 5 bits, v = 16 gives (8160 + 31) /
        // 62 = 132. The product can pass 32 bits, hence the 64-bit arithmetic.
        return uint32_t((uint64_t(v) * 510 + most) / (2 * most));
    }

    uint32_t m_mask;
    int m_shift;
    int m_bits;
    std::vector<uint8_t> m_table;
};

} // namespace

std::optional<BmpFields> ReadBmpFields(QIODevice& device, const QString& name) {
    const qint64 was = device.pos();
    if (!device.seek(0)) return {};
    // Covers the longest header accepted. A short file gives fewer bytes, so the size is checked
    // before number() indexes them.
    const QByteArray bytes = device.read(kFileHeader + 124 + 16);
    device.seek(was);
    const auto number = [&](int at, int size) {
        uint32_t value = 0;
        // Little-endian, last byte first. The cast keeps a byte above 0x7F from being
        // sign-extended over the others.
        for (int i = size - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + i]);
        return value;
    };
    if (bytes.size() < kFileHeader + kInfoHeader || !bytes.startsWith("BM")) return {};
    const uint32_t infoSize = number(14, 4);
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return {};
    const int32_t width = int32_t(number(18, 4)), height = int32_t(number(22, 4));
    const int bits = int(number(28, 2));
    const uint32_t compression = number(30, 4);
    const bool fields = compression == kBitFields || compression == kAlphaBitFields;
    if (!(bits == 16 && compression == kUncompressed) && !((bits == 16 || bits == 32) && fields))
        return {};
    // INT32_MIN has no positive counterpart, so the negation below would overflow.
    if (width <= 0 || height == 0 || height == INT32_MIN) return {};

    BmpFields layout;
    layout.size = QSize(width, height < 0 ? -height : height);
    layout.topDown = height < 0;
    layout.bits = bits;
    // The masks follow a 40-byte header (three, or four with alpha) and lie
    // within a longer one (alpha from 56 bytes on).
    const int after = infoSize == kInfoHeader && fields ? (compression == kBitFields ? 12 : 16) : 0;
    if (bytes.size() < kFileHeader + int(infoSize) + after) return {};
    if (compression == kUncompressed) {
        layout.masks[0] = 0x7C00;
        layout.masks[1] = 0x03E0;
        layout.masks[2] = 0x001F;
    } else {
        const int count = infoSize == kInfoHeader ? after / 4 : infoSize >= 56 ? 4 : 3;
        for (int c = 0; c < count; ++c)
            layout.masks[c] = number(kFileHeader + kInfoHeader + 4 * c, 4);
    }
    // An offset that points into the headers or masks is moved to their end, such as 14 + 40 + 12
    // = 66.
    layout.pixels = qMax<qint64>(number(10, 4), kFileHeader + infoSize + after);

    const auto refuse = [&](const QString& why) { RefusePicture(name, why); };
    for (int c = 0; c < 4; ++c) {
        const uint32_t mask = layout.masks[c];
        if (mask == 0) continue;
        // A single run, shifted down, shares no bit with itself plus one: 0x7C00 becomes 0x1F, and
        // 0x1F & 0x20 is 0, while 0x5 & 0x6 leaves 4.
        const uint32_t run = mask >> std::countr_zero(mask);
        if ((run & (run + 1)) != 0)
            refuse(QStringLiteral("its %1 mask %2 is not one run of bits")
                       .arg(QLatin1String(kChannelNames[c]), Hex(mask)));
        if (bits == 16 && mask > 0xFFFF)
            refuse(QStringLiteral("its %1 mask %2 passes its 16-bit pixels")
                       .arg(QLatin1String(kChannelNames[c]), Hex(mask)));
        for (int d = 0; d < c; ++d)
            if ((layout.masks[d] & mask) != 0)
                refuse(QStringLiteral("its %1 and %2 masks overlap (%3 and %4)")
                           .arg(QLatin1String(kChannelNames[d]), QLatin1String(kChannelNames[c]),
                                Hex(layout.masks[d]), Hex(mask)));
    }
    CheckPictureSize(name, layout.size);
    if (const QString shortfall = RowsShortfall(device.size(), layout.pixels, layout.size, bits);
        !shortfall.isEmpty())
        refuse(shortfall);
    return layout;
}

// The image is replaced before any row is read, so a failure midway leaves it partly filled.
void DecodeBmpFields(QIODevice& device, const BmpFields& layout, const QString& name,
                     QImage& image) {
    const int width = layout.size.width(), height = layout.size.height();
    const uint32_t alphaMask = layout.masks[3];
    image = QImage(layout.size, alphaMask ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) core::Raise(core::kErrOutOfMemory);
    const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]),
        alpha(alphaMask);
    const auto colour = [&](uint32_t pixel) {
        const uint32_t a = alphaMask ? alpha.Of(pixel) : 0xFF;
        return a << 24 | red.Of(pixel) << 16 | green.Of(pixel) << 8 | blue.Of(pixel);
    };
    // Every 16-bit pixel's colour, looked up.
    std::vector<uint32_t> colours;
    if (layout.bits == 16) {
        colours.resize(1 << 16);
        for (uint32_t p = 0; p < colours.size(); ++p) colours[p] = colour(p);
    }

    // Three 16-bit pixels use 6 bytes of an 8-byte stride.
    const qsizetype stride = (qsizetype(width) * layout.bits + 31) / 32 * 4;
    const qsizetype used = qsizetype(width) * layout.bits / 8;
    std::vector<uchar> row(std::size_t(stride), 0);
    uint32_t alphaBits = 0;
    if (!device.seek(layout.pixels)) RefusePicture(name, QStringLiteral("the file cannot be read"));
    for (int stored = 0; stored < height; ++stored) {
        // Reading whole strides keeps the device at the next row without seeking. The last row may
        // lack its padding, so `used` bytes are enough; a read error, -1, fails the same test.
        if (device.read(reinterpret_cast<char*>(row.data()), stride) < used)
            RefusePicture(name, QStringLiteral("its data is cut short (%1 of its %2 rows)")
                                    .arg(stored)
                                    .arg(height));
        auto* to = reinterpret_cast<uint32_t*>(
            image.scanLine(layout.topDown ? stored : height - 1 - stored));
        const uchar* from = row.data();
        if (layout.bits == 16) {
            for (int x = 0; x < width; ++x, from += 2) {
                const uint32_t pixel = uint32_t(from[0]) | uint32_t(from[1]) << 8;
                alphaBits |= pixel;
                to[x] = colours[pixel];
            }
        } else {
            for (int x = 0; x < width; ++x, from += 4) {
                const uint32_t pixel = uint32_t(from[0]) | uint32_t(from[1]) << 8 |
                                       uint32_t(from[2]) << 16 | uint32_t(from[3]) << 24;
                // Gathers whole pixels; the alpha mask is applied once, after the last row.
                alphaBits |= pixel;
                to[x] = colour(pixel);
            }
        }
    }
    // No pixel has any bit of its alpha set: the mask is unused, and the
    // picture opaque.
    if (alphaMask != 0 && (alphaBits & alphaMask) == 0) {
        // Alpha was decoded as 0 throughout, so it is set to 0xFF before the same memory is
        // relabelled as RGB32.
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) line[x] |= 0xFF000000u;
        }
        image.reinterpretAsFormat(QImage::Format_RGB32);
    }
}

} // namespace pictures
