#include "platform/pictures/gif_frame.h"

#include <QByteArray>

#include <cstdint>

#include "platform/pictures/byte_reader.h"

namespace pictures {

namespace {

// Data sub-blocks up to the zero-length one; false when the file ends first.
bool SkipBlocks(ByteReader& in) {
    for (;;) {
        const int size = in.Next();
        if (size < 0) return false;
        if (size == 0) return true;
        if (!in.Skip(size)) return false;
    }
}

// Runs the LZW stream of one frame, counting the pixels it gives; only the
// length of each table entry is needed for that.
bool StreamIsWhole(ByteReader& in, int minCodeSize, int64_t pixels) {
    constexpr int kMaxCodes = 4096;
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    uint16_t length[kMaxCodes];
    int next = clear + 2;
    int codeSize = minCodeSize + 1;
    int previous = -1; // -1: the next code must be a colour, after a clear
    int64_t given = 0;
    uint32_t accum = 0;
    int bits = 0;
    for (;;) {
        const int size = in.Next();
        if (size <= 0) return given >= pixels; // the last block, or the file's end
        for (int i = 0; i < size; ++i) {
            const int byte = in.Next();
            if (byte < 0) return given >= pixels;
            accum |= uint32_t(byte) << bits;
            bits += 8;
            while (bits >= codeSize) {
                const int code = int(accum & ((1u << codeSize) - 1));
                accum >>= codeSize;
                bits -= codeSize;
                if (code == clear) {
                    next = clear + 2;
                    codeSize = minCodeSize + 1;
                    previous = -1;
                    continue;
                }
                if (code == end) return given >= pixels;
                int taken;
                if (previous < 0) {
                    if (code > clear) return false;
                    taken = 1;
                } else {
                    if (code > next)
                        return false; // next itself: the previous string and its first pixel
                    const int previousLength = previous < clear ? 1 : length[previous];
                    taken = code < clear ? 1 : code < next ? length[code] : previousLength + 1;
                    if (next < kMaxCodes) {
                        length[next] = uint16_t(previousLength + 1);
                        ++next;
                        if (next >= (1 << codeSize) && codeSize < 12) ++codeSize;
                    }
                }
                previous = code;
                given += taken;
                if (given >= pixels) return true;
            }
        }
    }
}

} // namespace

QSize GifScreenSize(QIODevice& device) {
    const qint64 was = device.pos();
    if (!device.seek(0)) return {};
    const QByteArray header = device.read(10);
    device.seek(was);
    if (header.size() < 10) return {};
    const auto at = [&](int i) { return static_cast<uint8_t>(header[i]); };
    return QSize(at(6) | at(7) << 8, at(8) | at(9) << 8);
}

bool GifFirstFrameIsWhole(QIODevice& device) {
    if (!device.seek(0)) return false;
    ByteReader in(device);
    // Header and logical screen, then the global colour table.
    if (!in.Skip(10)) return false;
    const int flags = in.Next();
    if (flags < 0 || !in.Skip(2)) return false;
    if ((flags & 0x80) && !in.Skip(3 * (2 << (flags & 7)))) return false;

    for (;;) {
        switch (in.Next()) {
        case ',': {
            if (!in.Skip(4)) return false;
            const int width = in.Number16();
            const int height = in.Number16();
            const int frameFlags = in.Next();
            if (width < 0 || height < 0 || frameFlags < 0) return false;
            if ((frameFlags & 0x80) && !in.Skip(3 * (2 << (frameFlags & 7)))) return false;
            const int minCodeSize = in.Next();
            if (minCodeSize < 0 || minCodeSize > 11) return false;
            return StreamIsWhole(in, minCodeSize, int64_t(width) * height);
        }
        case '!': {
            // Qt's reader takes the first block of a graphic control or
            // application extension whatever its size, a zero one included.
            const int label = in.Next();
            if (label == 0xF9 || label == 0xFF) {
                const int size = in.Next();
                if (size < 0 || !in.Skip(size)) return false;
            } else if (label < 0) {
                return false;
            }
            if (!SkipBlocks(in)) return false;
            break;
        }
        default: // the trailer, junk, or the end: no frame
            return false;
        }
    }
}

} // namespace pictures
