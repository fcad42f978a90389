// Inputs the fuzzers found that broke a contract, each kept with what it
// must give now (tests/data/fuzz).
#include <gtest/gtest.h>

#include <QWidget>

#include <optional>

#include "platform/core/runtime_error.h"
#include "platform/forms/controls.h"
#include "platform/pictures/picture.h"

namespace {

struct PictureFind {
    const char* file;
    QSize size;
    QRgb everywhere; // what every pixel shows
    friend void PrintTo(const PictureFind& f, std::ostream* out) { *out << f.file; }
};

class PictureFound : public testing::TestWithParam<PictureFind> {};

// Each decoding gives the same picture: LoadPicture, again, and into a
// picture box.
TEST_P(PictureFound, DecodesToTheSamePictureEveryTime) {
    const PictureFind& find = GetParam();
    const QString path =
        QStringLiteral(QUILTMARK_TEST_DATA "/fuzz/") + QString::fromLatin1(find.file);
    const QImage picture = pictures::LoadPicture(path);
    ASSERT_EQ(picture.size(), find.size);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(picture.pixel(x, y), find.everywhere) << x << ", " << y;
    EXPECT_EQ(pictures::LoadPicture(path), picture);

    QWidget window;
    forms::PictureBox box(&window);
    box.SetAutoSize(true);
    box.SetScaleMode(forms::ScaleMode::Pixels);
    box.LoadPicture(path);
    ASSERT_EQ(QSize(box.ScalePixelWidth(), box.ScalePixelHeight()), find.size);
    for (int y = 0; y < find.size.height(); ++y)
        for (int x = 0; x < find.size.width(); ++x) {
            const COLORREF pixel = GetPixel(box.hDC(), x, y);
            ASSERT_EQ(qRgb(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)), find.everywhere)
                << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Files, PictureFound,
                         testing::Values(
                             // The header puts the pixels past the end of the file; Qt's reader
                             // left them as the new image's memory held them.
                             PictureFind{"bmp-pixels-beyond-the-end.bmp", {40, 30}, qRgb(0, 0, 0)},
                             // Run-length data that stops at once: the pixels it never reaches
                             // are colour 0 of the file's table.
                             PictureFind{"bmp-rle8-cut-short.bmp", {5, 2}, qRgb(0x78, 0x00, 0xB4)}),
                         [](const testing::TestParamInfo<PictureFind>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

} // namespace
