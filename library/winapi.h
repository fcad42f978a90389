/* The one place the rendering library picks its platform: the real Windows
 * API on Windows, this project's device-context layer elsewhere. Both offer
 * the same names (HDC, COLORREF, BSTR, SetPixel, GetPixel, SysAllocString,
 * MultiByteToWideChar, ...), so the library's source is the same for both. */
#ifndef QUILTMARK_LIBRARY_WINAPI_H
#define QUILTMARK_LIBRARY_WINAPI_H

#if defined(_WIN32) && !defined(QMGDI_STRETCH)
#include <windows.h>

#include <oleauto.h> // after windows.h, which it needs
#else
/* On Windows too for code linked with that layer (the designer), whose
 * StretchBlt is its own: the library's declarations then match it. */
#include "platform/gdi/gdi.h"
#endif

#endif
