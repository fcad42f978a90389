/* The Quiltmark rendering library: libquiltmark.so here, quiltmark.dll on
 * Windows.
 *
 * Four exports with C linkage and undecorated names, stdcall on 32-bit
 * Windows. They work only through GetPixel and SetPixel on device contexts
 * that the caller owns, one call per pixel, and keep nothing between calls.
 * Pixels are COLORREF 0x00BBGGRR. No export throws, allocates a DC or keeps
 * a handle after it returns.
 *
 * A palette number is 1 to 16, a colour number 1 to 15. A pattern code
 * string is 1024 colour codes, "1"-"9" for colours 1-9 and "A"-"F" for
 * 10-15, row by row from the top-left cell: code i is pixel (i % 32, i / 32).
 */
#ifndef QUILTMARK_LIBRARY_QUILTMARK_H
#define QUILTMARK_LIBRARY_QUILTMARK_H

#include <stdint.h>

#include "library/winapi.h"

#if defined(_WIN32) && !defined(_WIN64)
#define QUILTMARK_CALL __stdcall
#else
#define QUILTMARK_CALL
#endif

#if defined(QUILTMARK_BUILDING) && !defined(_WIN32)
#define QUILTMARK_API __attribute__((visibility("default")))
#else
#define QUILTMARK_API
#endif

/* What DrawImage returns. */
#define QUILTMARK_DRAWN 100
#define QUILTMARK_REFUSED 101

#ifdef __cplusplus
extern "C" {
#endif

/* Draws a pattern code string with palette `palette` onto the pixels
 * (0, 0) to (31, 31) of `dc`, one SetPixel per cell, cell 0 first. Nothing
 * is cleared first and no other pixel is touched; `codes` is only read.
 *
 * Returns QUILTMARK_DRAWN (100) when drawn. Returns QUILTMARK_REFUSED (101)
 * and draws nothing when `codes` is null, its length up to the first zero
 * byte is not exactly 1024, or the palette is outside 1 to 16 (the table is
 * never read outside its 16 palettes). A cell whose character is not one of
 * the fifteen codes is left untouched; the other cells are still drawn and
 * the result is QUILTMARK_DRAWN. */
QUILTMARK_API int32_t QUILTMARK_CALL DrawImage(const char* codes, int16_t palette, HDC dc);

/* Converts the 32 x 32 picture at (0, 0) of `dc` (only read, one GetPixel
 * per pixel, column by column) into a pattern code string: each pixel gets
 * the code of palette `palette`'s nearest colour by the sum of absolute
 * channel differences, the lowest colour number winning a tie. A pixel that
 * cannot be read (CLR_INVALID) is matched as white. *totalError is set to 0
 * first, then receives the sum of the 1024 smallest distances.
 *
 * Returns a new BSTR of exactly 1024 UTF-16 characters, code i for cell i;
 * the caller owns it and frees it with SysFreeString. Returns null when
 * memory runs out (*totalError then still holds the full sum). Also returns
 * null, reading no pixel, for a palette outside 1 to 16 (*totalError is then
 * 0) or a null `totalError`. */
QUILTMARK_API BSTR QUILTMARK_CALL Hearthify(HDC dc, int16_t palette, int32_t* totalError);

/* A 3 x 3 mean filter: each pixel (x, y), 0 <= x < width, 0 <= y < height,
 * of `target` becomes the per-channel integer mean of the pixels of `source`
 * around it that lie inside the width x height picture (9 inside, 6 on an
 * edge, 4 at a corner). Pixels are visited column by column, each written at
 * once, so with source == target the already blurred neighbours to the left
 * and above take part. A width or height below 1 draws nothing. */
QUILTMARK_API void QUILTMARK_CALL BlurImage(HDC source, int16_t width, int16_t height, HDC target);

/* Nearest-pixel resampling of the sourceWidth x sourceHeight picture of
 * `source` into `target`, column by column from the top-left corner: source
 * coordinates grow by repeated addition of the steps sourceWidth /
 * targetWidth and sourceHeight / targetHeight (64-bit floating point) and
 * are truncated; each target pixel takes one source pixel, an unreadable
 * one (CLR_INVALID) written as white. At most targetWidth x targetHeight
 * pixels are written: when a step that is not exact in binary leaves a
 * coordinate just short of the source size after the last target column or
 * row, no extra column or row is drawn. Pixels beyond the last column and
 * row written are not touched. A source or target size below 1 draws
 * nothing. */
QUILTMARK_API void QUILTMARK_CALL StretchBlit(HDC source, int16_t sourceWidth, int16_t sourceHeight,
                                              HDC target, int16_t targetWidth,
                                              int16_t targetHeight);

#ifdef __cplusplus
}
#endif

#endif
