/* A plain C program using the library the way a C caller or a script would:
 * only the public header, libqmgdi for the DCs, and the library itself
 * opened by name. Draws a pattern, reads it back pixel by pixel, converts it
 * again and checks the codes. Exits 0 when all is well. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "library/quiltmark.h"

typedef int32_t(QUILTMARK_CALL* DrawImageFn)(const char*, int16_t, HDC);
typedef BSTR(QUILTMARK_CALL* HearthifyFn)(HDC, int16_t, int32_t*);

static int failures = 0;

static void check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "c_caller: %s\n", what);
        ++failures;
    }
}

int main(void) {
    static const char kCodes[] = "123456789ABCDEF";
    /* Palette 1's colours of a few codes. */
    static const struct {
        char code;
        COLORREF colour;
    } kKnown[] = {{'1', 0x002222CA}, {'A', 0x00FF7518}, {'E', 0x00000000}, {'F', 0x00FFFFFF}};

    void* library = dlopen(QUILTMARK_PROGRAM_DIR "/libquiltmark.so", RTLD_NOW);
    if (!library) {
        fprintf(stderr, "c_caller: %s\n", dlerror());
        return 1;
    }
    DrawImageFn drawImage;
    HearthifyFn hearthify;
    *(void**)&drawImage = dlsym(library, "DrawImage");
    *(void**)&hearthify = dlsym(library, "Hearthify");
    if (!drawImage || !hearthify) {
        fprintf(stderr, "c_caller: an export is missing\n");
        return 1;
    }

    /* Diagonal stripes through all fifteen codes. */
    char codes[1025];
    for (int i = 0; i < 1024; ++i) codes[i] = kCodes[(i % 32 + i / 32) % 15];
    codes[1024] = '\0';

    HDC dc = CreateMemoryDC(32, 32);
    check(dc != NULL, "CreateMemoryDC failed");
    check(drawImage(codes, 1, dc) == QUILTMARK_DRAWN, "DrawImage did not give 100");
    for (int i = 0; i < 1024; ++i) {
        for (size_t k = 0; k < sizeof kKnown / sizeof kKnown[0]; ++k) {
            if (codes[i] == kKnown[k].code && GetPixel(dc, i % 32, i / 32) != kKnown[k].colour) {
                fprintf(stderr, "c_caller: cell %d code %c has colour 0x%08X\n", i, codes[i],
                        (unsigned)GetPixel(dc, i % 32, i / 32));
                ++failures;
            }
        }
    }

    int32_t total = -1;
    BSTR result = hearthify(dc, 1, &total);
    check(result != NULL, "Hearthify gave null");
    check(total == 0, "the total error of a drawn pattern is not 0");
    if (result) {
        check(SysStringLen(result) == 1024, "the result is not 1024 characters");
        for (int i = 0; i < 1024 && SysStringLen(result) == 1024; ++i) {
            if (result[i] != (OLECHAR)codes[i]) {
                fprintf(stderr, "c_caller: cell %d came back as %d\n", i, (int)result[i]);
                ++failures;
                break;
            }
        }
        SysFreeString(result);
    }

    check(drawImage("123", 1, dc) == QUILTMARK_REFUSED, "a short text was not refused");
    DeleteMemoryDC(dc);
    dlclose(library);
    if (failures == 0) printf("c_caller: all well\n");
    return failures == 0 ? 0 : 1;
}
