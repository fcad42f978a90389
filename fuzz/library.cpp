// The four library exports and the device-context layer under them, called
// with whatever arguments the input spells: code strings of any bytes and
// length, any palette number, any sizes and coordinates (loop counts kept
// small), live, deleted, forged and null handles, one DC as both source and
// target. Each call's result is checked against what its header promises.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_check.h"
#include "library/quiltmark.h"
#include "palettes/palettes.h"
#include "platform/gdi/gdi.h"

using fuzz::Require;

namespace {

constexpr std::size_t kMaxLive = 4;
// Above 32, so a surface can reach past the 32 x 32 block that DrawImage draws, as well as fall
// short of it.
constexpr int kMaxSide = 40;

// One DC's pixels, copied aside.
struct Snapshot {
    int width = 0, height = 0;
    std::vector<uint32_t> bits;
    // Unchecked: x and y must lie inside the snapshot, and an empty one has no pixel to give.
    uint32_t At(int x, int y) const { return bits[std::size_t(y) * width + x]; }
};

// Copies the pixels row by row into a block without gaps; stride counts pixels, not bytes. A
// handle without bits gives a 0 x 0 snapshot, so loops over its width and height do nothing.
Snapshot Take(HDC dc) {
    Snapshot s;
    int stride = 0;
    const uint32_t* bits = GetMemoryDCBits(dc, &s.width, &s.height, &stride);
    if (bits == nullptr) return s;
    s.bits.resize(std::size_t(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        std::memcpy(&s.bits[std::size_t(y) * s.width], bits + std::size_t(y) * stride,
                    std::size_t(s.width) * 4);
    return s;
}

// Pixels compare by their colour; the high byte of a stored pixel is not
// part of it.
bool SameColour(uint32_t a, uint32_t b) {
    return (a & 0xFFFFFF) == (b & 0xFFFFFF);
}

// The colour SetPixel sets: the low three bytes, or with bit 24 set an
// entry of GDI's 20-colour default palette (black beyond it).
COLORREF ColourSet(COLORREF colour) {
    static const COLORREF kDefaultPalette[20] = {
        RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
        RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
        RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
        RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
        RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
    // With bit 24 set the low 16 bits are an index: 0x01000009 gives entry 9, RGB(166, 202, 240),
    // while 0x01000014, index 20, gives black.
    if (!(colour & 0x01000000u)) return colour & 0xFFFFFF;
    return (colour & 0xFFFF) < 20 ? kDefaultPalette[colour & 0xFFFF] : 0;
}

// Runs one input's calls beside a model of which handles are live. Expected results are worked out
// from m_live, so Create and Delete must keep it in step with the library, or a correct answer
// would be reported as a broken contract. Effects on pixels are judged by snapshots taken before
// and after a call.
class Session {
  public:
    explicit Session(FuzzedDataProvider& in) : m_in(in) {}
    ~Session() {
        // Leaves no DC behind for the next input, which starts with an empty m_live.
        for (HDC dc : m_live) Require(DeleteMemoryDC(dc) == 1, "a live DC is deleted");
    }

    // Makes one call, chosen and given its arguments by the input. Changing the range, the case
    // numbers or the order in which values are drawn gives saved inputs another meaning.
    void Step() {
        switch (m_in.ConsumeIntegralInRange(0, 11)) {
        case 0:
            Create();
            break;
        case 1:
            Delete();
            break;
        case 2:
            Pixel();
            break;
        case 3:
            Blt();
            break;
        case 4:
            Stretch();
            break;
        case 5:
            Draw();
            break;
        case 6:
            Convert();
            break;
        case 7:
            Blur();
            break;
        case 8:
            Resample();
            break;
        case 9:
            Strings();
            break;
        case 10:
            CodePage();
            break;
        default:
            Bits();
            break;
        }
    }

  private:
    bool IsLive(HDC dc) const {
        return std::find(m_live.begin(), m_live.end(), dc) != m_live.end();
    }

    // A live DC, a deleted one, null, or a forged value: anything, or a live
    // handle with another generation or slot.
    HDC Handle() {
        // Kinds 0 to 3, half the range, ask for a live handle. A kind whose list is empty falls
        // through to the raw value at the end.
        const int kind = m_in.ConsumeIntegralInRange(0, 7);
        if (kind <= 3 && !m_live.empty())
            return m_live[m_in.ConsumeIntegralInRange<std::size_t>(0, m_live.size() - 1)];
        if (kind == 4 && !m_dead.empty())
            return m_dead[m_in.ConsumeIntegralInRange<std::size_t>(0, m_dead.size() - 1)];
        if (kind == 5) return nullptr;
        if (kind == 6 && !m_live.empty()) {
            // The XOR touches the low 32 bits only and may be with 0, which gives the live handle
            // back. Callers therefore ask IsLive and do not assume that a forged handle is dead.
            const auto base = reinterpret_cast<uintptr_t>(m_live[0]);
            return reinterpret_cast<HDC>(base ^ m_in.ConsumeIntegral<uint32_t>());
        }
        return reinterpret_cast<HDC>(m_in.ConsumeIntegral<uintptr_t>());
    }

    // Any int, but mostly near a surface.
    int Coordinate() {
        switch (m_in.ConsumeIntegralInRange(0, 5)) {
        case 0:
            return m_in.ConsumeIntegral<int>();
        case 1:
            return m_in.PickValueInArray({INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1, -1, 0});
        default:
            return m_in.ConsumeIntegralInRange(-kMaxSide, 2 * kMaxSide);
        }
    }

    // A 16-bit size whose loops stay short: small, or extreme with nothing
    // to loop over in the other direction.
    void Sizes16(int16_t& a, int16_t& b) {
        a = m_in.ConsumeIntegralInRange<int16_t>(-4, kMaxSide + 8);
        b = m_in.ConsumeIntegralInRange<int16_t>(-4, kMaxSide + 8);
        // A positive extreme caps the other size at 0: a = 32767 with b = 48 becomes 32767 x 0.
        // The extremes at or below 0 leave the other size as drawn.
        if (m_in.ConsumeBool()) {
            const int16_t extreme = m_in.PickValueInArray<int16_t>({INT16_MIN, INT16_MAX, -1, 0});
            if (m_in.ConsumeBool()) {
                a = extreme;
                if (a > 0) b = std::min<int16_t>(b, 0);
            } else {
                b = extreme;
                if (b > 0) a = std::min<int16_t>(a, 0);
            }
        }
    }

    void Create() {
        int width, height;
        const bool fits = m_in.ConsumeBool();
        if (fits) {
            width = m_in.ConsumeIntegralInRange(1, kMaxSide);
            height = m_in.ConsumeIntegralInRange(1, kMaxSide);
        } else {
            // Refused sizes only: below 1, or more than 2^28 pixels.
            static const int kBad[] = {0, -1, INT_MIN, INT_MAX, 1 << 15, 1 << 16};
            // Each pairing is refused: the smallest with both sides positive, 32768 x 32768, is
            // already 2^30 pixels.
            width = m_in.PickValueInArray(kBad);
            height = m_in.PickValueInArray(kBad);
            if (width > 0 && height > 0 && int64_t(width) * height <= (int64_t{1} << 28))
                height = -height;
        }
        // The limit holds for good sizes only, since a refused creation adds no DC.
        if (fits && m_live.size() == kMaxLive) return;
        HDC dc = CreateMemoryDC(width, height);
        if (!fits) {
            Require(dc == nullptr, "a DC of a size below 1 or over 2^28 pixels is refused");
            return;
        }
        Require(dc != nullptr, "a small DC is made");
        // Compared with live handles only. Should a new handle equal one in m_dead, IsLive still
        // counts it as live, because it looks at m_live alone.
        Require(!IsLive(dc), "a new DC has a handle of its own");
        const Snapshot s = Take(dc);
        Require(s.width == width && s.height == height, "a DC has the size asked for");
        // The high byte is left out of the comparison, so its value in a new DC does not matter.
        for (uint32_t p : s.bits) Require(SameColour(p, 0xFFFFFF), "a new DC is white");
        m_live.push_back(dc);
    }

    void Delete() {
        HDC dc = Handle();
        // The model decides the expected answer: null, a forged value or a handle deleted earlier
        // must give 0.
        const bool live = IsLive(dc);
        Require(DeleteMemoryDC(dc) == (live ? 1 : 0), "only a live DC is deleted");
        if (!live) return;
        m_live.erase(std::find(m_live.begin(), m_live.end(), dc));
        // Kept so that Handle can offer it again, for a second deletion or a use after deletion.
        // Past 16 further ones are not remembered.
        if (m_dead.size() < 16) m_dead.push_back(dc);
    }

    void Pixel() {
        HDC dc = Handle();
        const int x = Coordinate(), y = Coordinate();
        const Snapshot s = Take(dc);
        // The size comes from the snapshot, which is 0 x 0 for a dead DC.
        const bool inside = IsLive(dc) && x >= 0 && y >= 0 && x < s.width && y < s.height;
        if (m_in.ConsumeBool()) {
            const COLORREF colour = m_in.ConsumeIntegral<uint32_t>();
            const COLORREF set = SetPixel(dc, x, y, colour);
            Require(set == (inside ? ColourSet(colour) : CLR_INVALID),
                    "SetPixel gives the colour set, or CLR_INVALID");
            // Read back against what SetPixel returned, not `colour`, which may have high bits set
            // or name a palette entry.
            if (inside) Require(GetPixel(dc, x, y) == set, "a pixel keeps its colour");
        } else {
            const COLORREF got = GetPixel(dc, x, y);
            // CLR_INVALID is 0xFFFFFFFF, above any 24-bit colour, so the two results cannot be
            // confused.
            Require(inside ? got <= 0xFFFFFF : got == CLR_INVALID,
                    "GetPixel gives a colour, or CLR_INVALID");
        }
    }

    // BitBlt, checked against a copy made pixel by pixel from a snapshot.
    void Blt() {
        HDC dst = Handle(), src = Handle();
        // Drawn in separate declarators, which run left to right. As arguments of one call their
        // order would be up to the compiler, and an input could replay differently.
        const int x = Coordinate(), y = Coordinate(), w = Coordinate(), h = Coordinate();
        const int xs = Coordinate(), ys = Coordinate();
        // SRCCOPY for seven values in eight. The other draw may give SRCCOPY too, so `valid` below
        // tests the value itself.
        const DWORD rop =
            m_in.ConsumeIntegralInRange(0, 7) ? SRCCOPY : m_in.ConsumeIntegral<DWORD>();
        // Both are taken before the call because dst and src may be the same DC. Expected pixels
        // then come from the old contents, even where the two rectangles overlap.
        const Snapshot before = Take(dst), source = Take(src);
        const BOOL done = BitBlt(dst, x, y, w, h, src, xs, ys, rop);
        const bool valid = IsLive(dst) && IsLive(src) && rop == SRCCOPY && w >= 0 && h >= 0;
        Require((done != 0) == valid, "BitBlt succeeds exactly for live DCs, SRCCOPY, sizes >= 0");
        if (!IsLive(dst)) return;
        const Snapshot after = Take(dst);
        for (int dy = 0; dy < after.height; ++dy)
            for (int dx = 0; dx < after.width; ++dx) {
                uint32_t expected = before.At(dx, dy);
                // In 64 bits, since dx - x overflows an int when x is INT_MIN.
                const int64_t i = int64_t(dx) - x, j = int64_t(dy) - y;
                if (valid && i >= 0 && i < w && j >= 0 && j < h) {
                    // A source position outside the source leaves the target pixel alone. With x =
                    // 5 and xs = -2, columns 5 and 6 keep their pixels and column 7 takes source
                    // column 0.
                    const int64_t sx = xs + i, sy = ys + j;
                    if (sx >= 0 && sy >= 0 && sx < source.width && sy < source.height)
                        expected = source.At(int(sx), int(sy));
                }
                Require(SameColour(after.At(dx, dy), expected), "BitBlt copies the clipped block");
            }
    }

    // StretchBlt: nothing outside the destination rectangle changes, and an
    // axis that is enlarged or kept replicates the pixel under each edge.
    void Stretch() {
        HDC dst = Handle(), src = Handle();
        const int x = Coordinate(), y = Coordinate(), w = Coordinate(), h = Coordinate();
        const int xs = Coordinate(), ys = Coordinate(), ws = Coordinate(), hs = Coordinate();
        const DWORD rop =
            m_in.ConsumeIntegralInRange(0, 7) ? SRCCOPY : m_in.ConsumeIntegral<DWORD>();
        const Snapshot before = Take(dst), source = Take(src);
        const BOOL done = StretchBlt(dst, x, y, w, h, src, xs, ys, ws, hs, rop);
        const bool valid =
            IsLive(dst) && IsLive(src) && rop == SRCCOPY && w >= 0 && h >= 0 && ws >= 0 && hs >= 0;
        // Only a working copy that cannot be allocated makes a valid call fail.
        if (!valid) Require(done == 0, "StretchBlt refuses dead DCs, other rops, negative sizes");
        if (!IsLive(dst)) return;
        // Replication is checked only when neither axis shrinks; otherwise just the pixels outside
        // the rectangle are compared. ws and hs above 0 make w and h positive too, so the
        // divisions below cannot be by zero.
        const bool enlarged = done && w >= ws && h >= hs && ws > 0 && hs > 0;
        const Snapshot after = Take(dst);
        for (int dy = 0; dy < after.height; ++dy)
            for (int dx = 0; dx < after.width; ++dx) {
                const int64_t i = int64_t(dx) - x, j = int64_t(dy) - y;
                // After a failed call no pixel counts as inside, so the whole target must be
                // unchanged.
                const bool inRect = done && i >= 0 && i < w && j >= 0 && j < h;
                if (!inRect) {
                    Require(SameColour(after.At(dx, dy), before.At(dx, dy)),
                            "StretchBlt leaves pixels outside its rectangle alone");
                    continue;
                }
                if (!enlarged) continue;
                // Enlarging ws = 3 to w = 6 maps i = 0 to 5 to source columns 0, 0, 1, 1, 2, 2.
                // The products are 64-bit, as two large int sizes would overflow 32 bits.
                const int64_t sx = xs + i * ws / w, sy = ys + j * hs / h;
                const bool seen = sx >= 0 && sy >= 0 && sx < source.width && sy < source.height;
                const uint32_t expected = seen ? source.At(int(sx), int(sy)) : before.At(dx, dy);
                Require(SameColour(after.At(dx, dy), expected),
                        "an enlarged StretchBlt replicates source pixels");
            }
    }

    // A code string of any bytes, in a buffer of exactly its length and the
    // terminator, so a read past it is caught.
    std::vector<char> Codes() {
        std::vector<char> text;
        if (m_in.ConsumeBool()) {
            // Mostly colour codes, 1024 of them give or take.
            const std::size_t length = m_in.ConsumeIntegralInRange<std::size_t>(1020, 1028);
            const std::string alphabet = m_in.ConsumeBytesAsString(16);
            for (std::size_t i = 0; i < length; ++i) {
                // About one character in 64 comes from the input's own bytes. These may include
                // zero, which ends the string early for a reader that stops at the terminator.
                const bool odd = !alphabet.empty() && m_in.ConsumeIntegralInRange(0, 63) == 0;
                text.push_back(odd ? alphabet[i % alphabet.size()] : "123456789ABCDEF"[i % 15]);
            }
        } else {
            const std::string bytes =
                m_in.ConsumeBytesAsString(m_in.ConsumeIntegralInRange<std::size_t>(0, 1100));
            text.assign(bytes.begin(), bytes.end());
        }
        text.push_back('\0');
        return text;
    }

    int16_t Palette() {
        // Three values in four give a palette number in range, so most calls get past that check.
        if (m_in.ConsumeIntegralInRange(0, 3))
            return m_in.ConsumeIntegralInRange<int16_t>(1, palettes::kPaletteCount);
        return m_in.ConsumeIntegral<int16_t>();
    }

    void Draw() {
        const bool null = m_in.ConsumeIntegralInRange(0, 15) == 0;
        const std::vector<char> codes = null ? std::vector<char>{} : Codes();
        // A vector filled by push_back may have spare capacity that would hide a short overrun, so
        // the codes move to an allocation of their exact size. In the null case the one byte is
        // only a placeholder and DrawImage gets nullptr.
        const auto buffer = std::make_unique<char[]>(codes.size() + (null ? 1 : 0));
        if (!codes.empty()) std::memcpy(buffer.get(), codes.data(), codes.size());
        const int16_t palette = Palette();
        HDC dc = Handle();
        const Snapshot before = Take(dc);
        const int32_t result = DrawImage(null ? nullptr : buffer.get(), palette, dc);
        // strlen and not the vector's size, because a zero byte among the codes shortens the
        // string.
        const bool drawn =
            !null && std::strlen(buffer.get()) == 1024 && palettes::IsPaletteNumber(palette);
        // The DC has no part in this: good codes and a good palette number give 100 even for a
        // dead handle.
        Require(result == (drawn ? 100 : 101), "DrawImage gives 100 when drawn, else 101");
        if (!IsLive(dc)) return;
        const Snapshot after = Take(dc);
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x) {
                uint32_t expected = before.At(x, y);
                if (drawn && x < 32 && y < 32) {
                    // 0 means that the character is no colour code; its cell must keep the pixel
                    // it had.
                    const int v = palettes::ColourOf(buffer[32 * y + x]);
                    if (v) {
                        const uint32_t c = palettes::PaletteColour(palette, v);
                        // Swaps the lowest and third bytes, from COLORREF order (red lowest) to
                        // the stored pixel's (blue lowest): 0x80FF40 becomes 0x40FF80.
                        expected = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
                    }
                }
                Require(SameColour(after.At(x, y), expected),
                        "DrawImage sets each code's cell and nothing else");
            }
    }

    void Convert() {
        HDC dc = Handle();
        const int16_t palette = Palette();
        const bool withTotal = m_in.ConsumeIntegralInRange(0, 7) != 0;
        // Starts as any value, so the 0 expected after a refusal has to be written by Hearthify.
        int32_t total = m_in.ConsumeIntegral<int32_t>();
        const Snapshot before = Take(dc);
        BSTR codes = Hearthify(dc, palette, withTotal ? &total : nullptr);
        // Compares whole pixels, high byte included, which is stricter than SameColour.
        if (IsLive(dc)) Require(Take(dc).bits == before.bits, "Hearthify only reads its DC");
        // A dead DC is no ground for refusal here: with a good palette and a total, a string is
        // still expected.
        if (!withTotal || !palettes::IsPaletteNumber(palette)) {
            Require(codes == nullptr, "Hearthify refuses a bad palette or a null total");
            if (withTotal) Require(total == 0, "a refused Hearthify sets the total to 0");
            return;
        }
        Require(codes != nullptr, "Hearthify gives a string");
        Require(SysStringLen(codes) == 1024, "Hearthify's string is 1024 characters");
        for (int i = 0; i < 1024; ++i) {
            const char16_t c = codes[i];
            // The range is tested before the cast, which drops the upper byte: 0x0141 would turn
            // into 0x41, 'A', and pass as a code.
            Require(c < 0x80 && palettes::ColourOf(static_cast<char>(c)) != 0,
                    "Hearthify gives codes");
        }
        Require(codes[1024] == 0, "a BSTR ends in a zero character");
        // 1024 cells of at most 765 (3 x 255) each make 783360, far within an int32_t.
        Require(total >= 0 && total <= 1024 * 765, "the total error is a sum of distances");
        // The string belongs to the caller, so each successful conversion must free it.
        SysFreeString(codes);
    }

    // A filter's target is written only inside its width x height.
    void ExpectOnlyInside(HDC target, const Snapshot& before, int width, int height,
                          const char* what) {
        if (!IsLive(target)) return;
        const Snapshot after = Take(target);
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x)
                if (x >= width || y >= height)
                    Require(SameColour(after.At(x, y), before.At(x, y)), what);
    }

    void Blur() {
        HDC source = Handle(), target = Handle();
        int16_t width, height;
        Sizes16(width, height);
        const Snapshot before = Take(target);
        BlurImage(source, width, height, target);
        // With either size at 0 or below the bounds passed on are 0 x 0, so each pixel of the
        // target must be unchanged.
        const bool any = width > 0 && height > 0;
        ExpectOnlyInside(target, before, any ? width : 0, any ? height : 0,
                         "BlurImage writes only inside width x height");
    }

    void Resample() {
        HDC source = Handle(), target = Handle();
        int16_t width, height;
        Sizes16(width, height);
        // Source sizes take the full 16-bit range; only the target's go through Sizes16.
        const int16_t sourceWidth = m_in.ConsumeIntegral<int16_t>();
        const int16_t sourceHeight = m_in.ConsumeIntegral<int16_t>();
        const Snapshot before = Take(target);
        StretchBlit(source, sourceWidth, sourceHeight, target, width, height);
        // A source size of 0 or below also rules out writing, however large the target size is.
        const bool any = sourceWidth > 0 && sourceHeight > 0 && width > 0 && height > 0;
        ExpectOnlyInside(target, before, any ? width : 0, any ? height : 0,
                         "StretchBlit writes only inside the target size");
    }

    void Strings() {
        const std::string bytes =
            m_in.ConsumeBytesAsString(2 * m_in.ConsumeIntegralInRange<std::size_t>(0, 300));
        std::vector<OLECHAR> text(bytes.size() / 2 + 1, 0);
        std::memcpy(text.data(), bytes.data(), bytes.size());
        const UINT available = UINT(text.size() - 1);
        switch (m_in.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            // May stop short of the text's end, where text[length] need not be 0. The zero at
            // s[length] must then come from SysAllocStringLen itself. Zeros within the text do not
            // shorten the length.
            const UINT length = m_in.ConsumeIntegralInRange<UINT>(0, available);
            BSTR s = SysAllocStringLen(text.data(), length);
            Require(s != nullptr && SysStringLen(s) == length && s[length] == 0,
                    "SysAllocStringLen copies its length and ends in zero");
            Require(std::memcmp(s, text.data(), length * 2) == 0, "SysAllocStringLen copies");
            SysFreeString(s);
            break;
        }
        case 1: {
            const UINT length = m_in.ConsumeIntegralInRange<UINT>(0, 4096);
            BSTR s = SysAllocStringLen(nullptr, length);
            Require(s != nullptr && SysStringLen(s) == length, "an empty BSTR of a length is made");
            // Runs to i == length, so the terminator is checked along with the characters.
            for (UINT i = 0; i <= length; ++i) Require(s[i] == 0, "a BSTR made from null is zero");
            SysFreeString(s);
            break;
        }
        case 2: {
            // Starts one past 2^30. Lengths in this range include 2^31, whose 2^32 bytes would be
            // 0 in 32-bit arithmetic.
            const UINT length = m_in.ConsumeIntegralInRange<UINT>((1u << 30) + 1, UINT_MAX);
            Require(SysAllocStringLen(nullptr, length) == nullptr, "a BSTR over 2^30 is refused");
            break;
        }
        default: {
            BSTR s = SysAllocString(m_in.ConsumeBool() ? text.data() : nullptr);
            std::size_t length = 0;
            while (text[length] != 0) ++length;
            if (s != nullptr) {
                Require(SysStringLen(s) == length, "SysAllocString counts to the zero");
                // length + 1 characters, so the closing zero is compared too.
                Require(std::memcmp(s, text.data(), (length + 1) * 2) == 0,
                        "SysAllocString copies");
            }
            SysFreeString(s);
            break;
        }
        }
    }

    // Windows-1252 both ways: every byte is one character and comes back.
    void CodePage() {
        const std::string bytes =
            m_in.ConsumeBytesAsString(m_in.ConsumeIntegralInRange<std::size_t>(0, 300));
        std::vector<char> text(bytes.begin(), bytes.end());
        text.push_back('\0');
        // -1 asks for the text up to its first zero. Other counts may be 0, which must fail, or
        // run across zeros inside the text.
        const int count =
            m_in.ConsumeBool() ? -1 : m_in.ConsumeIntegralInRange(0, int(bytes.size()));
        const UINT codePage =
            m_in.ConsumeIntegralInRange(0, 7) ? CP_ACP : m_in.ConsumeIntegral<UINT>();
        // With -1 the terminator counts as a character: "abc" gives 4.
        const std::size_t expected =
            count == -1 ? std::strlen(text.data()) + 1 : std::size_t(count);
        const int room = m_in.ConsumeIntegralInRange(0, int(bytes.size()) + 2);
        // One element more than the room given, holding 0xFFFF as a guard that must survive the
        // call.
        std::vector<WCHAR> wide(std::size_t(room) + 1, 0xFFFF);
        const int needed = MultiByteToWideChar(codePage, 0, text.data(), count, nullptr, 0);
        const bool good = (codePage == CP_ACP || codePage == 1252) && count != 0;
        Require(needed == (good ? int(expected) : 0), "MultiByteToWideChar counts one per byte");
        const int written = MultiByteToWideChar(codePage, 0, text.data(), count, wide.data(), room);
        // With no room it only counts.
        const bool fits = good && room > 0 && std::size_t(room) >= expected;
        // For "abc" with count -1, room 4 or more gives 4, rooms 1 to 3 give 0, and room 0 gives 4
        // as a mere count.
        Require(written == (good && (fits || room == 0) ? int(expected) : 0),
                "MultiByteToWideChar fills or refuses");
        Require(wide[std::size_t(room)] == 0xFFFF, "MultiByteToWideChar writes within its room");
        if (!fits) return;
        std::vector<char> back(expected + 1, '\x7f');
        // Neither TRUE nor FALSE, so the 0 tested below can only have been stored by the call.
        BOOL usedDefault = 2;
        const int again = WideCharToMultiByte(CP_ACP, 0, wide.data(), written, back.data(),
                                              int(expected), nullptr, &usedDefault);
        Require(again == written && usedDefault == 0, "every character has its byte");
        // Holds for all 256 byte values, so also for those to which Windows-1252 assigns no
        // character, such as 0x81.
        Require(std::memcmp(back.data(), text.data(), expected) == 0, "the bytes come back");
        Require(back[expected] == '\x7f', "WideCharToMultiByte writes within its room");
    }

    void Bits() {
        HDC dc = Handle();
        // -7 can be no real size or stride, so a write to an output shows. For a dead DC all three
        // must still be -7.
        int width = -7, height = -7, stride = -7;
        const bool outputs = m_in.ConsumeBool();
        // The outputs are passed all together or all as null; with null only the returned pointer
        // is checked.
        uint32_t* bits = GetMemoryDCBits(dc, outputs ? &width : nullptr,
                                         outputs ? &height : nullptr, outputs ? &stride : nullptr);
        Require((bits != nullptr) == IsLive(dc), "only a live DC has bits");
        if (bits == nullptr)
            Require(width == -7 && height == -7 && stride == -7, "a dead DC's outputs are left");
        else if (outputs)
            Require(width >= 1 && height >= 1 && stride >= width, "a live DC's size and stride");
    }

    // A reference, so the provider must outlive the session; the entry point declares it first for
    // that.
    FuzzedDataProvider& m_in;
    std::vector<HDC> m_live;
    std::vector<HDC> m_dead;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Session session(in);
    // Stops when the data is used up: an empty provider gives each range's lowest value, so
    // further steps would all be Create. The limit of 64 bounds the time one long input takes.
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) session.Step();
    return 0;
}
