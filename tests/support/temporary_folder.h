// A test with a temporary folder of its own, and files written into it.
#ifndef QUILTMARK_TESTS_SUPPORT_TEMPORARY_FOLDER_H
#define QUILTMARK_TESTS_SUPPORT_TEMPORARY_FOLDER_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace support {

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
