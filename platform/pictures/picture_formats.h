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
    // Qt's name of the image plugin that decodes it, for a format taken only
    // where that plugin is installed; empty for one always decoded.
    std::string_view plugin;
    // Whether the Open dialog dispatches a name with its ending to the
    // picture import: BMP, JPEG and GIF, as it always has, and PNG. (Its
    // filter text lists the first three only.)
    bool dialog;
};

// In the order the messages name them.
inline constexpr std::array<PictureFormat, 6> kPictureFormats{{
    {"BMP", {"bmp"}, {}, true},
    {"JPEG", {"jpg", "jpeg"}, {}, true},
    {"GIF", {"gif"}, {}, true},
    {"PNG", {"png"}, {}, true},
    {"WebP", {"webp"}, "webp", false},
    {"TIFF", {"tif", "tiff"}, "tiff", false},
}};

// Whether a format is decoded on this system: always, or when Qt's plugin
// for it is installed (asked once).
bool IsDecoded(const PictureFormat& format);

// Whether an ending must follow a dot in the name.
enum class Dot {
    Needed,   // "photo.jpg" counts, "photojpg" does not
    NotNeeded // the last letters alone decide: "photojpg" and a bare "gif" count
};

// Which formats' endings count.
enum class Formats {
    Dialog, // those the Open dialog dispatches by name (PictureFormat::dialog)
    Decoded // every format decoded on this system (IsDecoded)
};

// Whether `name` (a file name or a path) ends in one of the endings of
// `formats`, compared with `caseSensitivity` (Qt::CaseSensitive:
// "photo.JPG" does not end in "jpg").
bool HasPictureEnding(QStringView name, Qt::CaseSensitivity caseSensitivity, Dot dot,
                      Formats formats = Formats::Dialog);

// The names of the formats decoded on this system as a list ending in
// `conjunction`: "BMP, JPEG, GIF or PNG".
QString PictureFormatNames(QStringView conjunction);

// Their endings, each after a dot, as a list ending in "or": ".bmp, .jpg,
// .jpeg, .gif or .png".
QString PictureEndingNames();

} // namespace pictures

#endif
