/*
 * Answers questions about the table of picture formats: whether one is decoded on this system,
 * whether a name ends as a picture's does, and how the formats read in a message. IsDecoded is the
 * shared filter; both name lists go through it, and so does the ending test unless asked for the
 * Open dialog's formats. The lists then pass through List, which joins them as prose.
 */
#include "platform/pictures/picture_formats.h"

#include <QImageReader>
#include <QStringList>

namespace pictures {

namespace {

QLatin1String Latin1(std::string_view text) {
    return QLatin1String(text.data(), qsizetype(text.size()));
}

// Works on its own copy, so taking the last item off leaves the caller's list whole. `items` must
// not be empty; the formats without a plugin see to that.
QString List(QStringList items, QStringView conjunction) {
    const QString last = items.takeLast();
    if (items.isEmpty()) return last;
    return QStringLiteral("%1 %2 %3").arg(items.join(QStringLiteral(", ")), conjunction, last);
}

} // namespace

bool IsDecoded(const PictureFormat& format) {
    if (format.plugin.empty()) return true;
    static const QList<QByteArray> plugins = QImageReader::supportedImageFormats();
    return plugins.contains(QByteArray(format.plugin.data(), qsizetype(format.plugin.size())));
}

bool HasPictureEnding(QStringView name, Qt::CaseSensitivity caseSensitivity, Dot dot,
                      Formats formats) {
    for (const PictureFormat& format : kPictureFormats) {
        if (formats == Formats::Dialog ? !format.dialog : !IsDecoded(format)) continue;
        for (std::string_view ending : format.endings) {
            // Every name ends with an empty text, so an unused ending would match anything.
            if (ending.empty() || !name.endsWith(Latin1(ending), caseSensitivity)) continue;
            // "photo.jpg" has 9 characters, so the dot is looked for at 9 - 3 - 1 = 5; a bare
            // "gif" gives -1.
            const qsizetype dotAt = name.size() - qsizetype(ending.size()) - 1;
            if (dot == Dot::NotNeeded || (dotAt >= 0 && name[dotAt] == QLatin1Char('.')))
                return true;
        }
    }
    return false;
}

QString PictureFormatNames(QStringView conjunction) {
    QStringList names;
    for (const PictureFormat& format : kPictureFormats)
        if (IsDecoded(format)) names << Latin1(format.name);
    return List(names, conjunction);
}

QString PictureEndingNames() {
    QStringList endings;
    for (const PictureFormat& format : kPictureFormats)
        if (IsDecoded(format))
            for (std::string_view ending : format.endings)
                if (!ending.empty()) endings << QLatin1Char('.') + Latin1(ending);
    return List(endings, u"or");
}

} // namespace pictures
