// OLE Automation strings and the Windows-1252 code page.
#include "platform/gdi/gdi.h"

#include <cstdlib>
#include <cstring>

namespace {

// Counted UTF-16 strings live in one malloc block: a 4-byte length in bytes, the characters, then
// a zero. Callers hold a pointer to the characters, so the length and free functions step back 4
// bytes to reach the prefix or the block. The two conversions work one unit to one unit through a
// shared table, so the input count is also the output count, and both return 0 on failure.
constexpr UINT kMaxBstrLength = UINT{1} << 30;

// Windows-1252 bytes 0x80-0x9F. The five bytes that the code page leaves
// undefined map to the C1 control of the same value, so every byte survives
// a round trip.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

char16_t byteToWide(unsigned char b) {
    return b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b);
}

// The byte for c, or -1 when Windows-1252 has none.
int wideToByte(char16_t c) {
    // U+0080 to U+009F must go through the table: U+0081 is found at index 1 and gives 0x81, but
    // U+0080 gives -1 because its slot holds U+20AC.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c) return 0x80 + i;
    return -1;
}

bool isAnsiCodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == 1252;
}

} // namespace

extern "C" {

BSTR SysAllocStringLen(const OLECHAR* s, UINT len) {
    // At the limit of 2^30 characters the data takes 2^31 bytes, which still fits the 32-bit
    // prefix.
    if (len > kMaxBstrLength) return nullptr;
    const std::size_t dataBytes = std::size_t(len) * sizeof(OLECHAR);
    auto* block =
        static_cast<unsigned char*>(std::malloc(sizeof(uint32_t) + dataBytes + sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    const auto prefix = uint32_t(dataBytes);
    std::memcpy(block, &prefix, sizeof prefix);
    auto* data = reinterpret_cast<OLECHAR*>(block + sizeof(uint32_t));
    // A null s gives len zeroed characters for the caller to fill in.
    if (s != nullptr)
        std::memcpy(data, s, dataBytes);
    else
        std::memset(data, 0, dataBytes);
    data[len] = 0;
    return data;
}

BSTR SysAllocString(const OLECHAR* s) {
    if (s == nullptr) return nullptr;
    std::size_t len = 0;
    while (s[len] != 0) {
        // Reached only on a nonzero character, so a string of exactly the limit still passes.
        if (len == kMaxBstrLength) return nullptr;
        ++len;
    }
    return SysAllocStringLen(s, UINT(len));
}

UINT SysStringLen(BSTR s) {
    if (s == nullptr) return 0;
    uint32_t prefix;
    std::memcpy(&prefix, reinterpret_cast<const unsigned char*>(s) - sizeof prefix, sizeof prefix);
    // The stored length counts embedded zeros: three characters store 6 and give 3.
    return prefix / sizeof(OLECHAR);
}

void SysFreeString(BSTR s) {
    if (s == nullptr) return;
    std::free(reinterpret_cast<unsigned char*>(s) - sizeof(uint32_t));
}

int MultiByteToWideChar(UINT codePage, DWORD /*flags*/, const char* multiByte, int cbMultiByte,
                        WCHAR* wideChar, int cchWideChar) {
    if (!isAnsiCodePage(codePage) || multiByte == nullptr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (cchWideChar > 0 && wideChar == nullptr))
        return 0;
    std::size_t count = cbMultiByte;
    if (cbMultiByte == -1) {
        // With -1 the terminator is converted and counted too; an explicit length adds none.
        count = std::strlen(multiByte) + 1;
        if (count > std::size_t(INT32_MAX)) return 0;
    }
    if (cchWideChar == 0) return int(count);
    // A short buffer fails before anything is written to it.
    if (std::size_t(cchWideChar) < count) return 0;
    for (std::size_t i = 0; i < count; ++i)
        wideChar[i] = byteToWide(static_cast<unsigned char>(multiByte[i]));
    return int(count);
}

int WideCharToMultiByte(UINT codePage, DWORD /*flags*/, const WCHAR* wideChar, int cchWideChar,
                        char* multiByte, int cbMultiByte, const char* defaultChar,
                        BOOL* usedDefaultChar) {
    if (!isAnsiCodePage(codePage) || wideChar == nullptr || cchWideChar == 0 || cchWideChar < -1 ||
        cbMultiByte < 0 || (cbMultiByte > 0 && multiByte == nullptr))
        return 0;
    std::size_t count = cchWideChar;
    if (cchWideChar == -1) {
        count = 0;
        while (wideChar[count] != 0) {
            // Leaves room for the terminator, so the count returned still fits an int.
            if (count == std::size_t(INT32_MAX) - 1) return 0;
            ++count;
        }
        ++count;
    }
    if (cbMultiByte > 0 && std::size_t(cbMultiByte) < count) return 0;
    const char fallback = defaultChar != nullptr ? *defaultChar : '?';
    bool usedDefault = false;
    // Runs for a size query as well, so that usedDefaultChar is reported without an output buffer.
    for (std::size_t i = 0; i < count; ++i) {
        const int b = wideToByte(wideChar[i]);
        if (b < 0) usedDefault = true;
        if (cbMultiByte > 0) multiByte[i] = b < 0 ? fallback : static_cast<char>(b);
    }
    if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? 1 : 0;
    return int(count);
}

} // extern "C"
