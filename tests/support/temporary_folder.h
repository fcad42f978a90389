// A test with a temporary folder of its own, and files written into it.
#ifndef QUILTMARK_TESTS_SUPPORT_TEMPORARY_FOLDER_H
#define QUILTMARK_TESTS_SUPPORT_TEMPORARY_FOLDER_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <ftw.h>
#include <stdio.h>

#include <gtest/gtest.h>

namespace support {

// Removes the folder at `path` (its bytes as QFile::encodeName gives them)
// and everything in it, names that are not UTF-8 too, which QDir cannot
// remove.
inline void RemoveFolderTree(const QByteArray& path) {
    ::nftw(
        path.constData(),
        [](const char* name, const struct stat*, int, FTW*) { return ::remove(name); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

class TemporaryFolder : public testing::Test {
  protected:
    // Writes `bytes` to the file `name` in the folder (a path below it: its
    // folders are made); gives its path.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace support

#endif
