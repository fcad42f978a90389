// Wraps a PNG of at most 256 x 256 pixels into a Windows icon file, the
// PNG as the icon's one image (as icons have held since Windows Vista).
//   mkico PICTURE.png OUT.ico
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

void Put16(std::vector<unsigned char>& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void Put32(std::vector<unsigned char>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

uint32_t Big32(const std::vector<unsigned char>& in, std::size_t at) {
    return uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 |
           in[at + 3];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkico PICTURE.png OUT.ico\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> png{std::istreambuf_iterator<char>(in), {}};
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, png.begin())) {
        std::fprintf(stderr, "mkico: %s is not a PNG\n", argv[1]);
        return 1;
    }
    const uint32_t width = Big32(png, 16), height = Big32(png, 20);
    if (width < 1 || width > 256 || height < 1 || height > 256) {
        std::fprintf(stderr, "mkico: %s is larger than 256 x 256\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> ico;
    Put16(ico, 0);                                           // reserved
    Put16(ico, 1);                                           // an icon
    Put16(ico, 1);                                           // one image
    ico.push_back(static_cast<unsigned char>(width & 0xFF)); // 0 means 256
    ico.push_back(static_cast<unsigned char>(height & 0xFF));
    ico.push_back(0); // no palette
    ico.push_back(0); // reserved
    Put16(ico, 1);    // planes
    Put16(ico, 32);   // bits per pixel
    Put32(ico, static_cast<uint32_t>(png.size()));
    Put32(ico, 6 + 16); // the image follows the one entry
    ico.insert(ico.end(), png.begin(), png.end());
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
    return out ? 0 : 1;
}
