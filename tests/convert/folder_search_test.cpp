// The folder search: the pictures a folder holds, and the converter's own
// PNGs left out.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "convert/collecting.h"
#include "convert/drawing.h"

namespace {

TEST(FolderSearch, TakesThePictureEndingsInAnyCaseAfterADot) {
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("sub"));
    // The files made here are empty, so only their names can qualify them. "xjpg" has no dot,
    // "g.gif.txt" ends in something else and ".jpe" is not among the endings taken. The empty
    // "f.png" is still expected, as it holds nothing that marks it as the converter's.
    for (const char* name : {"a.BMP", "b.jpeg", "c.Jpg", "d.gif", "sub/e.bmp", "xjpg", "f.png",
                             "g.gif.txt", "h.jpe"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    }
    // The converter's own PNGs, whatever their names, are never its pictures.
    for (const char* name : {"d.png", "sub/mine.png"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        file.write(convert::PngBytes(convert::PatternImage(QString(1024, QLatin1Char('1')), 1, 1)));
    }
    auto found = [&](bool recursive) {
        convert::Settings settings;
        settings.recursive = recursive;
        QStringList pictures;
        for (const convert::Job& job : convert::CollectJobs({folder.path()}, settings)) {
            EXPECT_TRUE(job.refusal.isEmpty()) << job.refusal.toStdString();
            pictures << QDir(folder.path()).relativeFilePath(job.picture);
        }
        return pictures;
    };
    // The lists are compared in order, so this also holds the search to its sorting, with the
    // subfolder's picture last.
    EXPECT_EQ(found(false), (QStringList{"a.BMP", "b.jpeg", "c.Jpg", "d.gif", "f.png"}));
    EXPECT_EQ(found(true),
              (QStringList{"a.BMP", "b.jpeg", "c.Jpg", "d.gif", "f.png", "sub/e.bmp"}));
}

TEST(FolderSearch, TellsTheConvertersOwnPngsByTheirTextChunk) {
    const QImage image = convert::PatternImage(QString(1024, QLatin1Char('1')), 1, 1);
    EXPECT_TRUE(convert::IsConverterPng(convert::PngBytes(image)));
    // The first 200 bytes are enough to tell, so a search need not read a PNG whole.
    EXPECT_TRUE(convert::IsConverterPng(convert::EncodedBytes(image, "png").left(200)));
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    // Qt saves the same image here without the converter's text chunk, so equal pixels alone must
    // not count as the mark.
    ASSERT_TRUE(image.save(&buffer, "png"));
    EXPECT_FALSE(convert::IsConverterPng(plain));
    EXPECT_FALSE(convert::IsConverterPng(convert::EncodedBytes(image, "bmp")));
    EXPECT_FALSE(convert::IsConverterPng({}));
}

} // namespace
