/*
 * Builds PNG files from raw samples and damages finished ones in chosen places. Write turns the
 * samples into scanlines, in one pass or seven, compresses them and wraps each part with Chunk,
 * which adds the length and checksum. WithBrokenChecksum and WithBitDepth work on the finished
 * bytes: the first spoils a stored checksum, the second rebuilds the header chunk so that its
 * checksum still matches.
 */
#include "tests/support/png_writer.h"

#include <QtGlobal>

#include <array>

namespace png {

namespace {

QByteArray Big32(uint32_t value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
}

int Channels(ColourType colour) {
    switch (colour) {
    case kRgb:
        return 3;
    case kGreyAlpha:
        return 2;
    case kRgba:
        return 4;
    // Grey and indexed pixels have one sample each.
    default:
        return 1;
    }
}

// Scanlines of the pixels at (x0 + i * dx, y0 + j * dy), each after its
// filter byte 0 (none); samples under 8 bits packed high bits first.
QByteArray Scanlines(const Picture& p, int x0, int dx, int y0, int dy) {
    const int channels = Channels(p.colour);
    QByteArray out;
    for (int y = y0; y < p.height; y += dy) {
        out += '\0';
        int bits = 0, held = 0;
        for (int x = x0; x < p.width; x += dx)
            for (int c = 0; c < channels; ++c) {
                const uint16_t v = p.samples[(std::size_t(y) * p.width + x) * channels + c];
                if (p.depth == 16) {
                    out += Big16(v);
                } else if (p.depth == 8) {
                    out += char(v);
                } else {
                    // Samples must fit the depth, or they spill into their neighbours. At depth 2,
                    // the samples 3, 0, 1, 2 become binary 11000110, or 0xC6. Depths 1, 2 and 4
                    // divide 8, so the count reaches 8 exactly.
                    held = held << p.depth | v;
                    bits += p.depth;
                    if (bits == 8) {
                        out += char(held);
                        bits = held = 0;
                    }
                }
            }
        // Each row ends on a whole byte, with zeros in the unused low bits: 1, 0, 1 at depth 1
        // gives 5 << 5, or 0xA0.
        if (bits > 0) out += char(held << (8 - bits));
    }
    return out;
}

} // namespace

uint32_t Crc32(const char* data, qsizetype size) {
    static const auto table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the
            // polynomial is applied just when the bit shifted out is 1.
            for (int bit = 0; bit < 8; ++bit) c = c >> 1 ^ (0xEDB88320u & (0u - (c & 1)));
            entries[n] = c;
        }
        return entries;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) crc = crc >> 8 ^ table[(crc ^ uint8_t(data[i])) & 0xFF];
    return ~crc;
}

QByteArray Chunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type, 4) + data;
    // The length counts the data alone, while the checksum covers the type as well.
    return Big32(uint32_t(data.size())) + body + Big32(Crc32(body.constData(), body.size()));
}

QByteArray Big16(int value) {
    return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
}

QByteArray Write(const Picture& p) {
    QByteArray header = Big32(uint32_t(p.width)) + Big32(uint32_t(p.height));
    header += char(p.depth);
    header += char(p.colour);
    header += QByteArray(2, '\0'); // deflate, adaptive filtering
    header += char(p.interlaced ? 1 : 0);
    QByteArray raw;
    if (!p.interlaced) {
        raw = Scanlines(p, 0, 1, 0, 1);
    } else {
        constexpr int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
        constexpr int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
        // A pass with no columns must be skipped, or Scanlines would still write a filter byte for
        // each of its rows. A 3 x 3 picture leaves out the second pass (x starts at 4) and the
        // third (y starts at 4).
        for (int pass = 0; pass < 7; ++pass)
            if (x0[pass] < p.width && y0[pass] < p.height)
                raw += Scanlines(p, x0[pass], dx[pass], y0[pass], dy[pass]);
    }
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    file += Chunk("IHDR", header);
    // The palette has to come before tRNS, and both before IDAT.
    if (!p.palette.isEmpty()) file += Chunk("PLTE", p.palette);
    if (!p.transparency.isEmpty()) file += Chunk("tRNS", p.transparency);
    file += p.before;
    file += Chunk("IDAT", qCompress(raw).mid(4)); // qCompress puts the length first
    file += Chunk("IEND", {});
    return file;
}

QByteArray WithBrokenChecksum(const QByteArray& file, const char* type) {
    QByteArray broken = file;
    // Finds the first place where these four bytes occur, so the type must be present and must not
    // turn up earlier inside other data.
    const qsizetype at = file.indexOf(QByteArray(type, 4));
    // The casts to uchar keep bytes from 0x80 up from being sign-extended into the higher bits.
    const uint32_t length = uint32_t(uchar(file[at - 4])) << 24 |
                            uint32_t(uchar(file[at - 3])) << 16 |
                            uint32_t(uchar(file[at - 2])) << 8 | uchar(file[at - 1]);
    const qsizetype crc = at + 4 + qsizetype(length);
    // XOR with a nonzero value is sure to change the byte, whatever the checksum was.
    broken[crc] = char(broken[crc] ^ 0x55);
    return broken;
}

QByteArray WithBitDepth(const QByteArray& file, int depth) {
    // The signature (8 bytes), IHDR's length and type (8), width and height
    // (8), then the bit depth.
    QByteArray header = file.mid(16, 13);
    header[8] = char(depth);
    // IHDR ends at byte 33 (8 + 4 + 4 + 13 + 4). What follows is kept, so the pixel data stays
    // packed at its old depth.
    return file.left(8) + Chunk("IHDR", header) + file.mid(33);
}

} // namespace png
