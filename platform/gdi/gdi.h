/* Device contexts, OLE Automation strings and the one 8-bit code page.
 *
 * On Windows the system's own gdi32, oleaut32 and kernel32 serve instead
 * (win32.h), and this layer adds only the memory DCs (DIB sections) and a
 * StretchBlt in its own stretching mode for them; what follows describes
 * the stand-in elsewhere.
 *
 * This is the stand-in for the few Windows services (gdi32, oleaut32,
 * kernel32) that Quiltmark's two deliverables use. Every function keeps the
 * Windows name, argument order and result, so code written against
 * <windows.h> compiles against this header unchanged. No Qt here: the
 * rendering library links this layer and nothing else.
 *
 * Threads: like a GDI device context, a DC is used by one thread at a time.
 * Creating and deleting DCs is safe from any thread; drawing on one DC from
 * two threads at once, or deleting a DC while another thread draws on it, is
 * not supported.
 */
#ifndef QUILTMARK_PLATFORM_GDI_GDI_H
#define QUILTMARK_PLATFORM_GDI_GDI_H

#include <stdint.h>

#ifdef _WIN32
/* On Windows the real gdi32, oleaut32 and kernel32 serve (win32.h), and this
 * layer adds only the memory device contexts below. */
#include "platform/gdi/win32.h"
#define QMGDI_API
#else
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(QMGDI_BUILDING)
#define QMGDI_API __attribute__((visibility("default")))
#else
#define QMGDI_API
#endif

/* The calling convention of the system's exports: __stdcall on 32-bit
 * Windows. */
#define WINAPI
#endif

#ifdef __cplusplus
extern "C" {
#endif

#ifndef _WIN32

/* ---- Types, as Windows spells them ------------------------------------ */

/* An opaque device-context handle. Its value is a key into this layer's
 * handle table, never a pointer: a made-up, stale or null handle is refused,
 * never dereferenced. */
typedef struct HDC__* HDC;

/* A colour, 0x00BBGGRR: red in the low byte, then green, then blue. */
typedef uint32_t COLORREF;

typedef int32_t BOOL;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef char16_t WCHAR;
typedef WCHAR OLECHAR;

/* An OLE Automation string: points at UTF-16 data that is preceded by a
 * 4-byte byte count (not counting the terminator) and followed by a zero
 * character. A null BSTR means the empty string. */
typedef OLECHAR* BSTR;

#define SRCCOPY ((DWORD)0x00CC0020)
#define CLR_INVALID ((COLORREF)0xFFFFFFFF)
#define CP_ACP 0u

/* clang-format off */
#define GetRValue(c) ((uint8_t)((c) & 0xFF))
#define GetGValue(c) ((uint8_t)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((uint8_t)(((c) >> 16) & 0xFF))
#define RGB(r, g, b) \
    ((COLORREF)(((uint8_t)(r)) | ((uint32_t)(uint8_t)(g) << 8) | ((uint32_t)(uint8_t)(b) << 16)))
/* clang-format on */

#endif /* !_WIN32 */

/* ---- Memory device contexts ------------------------------------------- */

/* A new device context over a white (0x00FFFFFF) surface of width x height
 * pixels. Null when either size is below 1 or the surface cannot be
 * allocated (a surface is at most 2^28 pixels). The caller owns the DC and
 * frees it with DeleteMemoryDC. */
QMGDI_API HDC CreateMemoryDC(int width, int height);

/* The same, with the surface's pixels left as the memory held them: for a
 * caller that writes every pixel before it reads any (a picture decoded
 * into it), which saves the fill. */
QMGDI_API HDC CreateUnfilledMemoryDC(int width, int height);

/* Gives a live memory DC a surface of width x height pixels in the memory
 * it was created with: for a caller that draws picture after picture of
 * about one size (a photo upright or on its side) into one DC, which spares
 * an allocation and its page faults each time. The pixels are left as the
 * memory held them, as for CreateUnfilledMemoryDC; the bits keep their
 * address and GetMemoryDCBits gives the new size, the stride being the new
 * width. Returns nonzero on success; 0, changing nothing, for a dead
 * handle, a size below 1, or more pixels than the DC was created with.
 * On Windows a DIB section's size is fixed: the DC takes a new one, and the
 * bits move (ask GetMemoryDCBits again). */
QMGDI_API BOOL ReshapeMemoryDC(HDC dc, int width, int height);

/* Frees a DC made by CreateMemoryDC. From then on the handle is dead: every
 * function below refuses it. Returns 0 for a handle that is not live. */
QMGDI_API BOOL DeleteMemoryDC(HDC dc);

/* The surface behind a live memory DC, for painting it on screen: the first
 * pixel's address, and the size and the row stride in pixels. Each pixel is
 * 32 bits 0x00RRGGBB (the byte order of a 32-bit DIB section: blue, green,
 * red, 0), rows top to bottom. The high byte is not part of the colour:
 * every read ignores it, so the bits may be painted into as a Qt
 * Format_RGB32 image, which sets it to 0xFF. Null, with the outputs left
 * alone, for a dead handle. The pointer is valid until the DC is deleted;
 * any output pointer may be null. */
QMGDI_API uint32_t* GetMemoryDCBits(HDC dc, int* width, int* height, int* stride);

#ifndef _WIN32

/* ---- Pixel calls (GDI) ------------------------------------------------- */

/* Sets pixel (x, y) to the colour and returns the colour set. The colour is
 * read as GDI reads it: its low three bytes, unless bit 24 is set, which
 * makes it a PALETTEINDEX into GDI's 20-colour default palette (an index
 * beyond it, CLR_INVALID among them, sets black). A pixel outside the
 * surface is dropped and CLR_INVALID returned; so is any call on a dead
 * handle. */
QMGDI_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

/* The colour of pixel (x, y), 0x00BBGGRR. CLR_INVALID (0xFFFFFFFF) for a
 * pixel outside the surface or a dead handle. */
QMGDI_API COLORREF GetPixel(HDC dc, int x, int y);

/* Copies width x height pixels from (xSrc, ySrc) of src to (x, y) of dst.
 * rop must be SRCCOPY. The copy is clipped to both surfaces: a destination
 * pixel whose source lies outside src, or that itself lies outside dst, is
 * left alone. src and dst may be the same DC with overlapping rectangles;
 * the result is as if the source had been copied aside first. Returns
 * nonzero on success, 0 for a dead handle, another rop, or a negative size. */
QMGDI_API BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                      DWORD rop);

