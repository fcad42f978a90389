// Memory DCs, the handle table and the pixel calls.
#include "dc_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/address_space_cap.h"

namespace {

// Checks creation, reshaping, pixel access and deletion of memory DCs, and above all that a handle
// which is not live is refused by every call. Surfaces are read both through GetPixel and through
// the raw bits, which pins down the pixel format and the stride. The handle tests treat the value
// as a slot number in the low 16 bits with a generation above it, so a slot can be used again
// without reviving old handles. The last tests fill the handle table and use it from several
// threads.
struct Size {
    int width, height;
};
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << " x " << s.height;
}

class RefusedSize : public testing::TestWithParam<Size> {};

TEST_P(RefusedSize, GivesNull) {
    // Both functions have the same signature and must refuse the same sizes.
    for (auto create : {CreateMemoryDC, CreateUnfilledMemoryDC}) {
        HDC dc = create(GetParam().width, GetParam().height);
        EXPECT_EQ(dc, nullptr);
        // Keeps a wrongly accepted surface from leaking into later cases.
        if (dc != nullptr) DeleteMemoryDC(dc);
    }
}

// 65536 x 65536 is 2^32 pixels, which is 0 in 32 bits and would pass for a tiny surface.
INSTANTIATE_TEST_SUITE_P(
    BelowOneOrTooLarge, RefusedSize,
    testing::Values(Size{0, 1}, Size{1, 0}, Size{0, 0}, Size{-1, 5}, Size{5, -1}, Size{INT_MIN, 1},
                    Size{1, INT_MIN}, Size{INT_MIN, INT_MIN}, Size{INT_MAX, 1}, Size{1, INT_MAX},
                    Size{INT_MAX, INT_MAX},
                    // One row more than 2^28 pixels; a 32-bit product would wrap.
                    Size{16384, 16385}, Size{(1 << 28) + 1, 1}, Size{65536, 65536}));

TEST(MemoryDc, StartsWhiteAndReportsItsSurface) {
    MemoryDc dc(7, 3);
    ASSERT_NE(dc, nullptr);
    int width = 0, height = 0, stride = 0;
    uint32_t* bits = GetMemoryDCBits(dc, &width, &height, &stride);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 3);
    // The stride counts pixels, not bytes, and need not equal the width of a new DC; hence the
    // indexing by y * stride.
    EXPECT_GE(stride, 7);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(bits[y * stride + x], 0x00FFFFFFu);
    for (COLORREF c : dc.pixels()) EXPECT_EQ(c, 0x00FFFFFFu);
    // Every output pointer may be null.
    EXPECT_EQ(GetMemoryDCBits(dc, nullptr, nullptr, nullptr), bits);
}

// From 4 MiB on, a surface's memory is set aside differently (aligned for
// huge pages); it is white all the same, to its last pixel.
TEST(MemoryDc, LargeSurfacesStartWhiteToTheEnd) {
    // At 4 bytes a pixel these are 4 KiB short of 4 MiB, exactly 4 MiB, and 8003996 bytes, which
    // is no whole number of pages.
    for (const Size size : {Size{1024, 1023}, Size{1024, 1024}, Size{1999, 1001}}) {
        MemoryDc dc(size.width, size.height);
        ASSERT_NE(dc, nullptr);
        int stride = 0;
        const uint32_t* bits = GetMemoryDCBits(dc, nullptr, nullptr, &stride);
        // Takes in whole strides, so any padding at the row ends must be white too.
        const std::size_t count = std::size_t(stride) * std::size_t(size.height);
        EXPECT_EQ(std::count(bits, bits + count, 0x00FFFFFFu), std::ptrdiff_t(count))
            << size.width << " x " << size.height;
        EXPECT_EQ(GetPixel(dc, size.width - 1, size.height - 1), 0x00FFFFFFu);
    }
}

