// The pictures the designer refuses, given to the real converter beside a
// good one: each is named with the same reason and counted failed, and
// leaves no output; the good one converts.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/hostile_pictures.h"
#include "tests/support/pictures.h"

namespace {

// A batch of one good and several refused pictures goes through the converter as a separate
// process, so only its exit status, its error text and the output folder can be checked.
TEST(RefusedPictures, AreNamedWithTheirReasonAndLeaveNoOutput) {
    QTemporaryDir folder;
    const QDir in(folder.filePath(QStringLiteral("in")));
    ASSERT_TRUE(QDir().mkpath(in.path()));
    // The file closes when the lambda returns, so its bytes are on disk before the converter
    // starts.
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
    // False here means that the program did not start or was still running after 60 seconds.
    ASSERT_TRUE(converter.waitForFinished(60000));
    const QString errors = QString::fromUtf8(converter.readAllStandardError());
    EXPECT_EQ(converter.exitStatus(), QProcess::NormalExit);
    // Refused pictures give exit code 1 in a run that still ends normally, which tells a refusal
    // from a crash.
    EXPECT_EQ(converter.exitCode(), 1) << errors.toStdString();
    for (const support::RefusedPicture& picture : refused)
        EXPECT_TRUE(
            errors.contains(QStringLiteral("Invalid picture: %1: %2")
                                .arg(QLatin1String(picture.name), QLatin1String(picture.why))))
            << picture.name << ": " << errors.toStdString();
    // Comparing the whole list also catches a partial output left by a refused picture.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("good.qmp")});
}

} // namespace
