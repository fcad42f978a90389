#include "tests/support/hostile_pictures.h"

#include "tests/support/bmp_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/little_endian.h"
#include "tests/support/pictures.h"
#include "tests/support/png_writer.h"

namespace support {

std::vector<RefusedPicture> RefusedPictures() {
    // 64 x 48 at 24 bits: a 54-byte header, rows of 192 bytes.
    const QByteArray bmp = Encoded(Stripes(64, 48), "bmp");
    QByteArray offsetPastEnd = bmp;
    Put32At(offsetPastEnd, bmp::kPixelOffsetAt, bmp.size() + 1);
    // Each row a run of 64 of colour 1 and its end, for 24 of 48 rows.
    const QByteArray halfTheRuns =
        bmp::Write(64, 48, 8, bmp::kRle8, bmp::Table({qRgb(0, 0, 0), qRgb(255, 0, 0)}),
                   QByteArray("\x40\x01\x00\x00", 4).repeated(24));
    // 2 x 2 at 16 bits, rows of 4 bytes.
    const auto fields = [](const std::array<uint32_t, 4>& masks) {
        return bmp::WriteWithMasks(40, 2, 2, 16, bmp::kBitFields, masks, QByteArray(8, '\x5A'));
    };
    const QByteArray png = Encoded(Stripes(64, 48), "png");
    return {
        {"gap-in-mask.bmp", fields({0xF0F0, 0x0F00, 0x000F, 0}),
         "its red mask 0x0000F0F0 is not one run of bits"},
        {"masks-overlap.bmp", fields({0xF800, 0x0FE0, 0x001F, 0}),
         "its red and green masks overlap (0x0000F800 and 0x00000FE0)"},
        {"cut-in-pixels.png", png.left(png.indexOf("IDAT") + 40), "its data is cut short"},
        {"idat-crc.png", png::WithBrokenChecksum(png, "IDAT"),
         "its data is broken (IDAT: CRC error)"},
        {"bit-depth-3.png", png::WithBitDepth(png, 3), "its data is broken (Invalid IHDR data)"},
        {"header-only.bmp", bmp.left(54), "the file ends before its pixel data"},
        {"half-the-rows.bmp", bmp.left(54 + 24 * 192), "its data is cut short (24 of its 48 rows)"},
        {"offset-past-end.bmp", offsetPastEnd, "the file ends before its pixel data"},
        {"rle-half-the-rows.bmp", halfTheRuns,
         "its data is cut short (its run-length codes end in row 25 of 48)"},
        // Noise, so that every block's codes are long: the decoder, which
        // takes each over-long code for the end of a block, runs ahead of
        // the data and ends before it, which is no error of its own.
        {"overlong-code.jpg", jpeg::WithOverlongCode(Encoded(Noise(128, 96), "jpeg"), 100),
         "its data is broken (Corrupt JPEG data: bad Huffman code)"},
        // The largest size taken, in scans that hold almost no data, each a
        // pass over all 1 Mi blocks: 5 s of work.
        {"499-scans.jpg", jpeg::FlatProgressive(8192, 8192, jpeg::SuccessiveScans(499)),
         "its scans take too long to decode (more than 24 million blocks)"},
    };
}

} // namespace support
