// The converter against the designer itself, on the offscreen platform: the
// library mode gives what the palette chooser gives in its Designer
// likeness, the perceptual mode what it gives in Closer and Dithered, the
// files it writes open in the Open command, and its preview is the
// designer's grid.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStyleHints>
#include <QTest>

#include "convert/conversion.h"
#include "convert/drawing.h"
#include "designer/import/frmHearthify.h"
#include "designer/import/frmRender.h"
#include "designer/state/modGlobals.h"
#include "palettes/palettes.h"
#include "patterns/pattern_writer.h"
#include "tests/support/gif_writer.h"
#include "tests/support/open_session.h"
#include "tests/support/pictures.h"

namespace {

using modGlobals::CurPattern;
using patterns::Fitting;

// A picture with a colour of its own in every pixel.
QImage Gradient(int w, int h) {
    // Integer division keeps red and green below 255: with w = 20 the last column gets 255 * 19 /
    // 20 = 242. Red alone tells the columns apart up to a width of 255, and green the rows in the
    // same way, so a fitting that picks a neighbouring source pixel shows up as another colour.
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y, qRgb(255 * x / w, 255 * y / h, (37 * x + 91 * y) % 256));
    return picture;
}

// A photo's worth of smooth fields and grain.
QImage Photo() {
    QImage picture(640, 480, QImage::Format_RGB32);
    // The fixed seed gives the same grain on every call and every run. Several test parameters
    // call this function separately and rely on getting the same picture.
    QRandomGenerator random(7);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // bounded(40) yields 0 to 39, so the grain runs from -20 to 19. One value serves all
            // three channels of a pixel, which varies its brightness more than its hue.
            const int grain = int(random.bounded(40)) - 20;
            picture.setPixel(x, y,
                             qRgb(qBound(0, 200 - y / 3 + grain, 255),
                                  qBound(0, 90 + (x * y) % 120 + grain, 255),
                                  qBound(0, 60 + x / 4 + grain, 255)));
        }
    return picture;
}

// The title is both the name of the file written to disk and the source of the test's name.
// GoogleTest finds PrintTo by argument lookup and prints the title with it when a case fails.
struct Import {
    const char* title;
    QImage picture;
    const char* format;
    friend void PrintTo(const Import& i, std::ostream* out) { *out << i.title; }
};

// The palette chooser's framed box: light green just left of and above it.
int FramedPalette(frmRender& chooser) {
    // The search reads rendered pixels, so it finds the frame that is really drawn and not some
    // stored choice.
    const QImage surface = chooser.grab().toImage();
    for (int k = 0; k < 16; ++k) {
        // Two rows of eight boxes stand 40 pixels apart: k = 10 gives column 2 of the second row,
        // at (96, 98), and would be returned as palette 11.
        const QPoint box(16 + 40 * (k % 8), k < 8 ? 38 : 98);
        // Both the left and the upper edge must have the frame's colour, each sampled two pixels
        // outside the box and 16 along it.
        if (surface.pixel(box.x() - 2, box.y() + 16) == qRgb(128, 255, 128) &&
            surface.pixel(box.x() + 16, box.y() - 2) == qRgb(128, 255, 128))
            return k + 1;
    }
    // Zero means that no box is framed. Callers must rule it out before using the result less one
    // as an index.
    return 0;
}

