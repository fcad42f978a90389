#include "likeness/candidates.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>

#include "palettes/palettes.h"

namespace likeness {

namespace {

constexpr int kPalettes = palettes::kPaletteCount;
constexpr int kColours = palettes::kColourCount;

// Bins 2 units a side: a colour's bin and the bin's edges are then exact in
// floating point. L runs a little past 100, which averaging may give.
constexpr double kSide = 2;
constexpr int kLBins = 51, kABins = 128, kBBins = 128;
constexpr int kAOffset = kABins / 2, kBOffset = kBBins / 2;

// Ciede2000 is within a relative 1e-6 of the formula that the bounds bound
// (and within 1e-6 of it near 0); ten times that is kept in hand.
constexpr double kMargin = 1e-5;

// v as a float no greater than v.
float FloatBelow(double v) {
    float f = float(v);
    if (double(f) > v) f = std::nextafter(f, 0.0f);
    return f;
}

// A lazily filled array of bins, shared by threads: a bin is made at its
// first use. Two threads may make the same bin at once; they make it alike,
// and the first one kept serves both.
template <typename Bin> class Bins {
  public:
    explicit Bins(size_t count) : m_count(count), m_bins(new Bin*[count]()) {}
    ~Bins() {
        for (size_t i = 0; i < m_count; ++i) delete m_bins[i];
    }
    Bins(const Bins&) = delete;
    Bins& operator=(const Bins&) = delete;

    // `make` gives a new bin.
    template <typename Make> const Bin& At(size_t index, const Make& make) {
        std::atomic_ref<Bin*> slot(m_bins[index]);
        if (Bin* bin = slot.load(std::memory_order_acquire)) return *bin;
        std::unique_ptr<Bin> made(make());
        Bin* expected = nullptr;
        if (slot.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
            return *made.release();
        return *expected;
    }

  private:
    size_t m_count;
    std::unique_ptr<Bin*[]> m_bins;
};

// The colours of a palette that can be the nearest somewhere in a box, by
// their lower bounds there, least first.
struct Ranking {
    int count = 0;
    std::array<uint8_t, kColours> colour{};
    std::array<float, kColours> low{};
};
using Rankings = std::array<Ranking, kPalettes>;

// Each bin is worked out from the bin 4 times its side that holds it: a
// colour that cannot be the nearest anywhere in the larger bin cannot be in
// the smaller, nor can one whose bound there passes a bound of the nearest
// here, so most colours are ruled out once for many small bins.
constexpr int kScale = 4;

// A colour whose lower bound passes this limit, made from a bound of the
// nearest colour's difference, is never the nearest.
double Limit(double nearestAtMost) {
    return nearestAtMost * (1 + kMargin) + kMargin;
}

using Colours = std::array<std::array<LabC, kColours>, kPalettes>;

// A bin of the table: its box, and the rankings of the bin 4 times its side
// that holds it, for working out its candidates.
class RankedBin : public CandidateBin {
  public:
    // The bound of the nearest colour's difference for each palette now;
    // the candidates when they are first asked for.
    RankedBin(const LabBox& box, const Rankings& large, const Colours& colours)
        : m_box(box), m_large(large), m_colours(colours) {
        const Ciede2000FromBox from(box);
        for (int p = 0; p < kPalettes; ++p) {
            const Ranking& ranking = large[size_t(p)];
            // Bounds here are no lower than the larger bin's, which come
            // least first.
            double lowest = INFINITY;
            for (int i = 0; i < ranking.count && ranking.low[size_t(i)] < lowest; ++i) {
                const LabC& colour = colours[size_t(p)][ranking.colour[size_t(i)]];
                lowest = std::min(lowest, from.To(colour).low);
            }
            m_nearest[size_t(p)] = FloatBelow(std::max(0.0, lowest * (1 - kMargin) - kMargin));
        }
    }

    uint16_t Worked(int palette) const {
        const Ciede2000FromBox from(m_box);
        const Ranking& ranking = m_large[size_t(palette)];
        std::array<double, kColours> lows;
        double nearestAtMost = INFINITY;
        int count = 0;
        for (; count < ranking.count && ranking.low[size_t(count)] <= Limit(nearestAtMost);
             ++count) {
            const int k = ranking.colour[size_t(count)];
            const Ciede2000Bounds bounds = from.To(m_colours[size_t(palette)][size_t(k)]);
            lows[size_t(count)] = bounds.low;
            nearestAtMost = std::min(nearestAtMost, bounds.high);
        }
        uint16_t candidates = 0;
        for (int i = 0; i < count; ++i)
            if (lows[size_t(i)] <= Limit(nearestAtMost))
                candidates |= uint16_t(1u << ranking.colour[size_t(i)]);
        return candidates;
    }

  private:
    LabBox m_box;
    const Rankings& m_large;
    const Colours& m_colours;
};

} // namespace

uint32_t CandidateBin::WorkedOut(int palette) const {
    const uint16_t candidates = static_cast<const RankedBin*>(this)->Worked(palette);
    std::atomic_ref<uint16_t>(m_candidates[size_t(palette)])
        .store(candidates, std::memory_order_relaxed);
    return candidates;
}

namespace {

// A bin 4 times the side of the small ones, and the small ones inside it,
// made as they are first used.
struct LargeBin {
    static constexpr int kSmall = kScale * kScale * kScale;
    explicit LargeBin(const Rankings& r) : rankings(r) {}
    const Rankings rankings;
    mutable Bins<RankedBin> small{kSmall};
};

class Table {
  public:
    Table() : m_large(LargeIndex(kLBins - 1, kABins - 1, kBBins - 1) + 1) {
        for (int p = 0; p < kPalettes; ++p)
            for (int k = 0; k < kColours; ++k)
                m_colours[size_t(p)][size_t(k)] =
                    WithChroma(CieLab(LinearOfColorref(palettes::PaletteColour(p + 1, k + 1))));
    }

