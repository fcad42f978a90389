// The Windows side of the platform layer, run under Wine: memory DCs as DIB
// sections on the real gdi32 and the layer's own StretchBlt on them, files
// read and written safely through the wide-character calls, and the library
// bound by name from the program's folder. Prints each failure and exits
// nonzero on any. Expects quiltmark.dll beside it.
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/core/binary_file.h"
#include "platform/core/declared_function.h"
#include "platform/core/runtime_error.h"
#include "platform/core/safe_file.h"
#include "platform/gdi/gdi.h"

namespace {

int g_failures = 0;

void Expect(bool ok, const std::string& what) {
    if (ok) return;
    ++g_failures;
    std::printf("FAIL: %s\n", what.c_str());
}

// The runtime error a call raises: its number, 0 for none.
int RaisedBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const core::RuntimeError& error) {
        return error.Number();
    }
    return 0;
}

void MemoryDCs() {
    HDC dc = CreateMemoryDC(4, 3);
    Expect(dc != nullptr, "a memory DC is made");
    Expect(GetPixel(dc, 3, 2) == 0x00FFFFFF, "a new memory DC is white");
    // gdi32 draws into the section, and the bits show it, top row first.
    SetPixel(dc, 1, 0, RGB(10, 20, 30));
    int width = 0, height = 0, stride = 0;
    uint32_t* bits = GetMemoryDCBits(dc, &width, &height, &stride);
    Expect(bits && width == 4 && height == 3 && stride == 4, "the bits' size and stride");
    Expect(bits && (bits[1] & 0x00FFFFFF) == 0x000A141E, "gdi32's SetPixel reaches the bits");
    // And what is written into the bits, gdi32 reads.
    if (bits) bits[2 * stride + 3] = 0x00112233;
    Expect(GetPixel(dc, 3, 2) == RGB(0x11, 0x22, 0x33), "gdi32's GetPixel reads the bits");

    Expect(CreateMemoryDC(0, 5) == nullptr && CreateMemoryDC(1 << 15, 1 << 14) == nullptr,
           "no DC of a size below 1 or above 2^28 pixels");
    Expect(DeleteMemoryDC(dc) == 1, "the DC is deleted");
    Expect(DeleteMemoryDC(dc) == 0, "a deleted DC is refused");
    Expect(GetMemoryDCBits(dc, nullptr, nullptr, nullptr) == nullptr, "a dead DC has no bits");
    HDC screen = CreateCompatibleDC(nullptr);
    Expect(DeleteMemoryDC(screen) == 0, "a DC made elsewhere is not deleted here");
    DeleteDC(screen);
}

void Stretching() {
    // Enlarged ten times: exact blocks, as the grid needs.
    HDC small = CreateMemoryDC(2, 2), big = CreateMemoryDC(20, 20);
    SetPixel(small, 0, 0, RGB(255, 0, 0));
    SetPixel(small, 1, 1, RGB(0, 0, 255));
    Expect(StretchBlt(big, 0, 0, 20, 20, small, 0, 0, 2, 2, SRCCOPY) == 1, "an enlargement");
    bool exact = true;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            exact = exact && GetPixel(big, x, y) == GetPixel(small, x / 10, y / 10);
    Expect(exact, "an enlargement gives exact blocks");

    // Reduced: each pixel the mean of those it covers, halves up.
    HDC one = CreateMemoryDC(1, 1);
    SetPixel(small, 0, 0, RGB(0, 0, 0));
    SetPixel(small, 1, 0, RGB(0, 0, 0));
    SetPixel(small, 0, 1, RGB(255, 255, 255));
    SetPixel(small, 1, 1, RGB(255, 255, 255));
    StretchBlt(one, 0, 0, 1, 1, small, 0, 0, 2, 2, SRCCOPY);
    Expect(GetPixel(one, 0, 0) == RGB(128, 128, 128), "a reduction averages");

    Expect(StretchBlt(one, 0, 0, -1, 1, small, 0, 0, 2, 2, SRCCOPY) == 0, "mirroring is refused");
    Expect(StretchBlt(one, 0, 0, 1, 1, small, 0, 0, 2, 2, 0x00EE0086) == 0,
           "another raster operation is refused");
    // A DC that is not this layer's goes to gdi32's own.
    HDC other = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(other, 2, 2);
    HGDIOBJ old = SelectObject(other, bitmap);
    Expect(StretchBlt(other, 0, 0, 2, 2, small, 0, 0, 2, 2, SRCCOPY) != 0,
           "gdi32 stretches onto a DC made elsewhere");
    SelectObject(other, old);
    DeleteObject(bitmap);
    DeleteDC(other);
    for (HDC dc : {small, big, one}) DeleteMemoryDC(dc);
}

