/*
 * Finds a built-in picture by its exact, case-sensitive name, searching the table from the front,
 * and wraps its pixels in a QImage without copying them.
 */
#include "designer/art/art.h"

#include "designer/art/art_pixels.h"

namespace art {

QImage Picture(std::string_view name) {
    for (std::size_t i = 0; i < kBuiltInPictureCount; ++i) {
        const BuiltInPicture& picture = kBuiltInPictures[i];
        if (picture.name == name)
            return QImage(reinterpret_cast<const uchar*>(picture.pixels), picture.width,
                          picture.height, qsizetype(picture.width) * 4, picture.format);
    }
    return {};
}

} // namespace art