    const CandidateBin* Of(const LabC& colour) {
        const double l = std::floor(colour.L / kSide), a = std::floor(colour.a / kSide) + kAOffset,
                     b = std::floor(colour.b / kSide) + kBOffset;
        if (!(l >= 0 && l < kLBins && a >= 0 && a < kABins && b >= 0 && b < kBBins)) return nullptr;
        const int il = int(l), ia = int(a), ib = int(b);
        const LargeBin& large = m_large.At(LargeIndex(il, ia, ib), [&] {
            return new LargeBin(Ranked(
                Box(il / kScale * kScale, ia / kScale * kScale, ib / kScale * kScale, kScale)));
        });
        const size_t inside =
            (size_t(il % kScale) * kScale + size_t(ia % kScale)) * kScale + size_t(ib % kScale);
        return &large.small.At(
            inside, [&] { return new RankedBin(Box(il, ia, ib, 1), large.rankings, m_colours); });
    }

  private:
    static size_t LargeIndex(int l, int a, int b) {
        constexpr int kA = kABins / kScale, kB = kBBins / kScale;
        return (size_t(l / kScale) * kA + size_t(a / kScale)) * kB + size_t(b / kScale);
    }

    // The box of `scale` bins a side from bin (l, a, b).
    static LabBox Box(int l, int a, int b, int scale) {
        return {kSide * l,
                kSide * (l + scale),
                kSide * (a - kAOffset),
                kSide * (a - kAOffset + scale),
                kSide * (b - kBOffset),
                kSide * (b - kBOffset + scale)};
    }

    Rankings Ranked(const LabBox& box) const {
        const Ciede2000FromBox from(box);
        Rankings rankings;
        for (int p = 0; p < kPalettes; ++p) {
            std::array<Ciede2000Bounds, kColours> bounds;
            double nearestAtMost = INFINITY;
            for (int k = 0; k < kColours; ++k) {
                bounds[size_t(k)] = from.To(m_colours[size_t(p)][size_t(k)]);
                nearestAtMost = std::min(nearestAtMost, bounds[size_t(k)].high);
            }
            Ranking& ranking = rankings[size_t(p)];
            for (int k = 0; k < kColours; ++k)
                if (bounds[size_t(k)].low <= Limit(nearestAtMost))
                    ranking.colour[size_t(ranking.count++)] = uint8_t(k);
            std::sort(ranking.colour.begin(), ranking.colour.begin() + ranking.count,
                      [&](uint8_t x, uint8_t y) { return bounds[x].low < bounds[y].low; });
            for (int i = 0; i < ranking.count; ++i)
                ranking.low[size_t(i)] = FloatBelow(bounds[ranking.colour[size_t(i)]].low);
        }
        return rankings;
    }

    Colours m_colours;
    Bins<LargeBin> m_large;
};

} // namespace

const CandidateBin* CandidatesOf(const LabC& colour) {
    static Table table;
    return table.Of(colour);
}

} // namespace likeness
