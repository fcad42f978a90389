// Writes palettes.dat, the designer's swatch table, from the built-in
// palettes the library draws with, so the swatches show exactly the colours
// patterns are drawn with. Layout: 16 records of 302 bytes, palette 1 first;
// each record is a 2-byte spare (0), 15 little-endian COLORREFs, and 16
// texts of 15 bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "palettes/palettes.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkpalettes OUTPUT\n");
        return 2;
    }
    std::vector<unsigned char> bytes;
    for (int p = 1; p <= palettes::kPaletteCount; ++p) {
        bytes.push_back(0);
        bytes.push_back(0);
        for (int v = 1; v <= palettes::kColourCount; ++v) {
            const uint32_t c = palettes::PaletteColour(p, v);
            for (int shift = 0; shift < 32; shift += 8) bytes.push_back((c >> shift) & 0xFF);
        }
        // The texts are carried but never read; each names the palette,
        // padded with spaces as a fixed-length text is.
        for (int t = 1; t <= 16; ++t) {
            std::string text = "Palette " + std::to_string(p);
            text.resize(15, ' ');
            bytes.insert(bytes.end(), text.begin(), text.end());
        }
    }
    if (bytes.size() != palettes::kPaletteCount * 302) return 1;
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::perror(argv[1]);
    return ok ? 0 : 1;
}
