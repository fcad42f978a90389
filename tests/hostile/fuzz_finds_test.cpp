// Inputs the fuzzers found that broke a contract, each kept with what it
// must give now (tests/data/fuzz).
#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

#include "platform/core/runtime_error.h"
#include "platform/forms/controls.h"
#include "platform/pictures/picture.h"

namespace {

struct PictureFind {
    const char* file;
    const char* refusal; // why it is refused; null for one that opens
    QSize size = {};     // for one that opens
    QRgb everywhere = 0; // what every pixel shows
    friend void PrintTo(const PictureFind& f, std::ostream* out) { *out << f.file; }
};

class PictureFound : public testing::TestWithParam<PictureFind> {};

// How a decoding ended: the picture, or the error's description.
struct Ending {
    QImage picture;
    QString error;
};

Ending EndingOf(const std::function<QImage()>& decode) {
    try {
        return {decode(), {}};
    } catch (const core::RuntimeError& error) {
        return {{}, QString::number(error.Number()) + QLatin1String(": ") + error.Description()};
    }
}

// Each decoding ends the same way: LoadPicture, again, and into a picture
// box.
TEST_P(PictureFound, EndsTheSameWayEveryTime) {
    const PictureFind& find = GetParam();
    const QString path =
        QStringLiteral(QUILTMARK_TEST_DATA "/fuzz/") + QString::fromLatin1(find.file);
    QWidget window;
    forms::PictureBox box(&window);
    box.SetAutoSize(true);
    box.SetScaleMode(forms::ScaleMode::Pixels);
    const std::function<QImage()> decodings[] = {
        [&] { return pictures::LoadPicture(path); },
        [&] { return pictures::LoadPicture(path); },
        [&] {
            box.LoadPicture(path);
            QImage shown(box.ScalePixelWidth(), box.ScalePixelHeight(), QImage::Format_RGB32);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const COLORREF pixel = GetPixel(box.hDC(), x, y);
                    shown.setPixel(x, y,
                                   qRgb(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)));
                }
            return shown;
        },
    };
    for (const auto& decode : decodings) {
        const Ending ending = EndingOf(decode);
        if (find.refusal) {
            EXPECT_EQ(ending.error,
                      QStringLiteral("481: Invalid picture: %1: %2")
                          .arg(QLatin1String(find.file), QLatin1String(find.refusal)));
            continue;
        }
        ASSERT_TRUE(ending.error.isEmpty()) << ending.error.toStdString();
        ASSERT_EQ(ending.picture.size(), find.size);
        for (int y = 0; y < find.size.height(); ++y)
            for (int x = 0; x < find.size.width(); ++x)
                ASSERT_EQ(ending.picture.pixel(x, y), find.everywhere) << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PictureFound,
    testing::Values(
        // The header puts the pixels past the end of the file; Qt's reader
        // left them as the new image's memory held them, then as colour 0.
        PictureFind{"bmp-pixels-beyond-the-end.bmp", "the file ends before its pixel data"},
        // Run-length data that stops at once, where Qt's reader left the
        // pixels as its variables held them, then as colour 0.
        PictureFind{"bmp-rle8-cut-short.bmp", "the file ends before its pixel data"}),
    [](const testing::TestParamInfo<PictureFind>& info) {
        std::string name = info.param.file;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

} // namespace
