#include "convert/output_file.h"

#include <QDir>
#include <QFileInfo>

#include "convert/interrupt.h"
#include "platform/core/runtime_error.h"
#include "platform/core/safe_file.h"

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

    core::StagedFile file = core::StagedFile::Stage(path, bytes);
    if (InterruptSignal() != 0) Refuse(path, QStringLiteral("interrupted"));
    if (!file.Place(replace ? core::Existing::Replace : core::Existing::Keep))
        Refuse(path, QStringLiteral("it exists (--force replaces it)"));
}

} // namespace convert
