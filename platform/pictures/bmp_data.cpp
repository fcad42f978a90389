#include "platform/pictures/bmp_data.h"

#include <QByteArray>

#include <cstdint>

#include "platform/pictures/byte_reader.h"

namespace pictures {

namespace {

constexpr int kFileHeader = 14;
constexpr int kCoreHeader = 12; // the old header: 16-bit sizes, 3-byte colours
constexpr int kV4Header = 108;  // the first to hold its colour masks itself

// The information headers Qt's reader reads as such; it reads any other
// size as the old header's fields.
bool IsFullHeader(qint64 size) {
    return size == 40 || size == 64 || size == kV4Header || size == 124;
}

// How far run-length codes from the start of the pixel data go: to an
// end-of-bitmap code or past the last row, or to the end of the file first.
struct RunLengthWalk {
    bool whole = false;
    qint64 row = 0; // the row reached, from the first stored
};

RunLengthWalk WalkRunLength(ByteReader& in, qint64 rows, bool fourBits) {
    RunLengthWalk walk;
    for (;;) {
        const int count = in.Next();
        const int code = in.Next();
        if (code < 0) return walk;
        if (count != 0) continue; // a run of `count` pixels of one value
        switch (code) {
        case 0: // end of line
            if (++walk.row >= rows) {
                walk.whole = true;
                return walk;
            }
            break;
        case 1: // end of bitmap
            walk.whole = true;
            return walk;
        case 2: { // a move right and down
            in.Next();
            const int down = in.Next();
            if (down < 0) return walk;
            walk.row += down;
            break;
        }
        default: { // `code` pixels as they are, padded to a 16-bit word
            const int bytes = fourBits ? (code + 1) / 2 : code;
            if (!in.Skip(bytes + (bytes & 1))) return walk;
        }
        }
    }
}

} // namespace

BmpHeader ReadBmpHeader(QIODevice& device) {
    const qint64 was = device.pos();
    BmpHeader header;
    if (!device.seek(0)) return header;
    const QByteArray bytes = device.read(kFileHeader + 40);
    device.seek(was);
    const auto number = [&](int at, int size) {
        qint64 value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + i]);
        return value;
    };
    if (bytes.size() < kFileHeader + 8) return header;
    const qint64 infoSize = number(14, 4);
    const bool full = IsFullHeader(infoSize);
    qint64 width, height;
    if (full) {
        if (bytes.size() < 26) return header;
        width = int32_t(uint32_t(number(18, 4)));
        height = int32_t(uint32_t(number(22, 4)));
    } else {
        width = number(18, 2);
        height = number(20, 2);
    }
    const auto side = [](qint64 v) { return int(qMin<qint64>(v < 0 ? -v : v, INT32_MAX)); };
    header.size = QSize(side(width), side(height));

    if (bytes.size() < (full ? kFileHeader + 40 : kFileHeader + kCoreHeader)) return header;
    header.complete = true;
    header.bits = int(number(full ? 28 : 24, 2));
    header.compression = full ? int(number(30, 4)) : 0;
    const qint64 used = full ? number(46, 4) : 0;
    const qint64 colours = header.bits > 8 ? 0 : used != 0 ? used : qint64(1) << header.bits;
    const bool masks = infoSize < kV4Header && header.compression == 3;
    const qint64 tableEnd =
        kFileHeader + infoSize + (masks ? 12 : 0) + colours * (infoSize == kCoreHeader ? 3 : 4);
    header.pixels = qMax(number(10, 4), tableEnd);
    return header;
}

QString RowsShortfall(qint64 fileSize, qint64 pixels, QSize size, int bits) {
    if (pixels >= fileSize) return QStringLiteral("the file ends before its pixel data");
    const qint64 width = size.width(), rows = size.height();
    const qint64 stride = (width * bits + 31) / 32 * 4;
    const qint64 lastRow = (width * bits + 7) / 8;
    const qint64 held = fileSize - pixels;
    const qint64 whole = held < lastRow ? 0 : (held - lastRow) / stride + 1;
    if (whole >= rows) return {};
    return QStringLiteral("its data is cut short (%1 of its %2 rows)").arg(whole).arg(rows);
}

QString BmpShortfall(QIODevice& device) {
    const BmpHeader header = ReadBmpHeader(device);
    const qint64 rows = header.size.height(), width = header.size.width();
    const int bits = header.bits;
    if (!header.complete || rows == 0 || width == 0) return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return {};
    const qint64 size = device.size();
    if (header.pixels >= size) return QStringLiteral("the file ends before its pixel data");

    if (header.compression == 0 || header.compression == 3)
        return RowsShortfall(size, header.pixels, header.size, bits);
    const bool fourBits = header.compression == 2 && bits == 4;
    if (!fourBits && !(header.compression == 1 && bits == 8)) return {};
    const qint64 was = device.pos();
    if (!device.seek(header.pixels)) return {};
    ByteReader in(device);
    const RunLengthWalk walk = WalkRunLength(in, rows, fourBits);
    device.seek(was);
    if (walk.whole) return {};
    return QStringLiteral("its data is cut short (its run-length codes end in row %1 of %2)")
        .arg(qMin(walk.row + 1, rows))
        .arg(rows);
}

} // namespace pictures
