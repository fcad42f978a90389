// The main window's pictures, built into the program as pixels:
// tools/artpixels decodes the committed PNGs of this folder at build time,
// so none is decoded at start-up.
#ifndef QUILTMARK_DESIGNER_ART_ART_H
#define QUILTMARK_DESIGNER_ART_ART_H

#include <QImage>

#include <string_view>

namespace art {

// The picture `name` (its PNG's name here, without ".png") as QImage decodes
// that PNG, in the same format and pixels. The image shares the built-in
// pixels; changing it makes a copy. A name with no picture gives a null
// image.
QImage Picture(std::string_view name);

} // namespace art

#endif
