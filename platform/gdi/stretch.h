// The stretching of StretchBlt's default mode on two surfaces, for both
// systems' device contexts. Internal to the device-context layer.
#ifndef QUILTMARK_PLATFORM_GDI_STRETCH_H
#define QUILTMARK_PLATFORM_GDI_STRETCH_H

#include "platform/gdi/dc_table.h"

namespace gdi {

// StretchBlt's work once its arguments are checked (sizes above 0, SRCCOPY):
// exact blocks on an enlarged axis, area averages on a reduced one, clipped
// to both surfaces; dst and src may be the same object. False when memory
// for the working copy runs out.
bool Stretch(const Slot& dst, int x, int y, int width, int height, const Slot& src, int xSrc,
             int ySrc, int wSrc, int hSrc);

} // namespace gdi

#endif
