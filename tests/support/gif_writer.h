// GIF files written byte by byte, for tests and fuzzing seeds: a real LZW
// encoder for well-formed pictures, and a code writer for broken ones.
#ifndef QUILTMARK_TESTS_SUPPORT_GIF_WRITER_H
#define QUILTMARK_TESTS_SUPPORT_GIF_WRITER_H

#include <QByteArray>
#include <QRgb>

#include <cstdint>
#include <vector>

namespace gif {

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels; // colour indices, row by row (in the file's order)
    bool interlaced = false;
    std::vector<QRgb> localColours; // a local colour table when not empty
    int transparent = -1;           // with a graphic control extension when >= 0
    int disposal = 0;
};

// A GIF89a of a screenWidth x screenHeight screen with a global colour table
// (2 to 256 colours, padded to a power of two) and the frames, each
// compressed with LZW at the smallest code size its table allows.
QByteArray Write(int screenWidth, int screenHeight, const std::vector<QRgb>& colours,
                 const std::vector<Frame>& frames);

// The LZW codes of `indices` at minimum code size `minCodeSize`, packed low
// bits first: clear code, the codes, end code.
QByteArray Compress(const std::vector<uint8_t>& indices, int minCodeSize);

// Codes packed as given, each in `bits` bits, low bits first: for streams
// that no encoder writes.
struct Code {
    int value;
    int bits;
};
QByteArray Pack(const std::vector<Code>& codes);

// A width x height GIF with a two-colour global table (black, white) whose
// one frame's data is `lzw` at minimum code size 2, cut into sub-blocks.
QByteArray WithData(int width, int height, const QByteArray& lzw);

// A GIF written byte by byte: width x height pixels (2 x 1 unless given), a
// two-colour table (red, blue), colour 1 transparent, and the data of two
// pixels, colours 0 and 1; a larger size claims pixels the data lacks.
QByteArray TwoPixels(int width = 2, int height = 1);

} // namespace gif

#endif
