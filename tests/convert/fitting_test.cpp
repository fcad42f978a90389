// The fitting of a picture as it is decoded: the reduction a decode takes,
// and the fitted picture drawn from rows against the whole picture's.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include "convert/conversion.h"
#include "convert/drawing.h"
#include "patterns/fitting.h"
#include "platform/pictures/picture.h"
#include "tests/support/pictures.h"

namespace {

struct Reduction {
    patterns::Fitting fitting;
    int w, h, denominator;
};

class DecodeReduction : public testing::TestWithParam<Reduction> {};

TEST_P(DecodeReduction, LeavesTwoDecodedPixelsPerCell) {
    const Reduction& r = GetParam();
    EXPECT_EQ(convert::DecodeDenominator(r.fitting, QSize(r.w, r.h)), r.denominator)
        << r.w << "x" << r.h;
}

using patterns::Fitting;
INSTANTIATE_TEST_SUITE_P(
    Sizes, DecodeReduction,
    testing::Values(
        Reduction{Fitting::AspectKept, 4000, 3000, 8}, Reduction{Fitting::Stretched, 4000, 3000, 8},
        Reduction{Fitting::Centred, 4000, 3000, 1},
        // 32 x 24: 1/2 gives 64 x 48, just two per cell; 1/4 too few.
        Reduction{Fitting::AspectKept, 128, 96, 2}, Reduction{Fitting::AspectKept, 126, 96, 1},
        // Stretched, a narrow side sets the limit: 40 / 2 < 64.
        Reduction{Fitting::Stretched, 4000, 40, 1},
        // Aspect kept, the same narrow side rounds to no cell at all.
        Reduction{Fitting::AspectKept, 4000, 40, 8}, Reduction{Fitting::AspectKept, 64, 64, 1}));

// ---- The fitted picture --------------------------------------------------------

// The library mode's fitted picture is what DrawFitting draws from the
// whole picture, to the bit, though a JPEG is drawn from as it is decoded
// by rows (unless its EXIF orientation turns it): every row of the
// fitting, whether it is made of many rows of the picture, of one, or of
// none.
struct Fitted {
    const char* name;
    QImage picture;
    int orientation = 1; // EXIF
    bool progressive = false;
    friend void PrintTo(const Fitted& f, std::ostream* out) { *out << f.name; }
};

class FittedPicture : public testing::TestWithParam<std::tuple<Fitted, Fitting>> {};

TEST_P(FittedPicture, IsDrawFittingFromTheWholePicture) {
    const auto& [row, fitting] = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(support::WithOrientation(
        support::Encoded(row.picture, "jpeg", {.progressive = row.progressive}), row.orientation));
    file.close();

    const QImage whole = pictures::LoadPicture(path);
    HDC source = CreateMemoryDC(whole.width(), whole.height());
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            const QRgb p = whole.pixel(x, y);
            SetPixel(source, x, y, RGB(qRed(p), qGreen(p), qBlue(p)));
        }
    HDC expected = CreateMemoryDC(32, 32), fitted = CreateMemoryDC(32, 32);
    patterns::DrawFitting(fitting, expected, source, float(whole.width()), float(whole.height()));

    pictures::PictureFile picture(path);
    convert::KeptSurface surface;
    EXPECT_EQ(convert::DrawFittedPicture(picture, fitting, fitted, surface), whole.size());
    int wrong = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) wrong += GetPixel(fitted, x, y) != GetPixel(expected, x, y);
    EXPECT_EQ(wrong, 0);
    for (HDC dc : {source, expected, fitted}) DeleteMemoryDC(dc);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FittedPicture,
    testing::Combine(testing::Values(
                         // Rows of the picture cut by the fitting's row edges.
                         Fitted{"400x300", support::Noise(400, 300)},
                         // Many rows to a row of the fitting: the band moves down often.
                         Fitted{"50x3000", support::Noise(50, 3000)},
                         // Aspect kept, one row of the fitting from every row.
                         Fitted{"3000x50", support::Noise(3000, 50)},
                         // Aspect kept, no row at all.
                         Fitted{"1000x7", support::Noise(1000, 7)},
                         // Enlarged; centred, inside the target.
                         Fitted{"20x10", support::Noise(20, 10)},
                         Fitted{"33x31", support::Noise(33, 31)},
                         Fitted{"progressive", support::Noise(200, 150), 1, true},
                         Fitted{"mirrored", support::Noise(120, 90), 2},
                         // Decoded whole.
                         Fitted{"turned", support::Noise(120, 90), 6},
                         Fitted{"turned over", support::Noise(120, 90), 4},
                         // Filled: the rows of a square below the picture's top.
                         Fitted{"tall", support::Noise(90, 700)},
                         Fitted{"tall and narrow", support::Noise(20, 301)}),
                     testing::Values(Fitting::Centred, Fitting::Stretched, Fitting::AspectKept,
                                     Fitting::Filled)),
    [](const auto& info) {
        QString name = QString::fromLatin1(std::get<0>(info.param).name);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString() + "_" + std::to_string(int(std::get<1>(info.param)));
    });

} // namespace