// A click on the fitting chooser's box of a fitting.
void ClickFitting(Fitting fitting) {
    frmHearthify& fittings = forms::Instance<frmHearthify>();
    switch (fitting) {
    case Fitting::Centred:
        fittings.picCentered_Click();
        break;
    case Fitting::Stretched:
        fittings.picStretch_Click();
        break;
    case Fitting::AspectKept:
        fittings.picScaled_Click();
        break;
    case Fitting::Filled:
        fittings.picFilled_Click();
        break;
    }
    // Qt carries out deleteLater only when control returns to an event loop, and the test calls
    // the handlers without one. Asking for the DeferredDelete events by type makes the pending
    // deletions happen now, before the next form is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class LibraryMode : public OpenSession,
                    public testing::WithParamInterface<std::tuple<Import, Fitting>> {};

// The converter and the designer read the same file from disk, so encoding losses such as those of
// JPEG are common to both sides. The designer is then driven through its own click handlers, and
// the pattern it ends up with is compared with the converter's.
TEST_P(LibraryMode, GivesWhatClickingTheFramedRenderingGives) {
    const auto& [import, fitting] = GetParam();
    StartUp();
    const QString path = WriteFile(QString::fromLatin1(import.title),
                                   support::Encoded(import.picture, import.format));

    convert::Settings settings;
    settings.match = convert::Match::Library;
    settings.fitting = fitting;
    const convert::Conversion conversion =
        convert::ConvertPicture(path, settings, convert::BindLibrary());

    Open(path);
    // Anything the designer reported while opening fails the test here, with the messages joined
    // into the failure text.
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    ClickFitting(fitting);
    const int framed = FramedPalette(forms::Instance<frmRender>());
    // This has to stop the test: with 0 the click below would go to index -1.
    ASSERT_NE(framed, 0);
    // The handler takes an index from 0, while palettes are numbered from 1.
    forms::Instance<frmRender>().picPalette_Click(int16_t(framed - 1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(conversion.naturalSize, import.picture.size());
    EXPECT_EQ(conversion.palette, framed);
    // The converter holds codes for each palette, so the chosen one is picked by its number less
    // one.
    EXPECT_EQ(conversion.codes[conversion.palette - 1], CurPattern.Image.Value());
    EXPECT_EQ(CurPattern.Palette, framed);
}

// Eight pictures by four fittings make 32 cases. The sizes cover wide, tall and square pictures,
// both smaller and larger than the 32 by 32 pattern.
INSTANTIATE_TEST_SUITE_P(
    Pictures, LibraryMode,
    testing::Combine(testing::Values(Import{"20x10.bmp", Gradient(20, 10), "bmp"},
                                     Import{"10x20.bmp", Gradient(10, 20), "bmp"},
                                     Import{"23x17.bmp", Gradient(23, 17), "bmp"},
                                     Import{"24x16.bmp", Gradient(24, 16), "bmp"},
                                     Import{"21x21.bmp", Gradient(21, 21), "bmp"},
                                     Import{"40x40.bmp", Gradient(40, 40), "bmp"},
                                     Import{"100x75.bmp", Gradient(100, 75), "bmp"},
                                     Import{"photo.jpg", Photo(), "jpeg"}),
                     testing::Values(Fitting::Centred, Fitting::Stretched, Fitting::AspectKept,
                                     Fitting::Filled)),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so 20x10.bmp
        // becomes 20x10_bmp. The fitting's number is added to keep the names unique, as each
        // picture comes up once per fitting.
        QString name = QString::fromLatin1(std::get<0>(info.param).title);
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        return name.toStdString() + "_" + std::to_string(int(std::get<1>(info.param)));
    });

// ---- The closer likenesses: the perceptual mode ------------------------------

// A GIF of a gradient in 216 colours, 48 x 40.
QByteArray GradientGif() {
    // The nesting order puts the colour with steps r, g and b at index 36 * r + 6 * g + b, which
    // the pixel formula below relies on.
    std::vector<QRgb> colours;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) colours.push_back(qRgb(51 * r, 51 * g, 51 * b));
    gif::Frame frame;
    frame.width = 48;
    frame.height = 40;
    // Red steps every 8 columns, green with the rows, and blue along the diagonals. At x = 20, y =
    // 10 the index is 36 * 2 + 6 * 1 + 0 = 78, the colour (102, 51, 0). The largest index is 215,
    // which fits a byte and the colour table.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x)
            frame.pixels.push_back(uint8_t(36 * (x / 8) + 6 * (y * 6 / 40) + (x + y) % 6));
    return gif::Write(48, 40, colours, {frame});
}

// A picture that the converter and the designer both decode whole: BMP and
// GIF always, JPEG in the centred fitting.
struct WholeDecode {
    const char* title;
    QByteArray file;
    // The fitting belongs to the picture here instead of being combined freely, because a JPEG may
    // be used only with the centred one.
    Fitting fitting;
    friend void PrintTo(const WholeDecode& w, std::ostream* out) {
        *out << w.title << " " << int(w.fitting);
    }
};

// Pairs the key that selects a rendering in the chooser with the converter setting that must give
// the same result.
struct Likeness {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    convert::Dither dither;
    friend void PrintTo(const Likeness& l, std::ostream* out) { *out << l.name; }
};

class PerceptualMode : public OpenSession,
                       public testing::WithParamInterface<std::tuple<WholeDecode, Likeness>> {};

TEST_P(PerceptualMode, EachRenderingFrameAndClickIsTheConvertersOfTheSameFitting) {
    const auto& [picture, likeness] = GetParam();
    StartUp();
    const QString path = WriteFile(QString::fromLatin1(picture.title), picture.file);

    convert::Settings settings;
    settings.match = convert::Match::Perceptual;
    settings.fitting = picture.fitting;
    settings.dither = likeness.dither;
    // The perceptual mode is given an empty library argument, unlike the library mode above.
    const convert::Conversion conversion = convert::ConvertPicture(path, settings, {});

    Open(path);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    ClickFitting(picture.fitting);
    frmRender& chooser = forms::Instance<frmRender>();
    chooser.activateWindow();
    // Qt's window shortcuts need an active window, so the test waits for activation and stops if
    // it doesn't come; otherwise the key could be lost and the old renderings compared.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));
    QTest::keyClick(&chooser, likeness.key, likeness.modifiers);

    for (int16_t p = 1; p <= 16; ++p) {
        QImage expected(32, 32, QImage::Format_RGB32);
        // Codes run row by row, 32 to a row: cell 70 is column 6 of row 2.
        for (int i = 0; i < 1024; ++i)
            expected.setPixel(i % 32, i / 32, convert::CellColour(p, conversion.codes[p - 1][i]));
        ASSERT_EQ(Square(chooser.picPalette(p - 1).hDC()), expected) << "palette " << p;
    }
    EXPECT_EQ(FramedPalette(chooser), conversion.palette);

    // A real click, on a palette that is not the framed one.
    const int16_t clicked = int16_t(conversion.palette % 16 + 1);
    QStyleHints& hints = *QGuiApplication::styleHints();
    const int interval = hints.mouseDoubleClickInterval();
    // A zero interval keeps Qt from joining this press with a recent one into a double click. The
    // style hints are shared by the whole application, so the old value is put back straight after
    // the click.
    hints.setMouseDoubleClickInterval(0);
    QTest::mouseClick(&chooser.picPalette(clicked - 1), Qt::LeftButton);
    hints.setMouseDoubleClickInterval(interval);
    // Deletions that the click has posted must run before the check that the form is gone. From
    // here on the chooser reference must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(forms::IsLoaded<frmRender>());
    EXPECT_EQ(CurPattern.Palette, clicked);
    EXPECT_EQ(CurPattern.Image.Value(), conversion.codes[clicked - 1]);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PerceptualMode,
    testing::Combine(
        testing::Values(
            WholeDecode{"23x17.bmp", support::Encoded(Gradient(23, 17), "bmp"), Fitting::Centred},
            WholeDecode{"23x17.bmp", support::Encoded(Gradient(23, 17), "bmp"), Fitting::Stretched},
            WholeDecode{"100x75.bmp", support::Encoded(Gradient(100, 75), "bmp"),
                        Fitting::AspectKept},
            WholeDecode{"photo.bmp", support::Encoded(Photo(), "bmp"), Fitting::Stretched},
            WholeDecode{"photo.bmp", support::Encoded(Photo(), "bmp"), Fitting::AspectKept},
            WholeDecode{"gradient.gif", GradientGif(), Fitting::AspectKept},
            WholeDecode{"photo.bmp", support::Encoded(Photo(), "bmp"), Fitting::Filled},
            WholeDecode{"100x75.bmp", support::Encoded(Gradient(100, 75), "bmp"), Fitting::Filled},
            WholeDecode{"photo.jpg", support::Encoded(Photo(), "jpeg"), Fitting::Centred}),
        testing::Values(Likeness{"Closer", Qt::Key_C, Qt::NoModifier, convert::Dither::None},
                        Likeness{"Dithered", Qt::Key_I, Qt::AltModifier,
                                 convert::Dither::Refined})),
    [](const auto& info) {
        // The same file comes up with more than one fitting, and each of those with both
        // likenesses, so the name needs all three parts to be unique.
        QString name = QString::fromLatin1(std::get<0>(info.param).title);
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        return name.toStdString() + "_" + std::to_string(int(std::get<0>(info.param).fitting)) +
               "_" + std::get<1>(info.param).name;
    });

// ---- Files it writes, opened in the designer --------------------------------

class WrittenPattern : public OpenSession,
                       public testing::WithParamInterface<patterns::PatternForm> {};

TEST_P(WrittenPattern, OpensInTheOpenCommandAndIsShown) {
    StartUp();
    patterns::PatternRecord pattern;
    QString codes;
    // Diagonal stripes of colours 1 to 15: cell 70, in row 2 and column 6, gets 1 + 8 % 15 = 9.
    for (int i = 0; i < 1024; ++i)
        codes += QLatin1Char(palettes::ColourCode(1 + (i / 32 + i % 32) % 15));
    pattern.Image = codes;
    // The ampersand and angle brackets have to be escaped in XML, and the accented letter lies
    // outside ASCII, so the name tests the encoding of text as well.
    pattern.Name = QStringLiteral("Rose & <Thorn> Café");
    pattern.Palette = 12;
    Open(WriteFile(QStringLiteral("rose.qmp"), patterns::WritePattern(pattern, GetParam()).bytes));
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CurPattern, pattern);
    EXPECT_EQ(MainForm().lblPal.Caption(), QStringLiteral("12"));
    const QImage shown = Grab();
    // A step of 37 moves one row down and five columns on, so 28 samples spread over the grid
    // instead of staying in one column.
    for (int i = 0; i < 1024; i += 37)
        ASSERT_EQ(shown.pixel(kPreviewAt.x() + i % 32, kPreviewAt.y() + i / 32),
                  convert::CellColour(12, codes[i]))
            << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(Forms, WrittenPattern,
                         testing::Values(patterns::PatternForm::Binary, patterns::PatternForm::Xml),
                         [](const auto& info) {
                             return std::string(
                                 info.param == patterns::PatternForm::Xml ? "xml" : "binary");
                         });

TEST_F(MainWindow, ThePreviewIsTheDesignersGrid) {
    frmMain& form = StartUp();
    QString codes;
    for (int i = 0; i < 1024; ++i)
        codes += QLatin1Char(palettes::ColourCode(1 + (i * 7 + i / 32) % 15));
    CurPattern.Image = codes;
    CurPattern.Palette = 6;
    // The pattern is filled in before this call, and the edit picture is read only after it.
    form.ChangePalette(6);
    int width = 0, height = 0, stride = 0;
    const uint32_t* bits = GetMemoryDCBits(form.picEdit.hDC(), &width, &height, &stride);
    ASSERT_NE(bits, nullptr);
    // The stride counts 32-bit pixels, while QImage wants bytes, hence the factor of 4. A QImage
    // built on a foreign buffer doesn't own it, so copy() makes the picture independent of the
    // form's memory.
    const QImage designer = QImage(reinterpret_cast<const uchar*>(bits), width, height, stride * 4,
                                   QImage::Format_RGB32)
                                .copy();
    // QImage equality covers the size as well as the pixels, so a grid with other cell dimensions
    // fails too.
    EXPECT_EQ(convert::GridImage(codes, 6), designer);
}

} // namespace