void Files(const QString& folder) {
    // A name beyond the system's 8-bit code page: every character kept.
    const QString name = folder + QStringLiteral("/caf\u00e9 \u6a21\u69d8 \U0001F9F5.qmp");
    Expect(core::WriteFileSafely(name, "first"), "a new file is written");
    Expect(core::ReadBinaryFile(name) == "first", "a wide name reads back");
    Expect(core::WriteFileSafely(name, "second"), "a file is replaced");
    Expect(core::ReadBinaryFile(name) == "second", "the replacement is read");
    Expect(!core::WriteFileSafely(name, "third", core::Existing::Keep),
           "a taken name is kept when asked");
    Expect(core::ReadBinaryFile(name) == "second", "the kept file is as it was");
    Expect(QDir(folder).entryList(QDir::Files | QDir::Hidden).size() == 1,
           "no temporary file is left");

    QDir(folder).mkdir(QStringLiteral("sub"));
    const QString sub = folder + QStringLiteral("/sub");
    struct Refusal {
        const char* what;
        std::function<void()> call;
    };
    const Refusal refusals[] = {
        {"writing over a folder", [&] { core::WriteFileSafely(sub, "x"); }},
        {"writing into a missing folder",
         [&] { core::WriteFileSafely(folder + QStringLiteral("/none/a.qmp"), "x"); }},
        {"reading a folder", [&] { core::ReadBinaryFile(sub); }},
    };
    for (const Refusal& refusal : refusals)
        Expect(RaisedBy(refusal.call) == core::kErrPathFileAccess,
               std::string(refusal.what) + " raises 75");
    Expect(!QFile::exists(folder + QStringLiteral("/none")), "no folder is made");
    Expect(core::ReadBinaryFile(folder + QStringLiteral("/missing.qmp")).isEmpty(),
           "a missing file reads as empty");
    Expect(!QFile::exists(folder + QStringLiteral("/missing.qmp")), "reading makes no file");
}

void Binding() {
    Expect(core::LibraryFileName("quiltmark") == QStringLiteral("quiltmark.dll"),
           "the library's file name");
    using DrawImageProc = int32_t WINAPI(const char*, int16_t, HDC);
    core::DeclaredFunction<DrawImageProc> drawImage{"quiltmark", "DrawImage"};
    HDC dc = CreateMemoryDC(32, 32);
    const std::string codes(1024, '1');
    Expect(drawImage(codes.c_str(), 1, dc) == 100, "DrawImage bound from the program's folder");
    Expect(GetPixel(dc, 31, 31) != 0x00FFFFFF, "DrawImage drew into the DIB section");
    DeleteMemoryDC(dc);
    core::DeclaredFunction<DrawImageProc> missing{"quiltmark", "NoSuchExport"};
    Expect(RaisedBy([&] { missing(codes.c_str(), 1, nullptr); }) == core::kErrEntryPointNotFound,
           "a missing export raises 453");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    Expect(folder.isValid(), "a temporary folder");
    MemoryDCs();
    Stretching();
    Files(folder.path());
    Binding();
    std::printf("%s\n",
                g_failures ? "platform on Windows: FAILED" : "platform on Windows: all passed");
    return g_failures ? 1 : 0;
}
