#include "convert/output_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "convert/interrupt.h"
#include "platform/core/runtime_error.h"

namespace convert {

namespace {

[[noreturn]] void Refuse(const QString& path, const QString& why) {
    core::RaiseAbout(core::kErrPathFileAccess, path + QLatin1Char(':'), why);
}

} // namespace

bool SameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

void WriteOutputFile(const QString& path, const QByteArray& bytes, bool replace) {
    const QFileInfo info(path);
    if (info.exists() && !replace) Refuse(path, QStringLiteral("it exists (--force replaces it)"));
    if (info.isDir()) Refuse(path, QStringLiteral("it is a folder"));
    if (!QDir().mkpath(info.absolutePath())) Refuse(path, QStringLiteral("cannot make its folder"));

    QSaveFile file(path);
    // Into the folder itself or not at all: a file written in place could be
    // left half-written.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) Refuse(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        Refuse(path, why);
    }
    if (InterruptSignal() != 0) {
        file.cancelWriting();
        file.commit();
        Refuse(path, QStringLiteral("interrupted"));
    }
    if (!file.commit()) Refuse(path, file.errorString());
}

} // namespace convert
