// The pictures the designer refuses, given to the real converter beside a
// good one: each is named with the same reason and counted failed, and
// leaves no output; the good one converts.
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <array>

#include <gtest/gtest.h>

#include "tests/support/bmp_writer.h"
#include "tests/support/hostile_pictures.h"
#include "tests/support/pictures.h"
#include "tests/support/png_writer.h"

namespace {

// The good picture and the refused ones share one input folder and one run. That shows a refused
// picture costs only itself: the run goes on, converts good.bmp and still ends with 1.
TEST(RefusedPictures, AreNamedWithTheirReasonAndLeaveNoOutput) {
    QTemporaryDir folder;
    const QDir in(folder.filePath(QStringLiteral("in")));
    ASSERT_TRUE(QDir().mkpath(in.path()));
    // The ASSERT inside leaves only this lambda, not the test. The file closes when the lambda
    // returns, so its bytes are on disk before the converter starts.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(in.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("good.bmp"), support::Encoded(support::Stripes(40, 30), "bmp"));
    const std::vector<support::RefusedPicture> refused = support::RefusedPictures();
    for (const support::RefusedPicture& picture : refused)
        write(QString::fromLatin1(picture.name), picture.bytes);

    const QString out = folder.filePath(QStringLiteral("out"));
    QProcess converter;
    converter.start(QStringLiteral(QUILTMARK_PROGRAM_DIR "/quiltmark-convert"),
                    {in.path(), QStringLiteral("-o"), out, QStringLiteral("-j1")});
    ASSERT_TRUE(converter.waitForFinished(60000));
    const QString errors = QString::fromUtf8(converter.readAllStandardError());
    EXPECT_EQ(converter.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(converter.exitCode(), 1) << errors.toStdString();
    for (const support::RefusedPicture& picture : refused)
        EXPECT_TRUE(
            errors.contains(QStringLiteral("Invalid picture: %1: %2")
                                .arg(QLatin1String(picture.name), QLatin1String(picture.why))))
            << picture.name << ": " << errors.toStdString();
    // The whole list is compared, so an output under any refused picture's name fails here, and so
    // does a lost good.qmp.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("good.qmp")});
}

// Broken pictures of every decoder, several jobs at once, quiet or not:
// each failure is one line of its own on standard error, "PATH: Invalid
// picture: NAME: ...", whatever the decoder had to say in it; nothing else
// is printed.
TEST(RefusedPictures, EachFailureIsOneLine) {
    QTemporaryDir folder;
    const QDir in(folder.filePath(QStringLiteral("in")));
    ASSERT_TRUE(QDir().mkpath(in.path()));
    std::vector<QString> names;
    // Each name written here is also an expected failure: the loop at the end wants one line on
    // standard error for each entry of names.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(in.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        names.push_back(name);
    };
    const QByteArray png = support::Encoded(support::Noise(64, 48), "png");
    // This is the offset of the chunk's type. Its data starts 4 bytes on with the two-byte zlib
    // header, so idat + 6 is the first byte of the compressed stream itself.
    const qsizetype idat = png.indexOf("IDAT");
    QByteArray badHeader = png, badData = png;
    // The height is the four bytes 20 to 23, highest first. Flipping 0x40 in byte 20 turns 48 into
    // 0x40000030, over a thousand million rows.
    badHeader[20] = char(badHeader[20] ^ 0x40); // the height, its checksum now wrong
    badData[idat + 6] = char(badData[idat + 6] ^ 0x55);
    write(QStringLiteral("cut.png"), png.left(png.size() / 2));
    write(QStringLiteral("header.png"), badHeader);
    write(QStringLiteral("data.png"), badData);
    // The first mask has a gap: 0xF0F0 sets bits 4 to 7 and 12 to 15, while bits 8 to 11 belong to
    // the second mask, 0x0F00.
    write(QStringLiteral("masks.bmp"),
          bmp::WriteWithMasks(40, 2, 1, 16, bmp::kBitFields, {0xF0F0, 0x0F00, 0x000F, 0},
                              QByteArray(4, '\0')));
    for (const char* format : {"tiff", "webp"}) {
        // These formats depend on Qt's installed plugins. One that cannot be written is left out
        // of names too, so the expected count still holds.
        if (!QImageWriter::supportedImageFormats().contains(format)) continue;
        const QByteArray whole = support::Encoded(support::Noise(64, 48), format, {.quality = 100});
        const QString ending = QLatin1String(format);
        write(QStringLiteral("cut-%1.%1").arg(ending), whole.left(whole.size() / 3));
        write(QStringLiteral("header-only-%1.%1").arg(ending), whole.left(40));
    }
    // Written by hand, not with write(), because that would list it among the failures. It needs
    // the explicit close, as the file object lives on while the converter runs.
    QFile good(in.filePath(QStringLiteral("good.png")));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(png);
    good.close();

    for (const bool quiet : {false, true}) {
        // Both rounds write to the same folder. Without --force the second would find good.qmp in
        // place and report one more failure.
        QStringList arguments{in.path(), QStringLiteral("-o"),
                              folder.filePath(QStringLiteral("out")), QStringLiteral("-j4"),
                              QStringLiteral("--force")};
        if (quiet) arguments << QStringLiteral("-q");
        QProcess converter;
        converter.start(QStringLiteral(QUILTMARK_PROGRAM_DIR "/quiltmark-convert"), arguments);
        ASSERT_TRUE(converter.waitForFinished(60000));
        EXPECT_EQ(converter.exitCode(), 1);
        const QStringList lines = QString::fromUtf8(converter.readAllStandardError())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Four names, or eight when both tiff and webp can be written. One stray line from a
        // decoder makes the count too high.
        EXPECT_EQ(lines.size(), qsizetype(names.size())) << qPrintable(lines.join(u'\n'));
        // Four jobs finish in no fixed order, so lines are found by content. The slash ties the
        // name to the end of the path, and the name must come again after the reason.
        for (const QString& name : names)
            EXPECT_EQ(lines.filter(QStringLiteral("/%1: Invalid picture: %1: ").arg(name)).size(),
                      1)
                << qPrintable(name) << " in\n"
                << qPrintable(lines.join(u'\n'));
    }
}

} // namespace
