// Safe writing of an output file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include "convert/interrupt.h"
#include "convert/output_file.h"
#include "platform/core/runtime_error.h"

namespace {

// The interrupt is set through a free function and outlives the fixture, so TearDown clears it
// even when a test fails; otherwise the next test's write would find itself interrupted.
class OutputFile : public testing::Test {
  protected:
    void TearDown() override { convert::SetInterruptForTesting(0); }

    // QDir leaves out dot files unless asked, and a temporary file left behind might be one.
    QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
};

TEST_F(OutputFile, KeepsAnExistingFileUnlessToldToReplaceIt) {
    const QString path = folder.filePath(QStringLiteral("a.qmp"));
    convert::WriteOutputFile(path, "first", false);
    // The refused write must also leave the contents alone, which the read below confirms.
    EXPECT_THROW(convert::WriteOutputFile(path, "second", false), core::RuntimeError);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("first"));
    file.close();
    convert::WriteOutputFile(path, "second", true);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("second"));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("a.qmp")});
}

TEST_F(OutputFile, AnInterruptLeavesNoFileAndNoTemporaryOne) {
    // The signal is noted before the write begins, so the write itself has to check for it.
    convert::SetInterruptForTesting(SIGINT);
    try {
        convert::WriteOutputFile(folder.filePath(QStringLiteral("a.qmp")), "pattern", false);
        FAIL() << "written";
    } catch (const core::RuntimeError& error) {
        EXPECT_EQ(error.Number(), convert::kErrInterrupted);
        EXPECT_EQ(error.Description(), QStringLiteral("Path/File access error: %1 (interrupted)")
                                           .arg(folder.filePath(QStringLiteral("a.qmp"))));
    }
    EXPECT_TRUE(Files().isEmpty()) << Files().join(QLatin1Char(' ')).toStdString();
}

TEST_F(OutputFile, MakesItsFolderAndRefusesAFolderInTheWay) {
    convert::WriteOutputFile(folder.filePath(QStringLiteral("x/y/a.png")), "png", false);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("x/y/a.png"))));
    // Even with replacing allowed, "x", made as a folder by the write above, is not replaced.
    EXPECT_THROW(convert::WriteOutputFile(folder.filePath(QStringLiteral("x")), "png", true),
                 core::RuntimeError);
}

} // namespace
