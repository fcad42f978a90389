// The forms runtime's file services: the Open dialog's filter, text to
// integer, binary file reads and LoadPicture, on files made here.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/core/binary_file.h"
#include "platform/core/conversions.h"
#include "platform/core/runtime_error.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/controls.h"
#include "platform/pictures/picture.h"
#include "tests/support/gif_writer.h"
#include "tests/support/pictures.h"
#include "tests/support/temporary_folder.h"

namespace {

int32_t ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const core::RuntimeError& error) {
        return error.Number();
    }
    return 0;
}

class FormsFiles : public support::TemporaryFolder {};

TEST(OpenDialogFilter, SplitsTextAndPatterns) {
    const auto entries = forms::ParseFilter(QStringLiteral(
        "All Supported Files |*.qmp;*.gif;*.jpg;*.bmp;*.hvs|Quiltmark Patterns (*.qmp)|*.qmp|"
        "Image Files|*.bmp;*.jpg;*.gif|Hearthify Files (*.hvs)|*.hvs|"));
    const std::vector<forms::FilterEntry> expected = {
        {QStringLiteral("All Supported Files "), {"*.qmp", "*.gif", "*.jpg", "*.bmp", "*.hvs"}},
        {QStringLiteral("Quiltmark Patterns (*.qmp)"), {"*.qmp"}},
        {QStringLiteral("Image Files"), {"*.bmp", "*.jpg", "*.gif"}},
        {QStringLiteral("Hearthify Files (*.hvs)"), {"*.hvs"}},
    };
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(forms::ParseFilter(QString()).empty());
    EXPECT_EQ(forms::ParseFilter(QStringLiteral("Odd|*.x|Dangling")).size(), 1u);
}

TEST(OpenDialog, ScriptedChoiceAndCancel) {
    forms::CommonDialog dialog;
    dialog.Filter = QStringLiteral("Patterns|*.qmp|");
    QString seenFolder = QStringLiteral("unset");
    forms::CommonDialog::SetScript([&](const auto& entries, const QString& folder) {
        EXPECT_EQ(entries.size(), 1u);
        seenFolder = folder;
        return std::optional<QString>(QStringLiteral("/tmp/some folder/flower.qmp"));
    });
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileTitle, QStringLiteral("flower.qmp"));
    EXPECT_EQ(dialog.FileName, QStringLiteral("/tmp/some folder/flower.qmp"));
    EXPECT_EQ(seenFolder, QString());

    // A second use starts in the folder of the first; a cancel keeps the
    // earlier choice and raises the cancel error.
    forms::CommonDialog::SetScript([&](const auto&, const QString& folder) {
        seenFolder = folder;
        return std::optional<QString>();
    });
    EXPECT_EQ(ErrorOf([&] { dialog.ShowOpen(); }), core::kErrCancel);
    EXPECT_EQ(seenFolder, QStringLiteral("/tmp/some folder"));
    EXPECT_EQ(dialog.FileTitle, QStringLiteral("flower.qmp"));
    forms::CommonDialog::SetScript({});
}

TEST(TextToInteger, AcceptsWhatTheRuntimeAccepts) {
    const struct {
        const char* text;
        int value;
        int32_t error;
    } rows[] = {
        {"5", 5, 0},         {" 5 ", 5, 0},         {"\n\t-12\n", -12, 0}, {"+3", 3, 0},
        {"2.5", 2, 0},       {"3.5", 4, 0},         {"-2.5", -2, 0},       {".5", 0, 0},
        {"5.", 5, 0},        {"1E3", 1000, 0},      {"&h7fff", 32767, 0},  {"&O17", 15, 0},
        {"32767", 32767, 0}, {"-32768", -32768, 0}, {"32768", 0, 6},       {"-32768.6", 0, 6},
        {"1e400", 0, 6},     {"&H1FFFF", 0, 6},     {"", 0, 13},           {"  ", 0, 13},
        {"12abc", 0, 13},    {"1,000", 0, 13},      {"nan", 0, 13},        {"- 5", 0, 13},
        {"0x10", 0, 13},     {"&H", 0, 13},
    };
    for (const auto& row : rows) {
        int value = 0;
        const int32_t error = ErrorOf([&] { value = core::CInt(QString::fromLatin1(row.text)); });
        EXPECT_EQ(error, row.error) << '"' << row.text << '"';
        if (!row.error) {
            EXPECT_EQ(value, row.value) << '"' << row.text << '"';
        }
    }
}

