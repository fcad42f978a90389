#include "tests/support/jpeg_writer.h"

#include <algorithm>
#include <cstdint>

namespace jpeg {

namespace {

// Entropy-coded bits, first bit highest, each 0xFF byte followed by a
// stuffed 0x00; the last byte padded with one bits.
class BitWriter {
  public:
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            m_byte = (m_byte << 1) | ((value >> i) & 1);
            if (++m_count == 8) Flush();
        }
    }
    QByteArray Finish() {
        while (m_count != 0) Put(1, 1);
        return m_out;
    }

  private:
    void Flush() {
        m_out += char(m_byte);
        if (m_byte == 0xFF) m_out += '\0';
        m_byte = 0;
        m_count = 0;
    }
    QByteArray m_out;
    uint32_t m_byte = 0;
    int m_count = 0;
};

void Put16(QByteArray& out, int value) {
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

// A marker segment: 0xFF `marker`, its length, its payload.
QByteArray Segment(int marker, const QByteArray& payload) {
    QByteArray segment;
    segment += char(0xFF);
    segment += char(marker);
    Put16(segment, int(payload.size()) + 2);
    return segment + payload;
}

// The longest end-of-band run one code gives: EOB14 and 14 bits.
constexpr int kLongestRun = (1 << 15) - 1;

} // namespace

std::vector<Scan> SuccessiveScans(int count) {
    std::vector<Scan> scans;
    for (int k = 0; k < 64; ++k)
        for (int al = 13; al >= 0; --al) {
            if (int(scans.size()) == count) return scans;
            scans.push_back({k, k, al == 13 ? 0 : al + 1, al});
        }
    return scans;
}

std::vector<Scan> UsualScans() {
    return {{0, 0, 0, 1}, {1, 5, 0, 2}, {6, 63, 0, 2}, {1, 63, 2, 1}, {0, 0, 1, 0}, {1, 63, 1, 0}};
}

QByteArray FlatProgressive(int width, int height, const std::vector<Scan>& scans) {
    QByteArray file("\xFF\xD8", 2);
    // Quantisation table 0: all 1.
    file += Segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
    // SOF2: 8 bits, height, width, one component (1) sampled 1 x 1 with table 0.
    QByteArray frame(1, '\x08');
    Put16(frame, height);
    Put16(frame, width);
    frame += QByteArray("\x01\x01\x11\x00", 4);
    file += Segment(0xC2, frame);
    // DC table 0: one code, "0", for a difference of category 0. AC table 0:
    // the end-of-band runs EOB0 to EOB14 (symbols 0x00 to 0xE0), 4 bits each:
    // EOBr is r in 4 bits.
    QByteArray dc("\x00\x01", 2);
    dc += QByteArray(15, '\0');
    dc += '\0';
    QByteArray ac("\x10\x00\x00\x00\x0F", 5);
    ac += QByteArray(12, '\0');
    for (int r = 0; r <= 14; ++r) ac += char(r << 4);
    file += Segment(0xC4, dc + ac);

    const qint64 blocks = qint64((width + 7) / 8) * ((height + 7) / 8);
    for (const Scan& scan : scans) {
        // SOS: one component (1) with tables 0 and 0, then Ss, Se, Ah and Al.
        QByteArray header("\x01\x01\x00", 3);
        header += char(scan.ss);
        header += char(scan.se);
        header += char(scan.ah << 4 | scan.al);
        file += Segment(0xDA, header);
        BitWriter data;
        if (scan.ss == 0) {
            // A first scan's code "0", or a refinement's raw bit 0, a block.
            for (qint64 i = 0; i < blocks; ++i) data.Put(0, 1);
        } else {
            for (qint64 left = blocks; left > 0;) {
                const int run = int(std::min<qint64>(left, kLongestRun));
                int r = 0;
                while ((2 << r) <= run) ++r;
                data.Put(uint32_t(r), 4);
                data.Put(uint32_t(run - (1 << r)), r);
                left -= run;
            }
        }
        file += data.Finish();
    }
    return file + QByteArray("\xFF\xD9", 2);
}

qsizetype ScanData(const QByteArray& jpeg) {
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const qsizetype next = at + 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
        if (uchar(jpeg[at + 1]) == 0xDA) return next;
        at = next;
    }
    return -1;
}

QByteArray WithOverlongCode(const QByteArray& jpeg, qsizetype at) {
    QByteArray broken = jpeg;
    const qsizetype data = ScanData(jpeg);
    for (int i = 0; i < 32; ++i) broken.replace(data + at + 2 * i, 2, "\xFF\x00", 2);
    return broken;
}

} // namespace jpeg
