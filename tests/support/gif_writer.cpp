/*
 * Builds GIF files in memory, with LZW data that is encoded from colour indices, packed from codes
 * the caller picks, or fixed. Write lays out a whole file and sends each frame's pixels through
 * Compress. Compress and Pack share BitWriter, which turns codes of varying width into bytes, and
 * PutBlocks frames such bytes for the file. WithData takes finished LZW bytes, so what Pack
 * returns can go straight into it.
 */
#include "tests/support/gif_writer.h"

#include <algorithm>
#include <map>
#include <utility>

#include "tests/support/little_endian.h"

namespace gif {

using support::Put16;

namespace {

// Bits of a colour table for n colours: the table holds 2 << bits entries.
int TableBits(std::size_t n) {
    // Five colours give 2, a table of 8 entries; two or fewer give 0, the smallest table.
    int bits = 0;
    while ((std::size_t{2} << bits) < n) ++bits;
    return bits;
}

void PutTable(QByteArray& out, const std::vector<QRgb>& colours, int bits) {
    for (int i = 0; i < (2 << bits); ++i) {
        // Entries past the given colours are black: a reader works out the table's length from the
        // bits alone, so every entry must be there.
        const QRgb c = i < int(colours.size()) ? colours[i] : 0;
        out += char(qRed(c));
        out += char(qGreen(c));
        out += char(qBlue(c));
    }
}

// Data cut into sub-blocks of at most 255 bytes, then the zero block.
void PutBlocks(QByteArray& out, const QByteArray& data) {
    // 600 bytes become blocks of 255, 255 and 90; empty data leaves just the zero block.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out += char(block.size());
        out += block;
    }
    out += '\0';
}

class BitWriter {
  public:
    void Put(int value, int bits) {
        // The value must fit in its bits, or the excess is ORed into the next code. Codes 4, 0, 1,
        // 5 at 3 bits each give 0x44, 0x0A.
        m_accum |= uint32_t(value) << m_count;
        m_count += bits;
        while (m_count >= 8) {
            m_out += char(m_accum & 0xFF);
            m_accum >>= 8;
            m_count -= 8;
        }
    }
    QByteArray Finish() {
        if (m_count > 0) m_out += char(m_accum & 0xFF);
        m_accum = 0;
        m_count = 0;
        return m_out;
    }

  private:
    QByteArray m_out;
    uint32_t m_accum = 0;
    int m_count = 0;
};

} // namespace

// Each index must be below the clear code. Four zeros at minimum size 2 become 4, 0, 6, 0 at 3
// bits, where 6 stands for the pair 0, 0, and then the end code 5 at 4 bits.
QByteArray Compress(const std::vector<uint8_t>& indices, int minCodeSize) {
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    BitWriter out;
    std::map<std::pair<int, int>, int> table;
    int next = clear + 2;
    int bits = minCodeSize + 1;
    out.Put(clear, bits);
    if (indices.empty()) {
        out.Put(end, bits);
        return out.Finish();
    }
    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const int k = indices[i];
        const auto found = table.find({prefix, k});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.Put(prefix, bits);
        if (next < 4096) {
            table[{prefix, k}] = next++;
            // The decoder adds its entry one code later, so the width grows
            // once the code just added no longer fits.
            if (next > (1 << bits) && bits < 12) ++bits;
        } else {
            // Codes have at most 12 bits, so a full table is dropped. The clear code still goes
            // out at the old width, and k starts the first string of the new table.
            out.Put(clear, bits);
            table.clear();
            next = clear + 2;
            bits = minCodeSize + 1;
        }
        prefix = k;
    }
    out.Put(prefix, bits);
    // The decoder counts the last code's entry too before the end code.
    if (next < 4096 && next + 1 > (1 << bits) && bits < 12) ++bits;
    out.Put(end, bits);
    return out.Finish();
}

QByteArray Pack(const std::vector<Code>& codes) {
    BitWriter out;
    for (const Code& code : codes) out.Put(code.value, code.bits);
    return out.Finish();
}

QByteArray Write(int screenWidth, int screenHeight, const std::vector<QRgb>& colours,
                 const std::vector<Frame>& frames) {
    QByteArray out("GIF89a");
    Put16(out, screenWidth);
    Put16(out, screenHeight);
    const int bits = TableBits(colours.size());
    out += char(0x80 | 0x70 | bits); // global table, 8 bits of colour resolution
    out += '\0';                     // background colour 0
    out += '\0';                     // no aspect ratio
    PutTable(out, colours, bits);
    if (frames.size() > 1) {
        // Loop for ever.
        out += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }
    for (const Frame& frame : frames) {
        // The delay is part of this extension, so a frame with neither transparency nor disposal
        // carries none.
        if (frame.transparent >= 0 || frame.disposal) {
            out += QByteArray("\x21\xf9\x04", 3);
            out += char((frame.disposal << 2) | (frame.transparent >= 0 ? 1 : 0));
            Put16(out, 10); // delay, 1/100 s
            out += char(frame.transparent >= 0 ? frame.transparent : 0);
            out += '\0';
        }
        out += ',';
        Put16(out, frame.left);
        Put16(out, frame.top);
        Put16(out, frame.width);
        Put16(out, frame.height);
        const bool local = !frame.localColours.empty();
        const int tableBits = local ? TableBits(frame.localColours.size()) : bits;
        out += char((local ? 0x80 | tableBits : 0) | (frame.interlaced ? 0x40 : 0));
        if (local) PutTable(out, frame.localColours, tableBits);
        // GIF allows no minimum below 2, even for two colours, where tableBits + 1 is 1; 256
        // colours give 8.
        const int minCodeSize = std::max(2, tableBits + 1);
        out += char(minCodeSize);
        PutBlocks(out, Compress(frame.pixels, minCodeSize));
    }
    out += ';';
    return out;
}

QByteArray WithData(int width, int height, const QByteArray& lzw) {
    QByteArray out("GIF89a");
    Put16(out, width);
    Put16(out, height);
    out += QByteArray("\x80\x00\x00", 3);
    out += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    out += ',';
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out += '\0';
    out += '\x02';
    PutBlocks(out, lzw);
    out += ';';
    return out;
}

// The size goes into the screen and image fields alone; the LZW bytes stay the same whatever it
// is.
QByteArray TwoPixels(int width, int height) {
    QByteArray out("GIF89a");
    Put16(out, width);
    Put16(out, height);
    out += QByteArray("\x80\x00\x00", 3);                     // global table of 2 colours
    out += QByteArray("\xff\x00\x00\x00\x00\xff", 6);         // red, blue
    out += QByteArray("\x21\xf9\x04\x01\x00\x00\x01\x00", 8); // colour 1 is transparent
    out += QByteArray("\x2c\x00\x00\x00\x00", 5);             // image at 0, 0
    Put16(out, width);
    Put16(out, height);
    out += QByteArray("\x00\x02", 2); // no local table; LZW minimum 2
    // Codes of 3 bits: clear (4), 0, 1, end (5), packed low bits first.
    out += QByteArray("\x02\x44\x0a\x00", 4);
    out += ';';
    return out;
}

} // namespace gif
