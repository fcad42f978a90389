/* The few declarations of gdi32, oleaut32 and kernel32 that the program's
 * code uses on Windows, as <windows.h> spells them (the same types, so a
 * file may include both, in either order), without the rest of <windows.h>
 * and its macros (min, max, MessageBox, LoadImage, interface, ...). */
#ifndef QUILTMARK_PLATFORM_GDI_WIN32_H
#define QUILTMARK_PLATFORM_GDI_WIN32_H

#ifndef _WIN32
#error "platform/gdi/win32.h is for Windows; include platform/gdi/gdi.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

#ifndef WINAPI
#define WINAPI __stdcall
#endif

struct HDC__;
typedef struct HDC__* HDC;
typedef unsigned long DWORD;
typedef DWORD COLORREF;
typedef int BOOL;
typedef unsigned int UINT;
typedef wchar_t WCHAR;
typedef WCHAR OLECHAR;
typedef OLECHAR* BSTR;

#ifndef SRCCOPY
#define SRCCOPY ((DWORD)0x00CC0020)
#endif
#ifndef CLR_INVALID
#define CLR_INVALID ((COLORREF)0xFFFFFFFF)
#endif
#ifndef CP_ACP
#define CP_ACP 0u
#endif
/* clang-format off */
#ifndef RGB
#define GetRValue(c) ((unsigned char)((c) & 0xFF))
#define GetGValue(c) ((unsigned char)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((unsigned char)(((c) >> 16) & 0xFF))
#define RGB(r, g, b) \
    ((COLORREF)(((unsigned char)(r)) | ((DWORD)(unsigned char)(g) << 8) | \
                ((DWORD)(unsigned char)(b) << 16)))
#endif
/* clang-format on */

__declspec(dllimport) COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
__declspec(dllimport) COLORREF WINAPI GetPixel(HDC dc, int x, int y);
__declspec(dllimport) BOOL WINAPI
    BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
#ifdef QMGDI_STRETCH
/* StretchBlt in this layer's default stretching mode, the same on every
 * system: exact blocks on an enlarged axis, area averages on a reduced one
 * (gdi32 has no such mode). Done on the bits of this layer's memory DCs, by
 * gdi32 for any other DC. Code linked with this layer gets it by the name
 * StretchBlt; (StretchBlt)(...) in brackets is gdi32's own. */
BOOL WINAPI QmgdiStretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc,
                            int ySrc, int wSrc, int hSrc, DWORD rop);
#define StretchBlt(...) QmgdiStretchBlt(__VA_ARGS__)
#else
__declspec(dllimport) BOOL WINAPI StretchBlt(HDC dst, int x, int y, int width, int height, HDC src,
                                             int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
#endif

__declspec(dllimport) BSTR WINAPI SysAllocString(const OLECHAR* s);
__declspec(dllimport) BSTR WINAPI SysAllocStringLen(const OLECHAR* s, UINT len);
__declspec(dllimport) UINT WINAPI SysStringLen(BSTR s);
__declspec(dllimport) void WINAPI SysFreeString(BSTR s);

__declspec(dllimport) int WINAPI
    MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte, int cbMultiByte,
                        WCHAR* wideChar, int cchWideChar);
__declspec(dllimport) int WINAPI
    WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wideChar, int cchWideChar,
                        char* multiByte, int cbMultiByte, const char* defaultChar,
                        BOOL* usedDefaultChar);

#ifdef __cplusplus
}
#endif

#endif
