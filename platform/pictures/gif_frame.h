// A check of a GIF's first frame that Qt's GIF reader does not make.
#ifndef QUILTMARK_PLATFORM_PICTURES_GIF_FRAME_H
#define QUILTMARK_PLATFORM_PICTURES_GIF_FRAME_H

#include <QIODevice>
#include <QSize>

namespace pictures {

// Whether the first frame of the GIF on `device`, read from its start, has
// picture data for every one of its pixels: an LZW stream with no code the
// table does not hold yet, that gives at least width x height pixels before
// its end code, its last data block or the end of the file. Qt's reader
// returns the picture decoded so far, without an error, when the data is
// broken or cut short (the rest left black); this tells such a file apart.
// Leaves the device at an unspecified position.
bool GifFirstFrameIsWhole(QIODevice& device);

// The GIF's logical screen size from its header, which Qt's reader
// allocates for the first frame whatever size it reports beforehand;
// invalid when the header is cut short. Leaves the device where it was.
QSize GifScreenSize(QIODevice& device);

} // namespace pictures

#endif
