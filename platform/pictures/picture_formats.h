// The picture formats LoadPicture decodes and the endings their files have.
// LoadPicture goes by a file's content and never reads these; they are for
// the places that choose files by name (the designer's Open command, the
// converter's folder search) and for the messages that name the formats.
#ifndef QUILTMARK_PLATFORM_PICTURES_PICTURE_FORMATS_H
#define QUILTMARK_PLATFORM_PICTURES_PICTURE_FORMATS_H

#include <QString>
#include <QStringView>

#include <array>
#include <string_view>

namespace pictures {

struct PictureFormat {
    std::string_view name;                   // as messages name it
    std::array<std::string_view, 2> endings; // lower case, without the dot; unused ones empty
};

// In the order the messages name them.
inline constexpr std::array<PictureFormat, 3> kPictureFormats{{
    {"BMP", {"bmp"}},
    {"JPEG", {"jpg", "jpeg"}},
    {"GIF", {"gif"}},
}};

// Whether an ending must follow a dot in the name.
enum class Dot {
    Needed,   // "photo.jpg" counts, "photojpg" does not
    NotNeeded // the last letters alone decide: "photojpg" and a bare "gif" count
};

// Whether `name` (a file name or a path) ends in one of the endings of
// kPictureFormats, compared with `caseSensitivity` (Qt::CaseSensitive:
// "photo.JPG" does not end in "jpg").
bool HasPictureEnding(QStringView name, Qt::CaseSensitivity caseSensitivity, Dot dot);

// The formats' names as a list ending in `conjunction`: "BMP, JPEG or GIF".
QString PictureFormatNames(QStringView conjunction);

} // namespace pictures

#endif
