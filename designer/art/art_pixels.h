// The table of built-in pictures that tools/artpixels writes. Internal to
// designer/art; the rest of the program asks art::Picture (art.h).
#ifndef QUILTMARK_DESIGNER_ART_ART_PIXELS_H
#define QUILTMARK_DESIGNER_ART_ART_PIXELS_H

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace art {

struct BuiltInPicture {
    std::string_view name;
    int width;
    int height;
    QImage::Format format; // a 32-bit one: rows of width words, top to bottom
    const uint32_t* pixels;
};

extern const BuiltInPicture kBuiltInPictures[];
extern const std::size_t kBuiltInPictureCount;

} // namespace art

#endif
