/* A stand-in for libquiltmark.so that lacks DrawImage, for the start-up test
 * of a library without the export. */
#include <stddef.h>

__attribute__((visibility("default"))) void* Hearthify(void* dc, short palette, int* totalError) {
    (void)dc;
    (void)palette;
    (void)totalError;
    return NULL;
}