// An unfilled surface is an ordinary one but for its first pixels.
TEST(MemoryDc, UnfilledSurfaceTakesThePixelCalls) {
    HDC dc = CreateUnfilledMemoryDC(5, 4);
    ASSERT_NE(dc, nullptr);
    int width = 0, height = 0, stride = 0;
    ASSERT_NE(GetMemoryDCBits(dc, &width, &height, &stride), nullptr);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 4);
    // Writes before reading: the starting content of an unfilled surface is not something to test.
    EXPECT_EQ(SetPixel(dc, 4, 3, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 4, 3), RGB(1, 2, 3));
    EXPECT_EQ(DeleteMemoryDC(dc), 1);
}

// ---- Reshaping within the memory a DC was created with ----------------------

struct Reshape {
    // The shape asked for. On refusal the DC must stay 4 x 3.
    Size to;
    bool taken;
};
void PrintTo(const Reshape& r, std::ostream* os) {
    *os << r.to.width << " x " << r.to.height << (r.taken ? " taken" : " refused");
}

class ReshapeOfA4x3Dc : public testing::TestWithParam<Reshape> {};

// A reshape only lays the same memory out anew: the address of the bits stays and the stride
// becomes the new width. What counts is the product, so 12 x 1 fits in the memory of 4 x 3 and 13
// x 1 does not.
TEST_P(ReshapeOfA4x3Dc, TakesAnyShapeOfAtMostItsPixels) {
    HDC dc = CreateUnfilledMemoryDC(4, 3);
    ASSERT_NE(dc, nullptr);
    uint32_t* const bits = GetMemoryDCBits(dc, nullptr, nullptr, nullptr);
    const Reshape& r = GetParam();
    EXPECT_EQ(ReshapeMemoryDC(dc, r.to.width, r.to.height), r.taken ? 1 : 0);
    // After a refusal all the checks below run against the old shape.
    const Size now = r.taken ? r.to : Size{4, 3};
    int width = 0, height = 0, stride = 0;
    EXPECT_EQ(GetMemoryDCBits(dc, &width, &height, &stride), bits);
    EXPECT_EQ(width, now.width);
    EXPECT_EQ(height, now.height);
    EXPECT_EQ(stride, now.width);
    // The pixel calls see the new rows, and nothing beyond them.
    for (int y = 0; y < now.height; ++y)
        for (int x = 0; x < now.width; ++x)
            bits[y * stride + x] = 0x00010000u * uint32_t(x + 1) + y;
    // The loop puts x + 1 in red and y in blue. For 12 x 1 the last pixel is (11, 0), so it reads
    // as RGB(12, 0, 0).
    EXPECT_EQ(GetPixel(dc, now.width - 1, now.height - 1), RGB(now.width, 0, now.height - 1));
    EXPECT_EQ(GetPixel(dc, now.width, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, 0, now.height), CLR_INVALID);
    // The memory is still all there: back to the size it was made with.
    EXPECT_EQ(ReshapeMemoryDC(dc, 4, 3), 1);
    // (3, 2) is the last pixel of the original shape.
    EXPECT_EQ(SetPixel(dc, 3, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(DeleteMemoryDC(dc), 1);
    // A deleted handle is refused even for a shape that was valid a moment ago.
    EXPECT_EQ(ReshapeMemoryDC(dc, 4, 3), 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReshapeOfA4x3Dc,
                         testing::Values(Reshape{{4, 3}, true}, Reshape{{3, 4}, true},
                                         Reshape{{12, 1}, true}, Reshape{{1, 12}, true},
                                         Reshape{{2, 2}, true}, Reshape{{13, 1}, false},
                                         Reshape{{4, 4}, false}, Reshape{{0, 3}, false},
                                         Reshape{{4, -3}, false},
                                         Reshape{{INT_MAX, INT_MAX}, false},
                                         // 2^32 pixels, which a 32-bit product wraps to 0.
                                         Reshape{{65536, 65536}, false}));

TEST(MemoryDc, ThinSurfacesAreAccepted) {
    MemoryDc wide(1 << 20, 1), tall(1, 1 << 20);
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(SetPixel(wide, (1 << 20) - 1, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(tall, 0, (1 << 20) - 1), 0x00FFFFFFu);
}

TEST(MemoryDc, BitsAreRgb32WhileThePixelCallsSpeakColorref) {
    MemoryDc dc(4, 2);
    int stride = 0;
    uint32_t* bits = GetMemoryDCBits(dc, nullptr, nullptr, &stride);
    ASSERT_NE(bits, nullptr);

    EXPECT_EQ(SetPixel(dc, 2, 1, RGB(0x11, 0x22, 0x33)), RGB(0x11, 0x22, 0x33));
    // The two formats hold red and blue in opposite order: this pixel is 0x00112233 in the bits
    // and 0x00332211 as a COLORREF.
    EXPECT_EQ(bits[stride + 2], 0x00112233u);
    // Bytes in memory: blue, green, red, 0, as a 32-bit DIB section.
    unsigned char bytes[4];
    std::memcpy(bytes, &bits[stride + 2], 4);
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x00);

    // What a painter writes straight into the bits (with an opaque high
    // byte, as Qt does) reads back without that byte.
    bits[1] = 0xFF445566u;
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0x44, 0x55, 0x66));
}

// As real GDI reads a COLORREF argument (checked on Wine's gdi32).
TEST(MemoryDc, SetPixelReadsTheHighByteAsGdiDoes) {
    const struct {
        COLORREF argument, set;
    } rows[] = {
        {0x02112233u, 0x00112233u}, // PALETTERGB: the low three bytes
        {0x80112233u, 0x00112233u},
        {0x0100000Bu, 0x00A4A0A0u}, // PALETTEINDEX(11) of the default palette
        {0x01000013u, 0x00FFFFFFu}, // PALETTEINDEX(19), its last entry
        {0x01000014u, 0x00000000u}, // beyond it: black
        {CLR_INVALID, 0x00000000u},
    };
    MemoryDc dc(1, 1);
    for (const auto& row : rows) {
        // SetPixel returns the colour it really stored, not its argument. Black comes back as 0,
        // which is distinct from the failure value CLR_INVALID.
        EXPECT_EQ(SetPixel(dc, 0, 0, row.argument), row.set) << std::hex << row.argument;
        EXPECT_EQ(GetPixel(dc, 0, 0), row.set) << std::hex << row.argument;
    }
}

// Allocation failure: a child process with its address space capped just
// above what it uses asks for a 1 GiB surface and a 2 GiB string.
#if QM_ADDRESS_SPACE_CAP_WORKS
int allocateUnderACap() {
    // Runs in the child process only, since the cap would starve the tests that follow. Each step
    // has its own exit code, 3 to 7, which names the one that failed.
    if (!CapAddressSpace(rlim_t(256) << 20)) return 3;
    // 16384 x 16384 is exactly 2^28 pixels, one row less than the size refused above, and needs 1
    // GiB against a cap of 256 MiB.
    if (CreateMemoryDC(16384, 16384) != nullptr) return 4;
    // 2^30 characters, again not beyond the length limit, so it is memory that runs out.
    if (SysAllocStringLen(nullptr, 1u << 30) != nullptr) return 5;
    // What fits still works.
    HDC small = CreateMemoryDC(64, 64);
    if (small == nullptr || GetPixel(small, 63, 63) != 0x00FFFFFFu) return 6;
    return DeleteMemoryDC(small) == 1 ? 0 : 7;
}

TEST(MemoryDcDeathTest, ARefusedAllocationGivesNull) {
    // _Exit ends the child at once, without running exit handlers or static destructors while
    // memory is capped.
    EXPECT_EXIT(std::_Exit(allocateUnderACap()), testing::ExitedWithCode(0), "");
}
#endif

struct Point {
    int x, y;
};
void PrintTo(const Point& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

class OutsideTheSurface : public testing::TestWithParam<Point> {};

// Neither call may turn a bad position into an offset. With a stride of 5, (5, 0) would come out
// as pixel (0, 1), a valid address holding the wrong pixel; the comparison of the whole surface
// catches such a write.
TEST_P(OutsideTheSurface, ReadsInvalidAndDropsTheWrite) {
    MemoryDc dc(5, 4);
    dc.fill(uniqueColour);
    const auto before = dc.pixels();
    const Point p = GetParam();
    EXPECT_EQ(GetPixel(dc, p.x, p.y), CLR_INVALID);
    EXPECT_EQ(SetPixel(dc, p.x, p.y, RGB(9, 9, 9)), CLR_INVALID);
    EXPECT_EQ(dc.pixels(), before);
}

INSTANTIATE_TEST_SUITE_P(Edges, OutsideTheSurface,
                         testing::Values(Point{-1, 0}, Point{0, -1}, Point{5, 0}, Point{0, 4},
                                         Point{5, 4}, Point{-1, -1}, Point{INT_MIN, 0},
                                         Point{0, INT_MIN}, Point{INT_MAX, 0}, Point{0, INT_MAX},
                                         Point{INT_MAX, INT_MAX}, Point{INT_MIN, INT_MIN}));

// Counterpart to the refusals above: the last column is 4 and the last row 3.
TEST(MemoryDc, CornersAreInside) {
    MemoryDc dc(5, 4);
    for (Point p : {Point{0, 0}, Point{4, 0}, Point{0, 3}, Point{4, 3}}) {
        EXPECT_EQ(SetPixel(dc, p.x, p.y, RGB(p.x, p.y, 1)), RGB(p.x, p.y, 1));
        EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(p.x, p.y, 1));
    }
}

// ---- Handles that are not live ---------------------------------------------

enum class DeadKind {
    Null,
    Deleted,
    // The slot holds a newer, live DC while the old handle is used.
    DeletedSlotReused,
    // The slot is live, but the handle carries a generation it has not reached.
    NextGeneration,
    // A well-formed value whose slot, 0xFFFF, no DC is using.
    UnusedSlot,
    Small,
    AllOnes,
    // The address of an ordinary variable, which a check for null would let through.
    LocalAddress
};

const char* nameOf(DeadKind kind) {
    // No default label, so a compiler can warn when a new kind is left out here.
    switch (kind) {
    case DeadKind::Null:
        return "Null";
    case DeadKind::Deleted:
        return "Deleted";
    case DeadKind::DeletedSlotReused:
        return "DeletedSlotReused";
    case DeadKind::NextGeneration:
        return "NextGeneration";
    case DeadKind::UnusedSlot:
        return "UnusedSlot";
    case DeadKind::Small:
        return "Small";
    case DeadKind::AllOnes:
        return "AllOnes";
    case DeadKind::LocalAddress:
        return "LocalAddress";
    }
    return "?";
}
void PrintTo(DeadKind kind, std::ostream* os) {
    *os << nameOf(kind);
}

// Makes a handle of the given kind; keeps whatever must stay alive in *keep.
HDC makeDeadHandle(DeadKind kind, std::vector<HDC>& keep) {
    // Static, so that its address still belongs to a real object after the function returns.
    static int local;
    switch (kind) {
    case DeadKind::Null:
        return nullptr;
    case DeadKind::Deleted: {
        HDC dc = CreateMemoryDC(2, 2);
        DeleteMemoryDC(dc);
        return dc;
    }
    case DeadKind::DeletedSlotReused: {
        // Deleted, then DCs created until one takes its slot again.
        HDC dead = CreateMemoryDC(2, 2);
        DeleteMemoryDC(dead);
        const uintptr_t mask = 0xFFFF;
        // Each DC made on the way stays alive in keep, so its slot is taken and the search moves
        // on to others. The bound ends the loop if the slot never comes back.
        for (int i = 0; i < 100000; ++i) {
            HDC dc = CreateMemoryDC(2, 2);
            keep.push_back(dc);
            // Compares only the slot bits. The generations above them must differ, which is what
            // the test relies on.
            if ((reinterpret_cast<uintptr_t>(dc) & mask) ==
                (reinterpret_cast<uintptr_t>(dead) & mask))
                break;
        }
        return dead;
    }
    case DeadKind::NextGeneration: {
        HDC dc = CreateMemoryDC(2, 2);
        keep.push_back(dc);
        // Adding 1 << 16 leaves the slot alone and raises the generation by one: 0x00010005 would
        // become 0x00020005.
        return reinterpret_cast<HDC>(reinterpret_cast<uintptr_t>(dc) + (uintptr_t{1} << 16));
    }
    case DeadKind::UnusedSlot:
        return reinterpret_cast<HDC>((uintptr_t{1} << 16) | 0xFFFF);
    case DeadKind::Small:
        return reinterpret_cast<HDC>(uintptr_t{1});
    case DeadKind::AllOnes:
        return reinterpret_cast<HDC>(~uintptr_t{0});
    case DeadKind::LocalAddress:
        return reinterpret_cast<HDC>(&local);
    }
    return nullptr;
}

// Makes one dead handle for each case and owns the live DCs that go with it. m_dead is never in
// m_keep, so TearDown deletes live handles only.
class DeadHandle : public testing::TestWithParam<DeadKind> {
  protected:
    void SetUp() override { m_dead = makeDeadHandle(GetParam(), m_keep); }
    void TearDown() override {
        // Runs after a failed check as well, so the slots are free again for the next case.
        for (HDC dc : m_keep) DeleteMemoryDC(dc);
    }
    HDC m_dead = nullptr;
    std::vector<HDC> m_keep;
};

TEST_P(DeadHandle, EveryCallRefusesIt) {
    MemoryDc live(4, 4);
    live.fill(uniqueColour);
    const auto before = live.pixels();

    EXPECT_EQ(GetPixel(m_dead, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(m_dead, 0, 0, RGB(1, 2, 3)), CLR_INVALID);
    // Values no call would report, so the checks below show that a refused call leaves its outputs
    // alone.
    int width = -7, height = -7, stride = -7;
    EXPECT_EQ(GetMemoryDCBits(m_dead, &width, &height, &stride), nullptr);
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -7);
    EXPECT_EQ(stride, -7);
    // The dead handle is tried as source, as destination and as both, because a valid partner must
    // not let the call through.
    EXPECT_EQ(BitBlt(live, 0, 0, 4, 4, m_dead, 0, 0, SRCCOPY), 0);
    EXPECT_EQ(BitBlt(m_dead, 0, 0, 4, 4, live, 0, 0, SRCCOPY), 0);
    EXPECT_EQ(BitBlt(m_dead, 0, 0, 4, 4, m_dead, 0, 0, SRCCOPY), 0);
    EXPECT_EQ(StretchBlt(live, 0, 0, 4, 4, m_dead, 0, 0, 2, 2, SRCCOPY), 0);
    EXPECT_EQ(StretchBlt(m_dead, 0, 0, 2, 2, live, 0, 0, 4, 4, SRCCOPY), 0);
    EXPECT_EQ(StretchBlt(m_dead, 0, 0, 2, 2, m_dead, 0, 0, 4, 4, SRCCOPY), 0);
    EXPECT_EQ(ReshapeMemoryDC(m_dead, 1, 1), 0);
    // Comes last among the calls: if it did delete the DC now in that slot, the loop below would
    // find it gone.
    EXPECT_EQ(DeleteMemoryDC(m_dead), 0);

    EXPECT_EQ(live.pixels(), before);
    // Matters for DeletedSlotReused and NextGeneration, where a live DC shares the slot of the
    // dead handle. It must still be white after the SetPixel above. For the other kinds m_keep is
    // empty.
    for (HDC dc : m_keep) EXPECT_EQ(GetPixel(dc, 0, 0), 0x00FFFFFFu) << "a live DC was disturbed";
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeadHandle,
                         testing::Values(DeadKind::Null, DeadKind::Deleted,
                                         DeadKind::DeletedSlotReused, DeadKind::NextGeneration,
                                         DeadKind::UnusedSlot, DeadKind::Small, DeadKind::AllOnes,
                                         DeadKind::LocalAddress),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// Only one DC is alive at a time, so slots are likely to be used again, yet no value may appear
// twice in 2000 rounds.
TEST(Handles, ADeletedHandleStaysDeadWhileItsSlotIsReused) {
    std::set<uintptr_t> seen;
    std::vector<HDC> dead;
    for (int i = 0; i < 2000; ++i) {
        HDC dc = CreateMemoryDC(1, 1);
        ASSERT_NE(dc, nullptr);
        EXPECT_TRUE(seen.insert(reinterpret_cast<uintptr_t>(dc)).second) << "handle value reused";
        SetPixel(dc, 0, 0, RGB(i & 0xFF, 0, 0));
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(i & 0xFF, 0, 0));
        EXPECT_EQ(DeleteMemoryDC(dc), 1);
        dead.push_back(dc);
    }
    // Looked at once more after all rounds, when later DCs have come and gone.
    for (HDC dc : dead) EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
}

// Running out of handles is an ordinary failure that gives null, and freeing a single DC must be
// enough to recover. The bound of 200000 keeps the loop finite should the table have no limit.
TEST(Handles, AFullTableGivesNullUntilADcIsFreed) {
    std::vector<HDC> all;
    HDC dc;
    while ((dc = CreateMemoryDC(1, 1)) != nullptr && all.size() < 200000) all.push_back(dc);
    EXPECT_EQ(dc, nullptr);
    EXPECT_GE(all.size(), 4096u);
    // All of them are still distinct and live.
    for (std::size_t i = 0; i < all.size(); i += 97) EXPECT_EQ(GetPixel(all[i], 0, 0), 0x00FFFFFFu);

    ASSERT_EQ(DeleteMemoryDC(all.back()), 1);
    // Removed from the list so that the clean-up does not pass a deleted handle.
    all.pop_back();
    HDC again = CreateMemoryDC(1, 1);
    EXPECT_NE(again, nullptr);
    if (again != nullptr) all.push_back(again);
    for (HDC h : all) DeleteMemoryDC(h);
}

// The threads share nothing but the handle table, so any failure comes from there.
TEST(Handles, ThreadsCreateUseAndDeleteTheirOwnDcs) {
    constexpr int kThreads = 8, kRounds = 500;
    // One counter for each thread. They are separate ints, so the threads can write them without a
    // lock.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < kRounds; ++i) {
                HDC dc = CreateMemoryDC(3, 3);
                if (dc == nullptr) {
                    ++failures[t];
                    continue;
                }
                // Red holds the thread number, so a pixel from another thread's DC would not
                // match.
                const COLORREF c = RGB(t, i & 0xFF, 7);
                SetPixel(dc, 1, 1, c);
                // Gives other threads a chance to create and delete between the write and the
                // read.
                std::this_thread::yield();
                if (GetPixel(dc, 1, 1) != c || GetPixel(dc, 0, 0) != 0x00FFFFFFu) ++failures[t];
                if (DeleteMemoryDC(dc) != 1) ++failures[t];
                // Another thread may already have a DC in this slot; the old handle must be
                // refused even then.
                if (GetPixel(dc, 1, 1) != CLR_INVALID) ++failures[t];
            }
        });
    }
    // The counters may be read only once every thread has ended.
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

} // namespace