/* Scales the whole source rectangle (xSrc, ySrc, wSrc x hSrc) of src onto
 * the whole destination rectangle (x, y, width x height) of dst; rop must be
 * SRCCOPY. Each axis on its own: when it is enlarged (or kept), every
 * destination pixel takes the source pixel under its left or top edge, so a
 * factor of 10 gives exact 10 x 10 blocks; when it is reduced, every
 * destination pixel is the area-weighted mean of the source pixels it
 * covers (rounded to nearest per channel, halves up), so a shrunk photo does
 * not alias.
 * Clipped to both surfaces like BitBlt: source pixels outside src take no
 * part in a mean (a destination pixel with none is left alone), and
 * destination pixels outside dst are dropped. Same-DC overlap is handled as
 * in BitBlt. Negative sizes (mirroring) are refused: returns 0, as for a
 * dead handle or another rop; a zero size draws nothing and returns nonzero.
 * Also 0 when memory for the working copy runs out (then nothing, or for
 * rectangles over 4096 pixels a side only part, has been drawn). */
QMGDI_API BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                          int wSrc, int hSrc, DWORD rop);

/* ---- OLE Automation strings (oleaut32) --------------------------------- */

/* A new BSTR holding the zero-terminated text s (null s gives null). Null
 * when memory runs out. The caller frees it with SysFreeString. */
QMGDI_API BSTR SysAllocString(const OLECHAR* s);

/* A new BSTR of len characters copied from s, or left zero when s is null.
 * Null when memory runs out or len is beyond 2^30. */
QMGDI_API BSTR SysAllocStringLen(const OLECHAR* s, UINT len);

/* The length in characters of a BSTR (its prefix / 2); 0 for null. */
QMGDI_API UINT SysStringLen(BSTR s);

/* Frees a BSTR made by SysAllocString or SysAllocStringLen; null is ignored. */
QMGDI_API void SysFreeString(BSTR s);

/* ---- Code page conversion (kernel32) ----------------------------------- */

/* Windows-1252 to UTF-16. codePage must be CP_ACP or 1252; flags are
 * ignored. cbMultiByte is the byte count, or -1 for a zero-terminated text
 * (the terminator is then converted too and counted). With cchWideChar 0
 * only the needed size is returned; otherwise at most cchWideChar characters
 * are written and the count written is returned. 0 on a bad argument or a
 * buffer that is too small. Every byte maps to one character: the five bytes
 * that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to
 * the code points of the same value, as Windows does. */
QMGDI_API int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte,
                                  int cbMultiByte, WCHAR* wideChar, int cchWideChar);

/* UTF-16 to Windows-1252, the inverse of the above. A character that has no
 * Windows-1252 byte becomes defaultChar's first byte, or '?' when
 * defaultChar is null, and *usedDefaultChar (when given) becomes nonzero.
 * Each UTF-16 code unit gives one byte (a surrogate pair gives two '?').
 * Sizes and results as for MultiByteToWideChar, in bytes. */
QMGDI_API int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wideChar,
                                  int cchWideChar, char* multiByte, int cbMultiByte,
                                  const char* defaultChar, BOOL* usedDefaultChar);

#endif /* !_WIN32 */

#ifdef __cplusplus
}
#endif

#endif