TEST_F(FormsFiles, BinaryReadNeverCreatesAFile) {
    const QString missing = m_dir.filePath(QStringLiteral("missing.qmp"));
    EXPECT_TRUE(core::ReadBinaryFile(missing).isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(core::ReadBinaryFile(Write(QStringLiteral("a.qmp"), "abc")), QByteArray("abc"));
    EXPECT_EQ(ErrorOf([&] { core::ReadBinaryFile(m_dir.path()); }), core::kErrPathFileAccess);
}

TEST_F(FormsFiles, PicturesDecodeAtNaturalSizeOverWhite) {
    QImage red(7, 5, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    for (const char* format : {"bmp", "jpeg"}) {
        // The name does not decide the format: the content does.
        const QImage picture =
            pictures::LoadPicture(Write(QStringLiteral("pic.gif"), support::Encoded(red, format)));
        EXPECT_EQ(picture.size(), QSize(7, 5)) << format;
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        const QColor centre = picture.pixelColor(3, 2);
        EXPECT_GT(centre.red(), 240) << format;
        EXPECT_LT(centre.green(), 16) << format;
    }

    const QImage two = pictures::LoadPicture(Write(QStringLiteral("two.gif"), gif::TwoPixels()));
    ASSERT_EQ(two.size(), QSize(2, 1));
    EXPECT_EQ(two.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(two.pixel(1, 0), qRgb(255, 255, 255)); // transparent over white
}

// A picture box takes a file as it takes the decoded picture, whether the
// picture is decoded straight into its bitmap (a plain JPEG) or not.
TEST_F(FormsFiles, PictureBoxLoadsAFileAsItsPicture) {
    QImage photo(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 6, y * 8, 90));
    const struct {
        const char* name;
        QByteArray bytes;
        QSize size;
    } rows[] = {
        {"plain.jpg", support::Encoded(photo, "jpeg"), {40, 30}},
        {"turned.jpg",
         support::Encoded(photo, "jpeg", {.turn = QImageIOHandler::TransformationRotate90}),
         {30, 40}},
        {"plain.bmp", support::Encoded(photo, "bmp"), {40, 30}},
        {"clear.gif", gif::TwoPixels(), {2, 1}},
    };
    for (const auto& row : rows) {
        const QString path = Write(QString::fromLatin1(row.name), row.bytes);
        QWidget window;
        forms::PictureBox box(&window);
        box.SetAutoSize(true);
        box.SetScaleMode(forms::ScaleMode::Pixels);
        box.LoadPicture(path);
        ASSERT_EQ(QSize(box.ScalePixelWidth(), box.ScalePixelHeight()), row.size) << row.name;
        const QImage expected = pictures::LoadPicture(path);
        for (int y = 0; y < row.size.height(); ++y)
            for (int x = 0; x < row.size.width(); ++x) {
                const COLORREF pixel = GetPixel(box.hDC(), x, y);
                ASSERT_EQ(qRgb(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)),
                          expected.pixel(x, y))
                    << row.name << " at " << x << ", " << y;
            }
    }
    // A file cut short raises, in place or not.
    QWidget window;
    forms::PictureBox box(&window);
    const QByteArray jpeg = support::Encoded(photo, "jpeg");
    EXPECT_EQ(ErrorOf([&] { box.LoadPicture(Write(QStringLiteral("cut.jpg"), jpeg.left(300))); }),
              core::kErrInvalidPicture);
}

TEST_F(FormsFiles, JpegOrientationIsApplied) {
    QImage wide(8, 4, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const QByteArray rotated =
        support::Encoded(wide, "jpeg", {.turn = QImageIOHandler::TransformationRotate90});
    EXPECT_EQ(pictures::LoadPicture(Write(QStringLiteral("turned.jpg"), rotated)).size(),
              QSize(4, 8));
}

TEST_F(FormsFiles, BrokenAndHostilePicturesRaiseInvalidPicture) {
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 4));
    const QByteArray jpeg = support::Encoded(photo, "jpeg");
    QByteArray bmp = support::Encoded(photo, "bmp");
    // The BMP's width and height (offsets 18 and 22) claim 60000 x 60000.
    const char huge[4] = {'\x60', '\xea', 0, 0};
    bmp.replace(18, 4, huge, 4).replace(22, 4, huge, 4);
    const QByteArray png = support::Encoded(photo, "png");
    // A format Qt reads that Quiltmark does not take.
    const QByteArray ppm = support::Encoded(photo, "ppm");

    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"truncated.jpg", jpeg.left(jpeg.size() / 2)},      {"lying.bmp", bmp},
        {"broken.bmp", "This is a note, not a picture.\n"}, {"empty.gif", {}},
        {"bomb.gif", gif::TwoPixels(20000, 20000)},         {"other.jpg", ppm},
        {"cut-png.jpg", png.left(png.size() / 2)},
    };
    for (const auto& row : rows) {
        const QString path = Write(QString::fromLatin1(row.name), row.bytes);
        EXPECT_EQ(ErrorOf([&] { pictures::LoadPicture(path); }), core::kErrInvalidPicture)
            << row.name;
    }
    EXPECT_EQ(ErrorOf([&] { pictures::LoadPicture(m_dir.filePath(QStringLiteral("none.bmp"))); }),
              core::kErrInvalidPicture);
}

} // namespace
