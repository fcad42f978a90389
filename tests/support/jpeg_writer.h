// JPEG files written byte by byte, for tests, benchmarks and fuzzing seeds:
// progressive files of any scan script over a flat picture (the size and
// the scans are what the decoder's work depends on, not the pixels), and a
// real file with a code no Huffman table holds.
#ifndef QUILTMARK_TESTS_SUPPORT_JPEG_WRITER_H
#define QUILTMARK_TESTS_SUPPORT_JPEG_WRITER_H

#include <QByteArray>

#include <vector>

namespace jpeg {

// A scan of a progressive file: the coefficients ss to se (0 to 0 for the
// DC coefficient), the bit position sent before (ah, 0 for a first scan)
// and now (al).
struct Scan {
    int ss, se, ah, al;
};

// The longest valid progression of `count` scans of one component: the DC
// coefficient from bit 13 down to bit 0, then each AC coefficient, one at a
// time, likewise. At most 14 * 64 scans.
std::vector<Scan> SuccessiveScans(int count);

// The scans that libjpeg's progressive mode writes for one component.
std::vector<Scan> UsualScans();

// A progressive greyscale JPEG of width x height pixels whose every
// coefficient is 0 (mid grey), in the scans given: zero DC differences, one
// raw bit a block for a DC refinement, end-of-band runs for the AC scans.
QByteArray FlatProgressive(int width, int height, const std::vector<Scan>& scans);

// Where the first scan's entropy-coded data begins in a JPEG file; -1 when
// its segments end before one.
qsizetype ScanData(const QByteArray& jpeg);

// `jpeg` with 32 bytes of one bits (each 0xFF stuffed with a 0x00) written
// over its first scan's data, `at` bytes in: whichever code starts in them
// is longer than any a table can hold.
QByteArray WithOverlongCode(const QByteArray& jpeg, qsizetype at = 100);

} // namespace jpeg

#endif
