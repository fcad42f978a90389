// StretchBlt: pixel replication on an enlarged axis, area averaging on a
// reduced one.
//
// Each axis is turned into one span per destination pixel: the run of
// source pixels it covers, with the weights of the two end pixels (a
// reduced axis cuts source pixels at destination edges) and the weight of
// every pixel between them. Weights are exact integers: along an axis
// reduced from n to m pixels, with g = gcd(n, m), a source pixel is m/g
// units long and a destination pixel n/g units. An enlarged axis has spans
// of one source pixel of weight 1.
//
// The reduction is separable: every source row that is needed is summed
// once into per-destination-column accumulators (a horizontal span sum),
// and those row sums are weighted into the destination row they fall in.
#include "platform/gdi/stretch.h"

#include "platform/gdi/dc_table.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

namespace gdi {
namespace {

struct Span {
    int64_t first = 0; // first source pixel (in the source view), after clipping
    int64_t last = 0;  // last source pixel, inclusive
    uint32_t firstWeight = 0;
    uint32_t lastWeight = 0; // only when last > first
    uint64_t total = 0;      // sum of all weights; 0: no source pixel, left alone
};

struct Axis {
    int64_t start = 0;        // the first destination pixel written, in dst coordinates
    uint32_t innerWeight = 1; // weight of a source pixel between first and last
    std::vector<Span> spans;  // one per destination pixel from start on
};

// Builds the spans of destination pixels dFrom .. dTo - 1 of a rectangle of
// size pixels at pos (pixels that lie on the destination surface), keeping
// those that see at least one source pixel. srcPos/srcSize: the source
// rectangle on an axis of srcLimit pixels. Spans index the source from
// origin on. All sizes are at least 1.
void buildAxis(int64_t pos, int64_t size, int64_t srcPos, int64_t srcSize, int64_t srcLimit,
               int64_t dFrom, int64_t dTo, int64_t origin, Axis& axis) {
    const int64_t d0 = dFrom, d1 = dTo;
    // Relative source indices that lie on the source surface.
    const int64_t sMin = -srcPos;
    const int64_t sMax = srcLimit - srcPos - 1;
    axis.spans.clear();
    axis.start = pos + d0;
    if (d0 >= d1) return;
    axis.spans.reserve(std::size_t(d1 - d0));

    if (size >= srcSize) {
        axis.innerWeight = 1;
        for (int64_t d = d0; d < d1; ++d) {
            Span span;
            const int64_t s = d * srcSize / size;
            if (s >= sMin && s <= sMax) {
                span.first = span.last = srcPos + s - origin;
                span.firstWeight = 1;
                span.total = 1;
            }
            axis.spans.push_back(span);
        }
    } else {
        const int64_t g = std::gcd(size, srcSize);
        const int64_t srcUnit = size / g;    // length of a source pixel
        const int64_t dstUnit = srcSize / g; // length of a destination pixel
        axis.innerWeight = uint32_t(srcUnit);
        for (int64_t d = d0; d < d1; ++d) {
            Span span;
            const int64_t lo = d * dstUnit;
            const int64_t hi = lo + dstUnit;
            const int64_t a = std::max(lo / srcUnit, sMin);
            const int64_t b = std::min((hi - 1) / srcUnit, sMax);
            if (a <= b) {
                auto overlap = [&](int64_t s) {
                    return std::min((s + 1) * srcUnit, hi) - std::max(s * srcUnit, lo);
                };
                span.first = srcPos + a - origin;
                span.last = srcPos + b - origin;
                span.firstWeight = uint32_t(overlap(a));
                span.total = span.firstWeight;
                if (b > a) {
                    span.lastWeight = uint32_t(overlap(b));
                    span.total += span.lastWeight + uint64_t(b - a - 1) * uint64_t(srcUnit);
                }
            }
            axis.spans.push_back(span);
        }
    }

    // Pixels that see no source form a run at either end; drop them.
    auto live = [](const Span& s) { return s.total != 0; };
    const auto firstLive = std::find_if(axis.spans.begin(), axis.spans.end(), live);
    if (firstLive == axis.spans.end()) {
        axis.spans.clear();
        return;
    }
    const auto lastLive = std::find_if(axis.spans.rbegin(), axis.spans.rend(), live).base();
    axis.start += firstLive - axis.spans.begin();
    axis.spans.erase(lastLive, axis.spans.end());
    axis.spans.erase(axis.spans.begin(), firstLive);
}

uint64_t maxTotal(const Axis& axis) {
    uint64_t m = 0;
    for (const Span& s : axis.spans) m = std::max(m, s.total);
    return m;
}

// The three channels, each summed; blue, green, red order as in memory.
struct Sums {
    uint64_t b = 0, g = 0, r = 0;
};

inline void addPixel(Sums& s, uint32_t p, uint64_t weight) {
    s.b += uint64_t(p & 0xFFu) * weight;
    s.g += uint64_t((p >> 8) & 0xFFu) * weight;
    s.r += uint64_t((p >> 16) & 0xFFu) * weight;
}

// Unweighted channel sums of n pixels, in chunks small enough for 32-bit
// lanes (which the compiler vectorises).
inline Sums sumRun(const uint32_t* p, std::size_t n) {
    Sums total;
    constexpr std::size_t kChunk = std::size_t{1} << 24; // 255 * 2^24 < 2^32
    while (n > 0) {
        const std::size_t m = std::min(n, kChunk);
        uint32_t b = 0, g = 0, r = 0;
        for (std::size_t i = 0; i < m; ++i) {
            const uint32_t v = p[i];
            b += v & 0xFFu;
            g += (v >> 8) & 0xFFu;
            r += (v >> 16) & 0xFFu;
        }
        total.b += b;
        total.g += g;
        total.r += r;
        p += m;
        n -= m;
    }
    return total;
}

// One source row reduced (or replicated) onto the destination columns.
void sumRow(const uint32_t* row, const Axis& xAxis, Sums* out) {
    const uint64_t inner = xAxis.innerWeight;
    for (std::size_t d = 0; d < xAxis.spans.size(); ++d) {
        const Span& span = xAxis.spans[d];
        Sums s;
        addPixel(s, row[span.first], span.firstWeight);
        if (span.last > span.first) {
            addPixel(s, row[span.last], span.lastWeight);
            const Sums mid = sumRun(row + span.first + 1, std::size_t(span.last - span.first - 1));
            s.b += mid.b * inner;
            s.g += mid.g * inner;
            s.r += mid.r * inner;
        }
        out[d] = s;
    }
}

// An accumulator of weighted row sums: up to 255 * (total x) * (total y),
// which is below 2^64 for every practical rectangle; the 128-bit one is for
// rectangles of near 2^31 pixels.
struct Acc64 {
    uint64_t v = 0;
    void add(uint64_t sum, uint32_t weight) { v += sum * weight; }
    // round(v / den), halves up; the caller ensures v + den / 2 fits.
    uint32_t roundDiv(uint64_t den) const { return uint32_t((v + den / 2) / den); }
};

struct Acc128 {
    uint64_t lo = 0, hi = 0;
    void addShifted(uint64_t value, unsigned shift) { // value << shift, shift 0 or 32
        const uint64_t low = shift == 0 ? value : value << 32;
        const uint64_t high = shift == 0 ? 0 : value >> 32;
        lo += low;
        hi += high + (lo < low ? 1 : 0);
    }
    void add(uint64_t sum, uint32_t weight) {
        addShifted((sum & 0xFFFFFFFFu) * weight, 0);
        addShifted((sum >> 32) * weight, 32);
    }
    uint32_t roundDiv(uint64_t den) const {
        Acc128 n = *this;
        n.addShifted(den / 2, 0);
        // The mean of channel values is below 256: nine quotient bits suffice.
        uint32_t q = 0;
        for (int bit = 8; bit >= 0; --bit) {
            const uint64_t tLo = den << bit;
            const uint64_t tHi = bit == 0 ? 0 : den >> (64 - bit);
            if (n.hi > tHi || (n.hi == tHi && n.lo >= tLo)) {
                n.hi -= tHi + (n.lo < tLo ? 1 : 0);
                n.lo -= tLo;
                q |= 1u << bit;
            }
        }
        return q;
    }
};

// The source as read: the source surface, or a copy of the part of it that
// is read when it is also the destination. Spans index it.
struct View {
    const uint32_t* bits;
    std::size_t stride;
};

template <typename Acc>
bool reduce(const View& src, const Axis& xAxis, const Axis& yAxis, const Slot& dst) {
    const std::size_t columns = xAxis.spans.size();
    std::vector<Sums> rowSums;
    std::vector<Acc> acc;
    try {
        rowSums.resize(columns);
        acc.resize(3 * columns);
    } catch (const std::bad_alloc&) {
        return false;
    }
    int64_t summedRow = -1;
    for (std::size_t e = 0; e < yAxis.spans.size(); ++e) {
        const Span& ySpan = yAxis.spans[e];
        std::fill(acc.begin(), acc.end(), Acc{});
        for (int64_t r = ySpan.first; r <= ySpan.last; ++r) {
            // A row cut by a destination edge feeds two destination rows;
            // it is summed once.
            if (r != summedRow) {
                sumRow(src.bits + std::size_t(r) * src.stride, xAxis, rowSums.data());
                summedRow = r;
            }
            const uint32_t weight = r == ySpan.first  ? ySpan.firstWeight
                                    : r == ySpan.last ? ySpan.lastWeight
                                                      : yAxis.innerWeight;
            for (std::size_t d = 0; d < columns; ++d) {
                acc[3 * d].add(rowSums[d].b, weight);
                acc[3 * d + 1].add(rowSums[d].g, weight);
                acc[3 * d + 2].add(rowSums[d].r, weight);
            }
        }
        uint32_t* out = dst.bits + std::size_t(yAxis.start + int64_t(e)) * std::size_t(dst.width) +
                        std::size_t(xAxis.start);
        for (std::size_t d = 0; d < columns; ++d) {
            const uint64_t den = xAxis.spans[d].total * ySpan.total;
            out[d] = acc[3 * d].roundDiv(den) | (acc[3 * d + 1].roundDiv(den) << 8) |
                     (acc[3 * d + 2].roundDiv(den) << 16);
        }
    }
    return true;
}

// Both axes enlarged or kept: every destination pixel is one source pixel.
// A destination row made from the same source row as the one above it is a
// copy of that row (the source is never the destination here).
void replicate(const View& src, const Axis& xAxis, const Axis& yAxis, const Slot& dst) {
    const std::size_t columns = xAxis.spans.size();
    const uint32_t* previous = nullptr;
    for (std::size_t e = 0; e < yAxis.spans.size(); ++e) {
        uint32_t* out = dst.bits + std::size_t(yAxis.start + int64_t(e)) * std::size_t(dst.width) +
                        std::size_t(xAxis.start);
        if (e > 0 && yAxis.spans[e].first == yAxis.spans[e - 1].first) {
            std::memcpy(out, previous, columns * sizeof(uint32_t));
        } else {
            const uint32_t* row = src.bits + std::size_t(yAxis.spans[e].first) * src.stride;
            for (std::size_t d = 0; d < columns; ++d) out[d] = row[xAxis.spans[d].first];
        }
        previous = out;
    }
}

// Destination tiles of at most this many pixels a side keep the span tables
// small, however large the rectangles.
constexpr int64_t kTile = 4096;

} // namespace

bool Stretch(const Slot& dst, int x, int y, int width, int height, const Slot& src, int xSrc,
             int ySrc, int wSrc, int hSrc) {
    // Destination pixels on the surface, relative to the rectangle.
    const int64_t dx0 = std::max<int64_t>(0, -int64_t(x));
    const int64_t dx1 = std::min<int64_t>(width, int64_t(dst.width) - x);
    const int64_t dy0 = std::max<int64_t>(0, -int64_t(y));
    const int64_t dy1 = std::min<int64_t>(height, int64_t(dst.height) - y);
    // Source pixels on the surface inside the source rectangle.
    const int64_t sx0 = std::max<int64_t>(0, xSrc);
    const int64_t sx1 = std::min<int64_t>(src.width, int64_t(xSrc) + wSrc);
    const int64_t sy0 = std::max<int64_t>(0, ySrc);
    const int64_t sy1 = std::min<int64_t>(src.height, int64_t(ySrc) + hSrc);
    if (dx0 >= dx1 || dy0 >= dy1 || sx0 >= sx1 || sy0 >= sy1) return true;

    View view{src.bits, std::size_t(src.width)};
    int64_t originX = 0, originY = 0;
    std::vector<uint32_t> aside;
    if (&dst == &src) {
        // Writing the destination must not change what is still to be read:
        // read from a copy of the source pixels that can take part.
        const auto w = std::size_t(sx1 - sx0), h = std::size_t(sy1 - sy0);
        try {
            aside.resize(w * h);
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (std::size_t j = 0; j < h; ++j)
            std::memcpy(aside.data() + j * w,
                        src.bits + (std::size_t(sy0) + j) * std::size_t(src.width) +
                            std::size_t(sx0),
                        w * sizeof(uint32_t));
        view = View{aside.data(), w};
        originX = sx0;
        originY = sy0;
    }

    const bool enlarged = width >= wSrc && height >= hSrc;
    Axis xAxis, yAxis;
    try {
        for (int64_t ty = dy0; ty < dy1; ty += kTile) {
            buildAxis(y, height, ySrc, hSrc, src.height, ty, std::min(ty + kTile, dy1), originY,
                      yAxis);
            if (yAxis.spans.empty()) continue;
            for (int64_t tx = dx0; tx < dx1; tx += kTile) {
                buildAxis(x, width, xSrc, wSrc, src.width, tx, std::min(tx + kTile, dx1), originX,
                          xAxis);
                if (xAxis.spans.empty()) continue;
                if (enlarged) {
                    replicate(view, xAxis, yAxis, dst);
                    continue;
                }
                // Totals are below 2^31 per axis; their product times 256
                // must fit the 64-bit accumulator and its rounding.
                const uint64_t worst = maxTotal(xAxis) * maxTotal(yAxis);
                const bool done = worst <= UINT64_MAX / 256
                                      ? reduce<Acc64>(view, xAxis, yAxis, dst)
                                      : reduce<Acc128>(view, xAxis, yAxis, dst);
                if (!done) return false;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace gdi

// On Windows gdi_win32.cpp calls Stretch on the DIB sections' bits.
#ifndef _WIN32
extern "C" BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc,
                           int ySrc, int wSrc, int hSrc, DWORD rop) {
    const gdi::Slot* to = gdi::findSlot(dst);
    const gdi::Slot* from = gdi::findSlot(src);
    if (to == nullptr || from == nullptr || rop != SRCCOPY) return 0;
    if (width < 0 || height < 0 || wSrc < 0 || hSrc < 0) return 0;
    if (width == 0 || height == 0 || wSrc == 0 || hSrc == 0) return 1;
    return gdi::Stretch(*to, x, y, width, height, *from, xSrc, ySrc, wSrc, hSrc) ? 1 : 0;
}
#endif
