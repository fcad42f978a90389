#include "platform/pictures/picture_formats.h"

#include <QStringList>

namespace pictures {

namespace {

QLatin1String Latin1(std::string_view text) {
    return QLatin1String(text.data(), qsizetype(text.size()));
}

} // namespace

bool HasPictureEnding(QStringView name, Qt::CaseSensitivity caseSensitivity, Dot dot) {
    for (const PictureFormat& format : kPictureFormats) {
        for (std::string_view ending : format.endings) {
            if (ending.empty() || !name.endsWith(Latin1(ending), caseSensitivity)) continue;
            const qsizetype dotAt = name.size() - qsizetype(ending.size()) - 1;
            if (dot == Dot::NotNeeded || (dotAt >= 0 && name[dotAt] == QLatin1Char('.')))
                return true;
        }
    }
    return false;
}

QString PictureFormatNames(QStringView conjunction) {
    static_assert(kPictureFormats.size() >= 2);
    QStringList names;
    for (const PictureFormat& format : kPictureFormats) names << Latin1(format.name);
    const QString last = names.takeLast();
    return QStringLiteral("%1 %2 %3").arg(names.join(QStringLiteral(", ")), conjunction, last);
}

} // namespace pictures
