#include "platform/core/binary_file.h"

#include <QFile>
#include <QFileInfo>

#include "platform/core/runtime_error.h"

namespace forms {

QByteArray ReadBinaryFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    const std::string name = QFileInfo(path).fileName().toStdString();
    if (info.isDir()) Raise(kErrPathFileAccess, "Path/File access error: " + name + " is a folder");
    if (info.size() > kMaxBinaryFileBytes)
        Raise(kErrOutOfMemory, "Out of memory: " + name + " is too large to read");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Raise(kErrPathFileAccess, "Path/File access error: " + name + " (" +
                                      file.errorString().toStdString() + ")");
    // Read at most one byte past the limit, in case the file grew meanwhile.
    QByteArray bytes = file.read(kMaxBinaryFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        Raise(kErrPathFileAccess, "Path/File access error: " + name + " (" +
                                      file.errorString().toStdString() + ")");
    if (bytes.size() > kMaxBinaryFileBytes)
        Raise(kErrOutOfMemory, "Out of memory: " + name + " is too large to read");
    return bytes;
}

} // namespace forms
