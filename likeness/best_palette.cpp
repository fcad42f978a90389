#include "likeness/perceptual.h"

#include <algorithm>
#include <cmath>

#include "likeness/candidates.h"
#include "likeness/matching.h"

namespace likeness {

int16_t BestPalette(const std::array<double, palettes::kPaletteCount>& totals) {
    int16_t best = 1;
    for (int16_t p = 2; p <= palettes::kPaletteCount; ++p)
        if (totals[size_t(p - 1)] < totals[size_t(best - 1)]) best = p;
    return best;
}

namespace {

// Sums of distances to the nearest colours are sums of non-negative
// numbers, which rounding can make smaller than the exact sum only by a
// relative 1024 * 2^-53 or so: a palette whose bound, so shrunk, still
// passes the best total cannot come to that total.
bool Passes(double bound, double best) {
    return bound * (1 - 1e-12) > best;
}

// The undithered best palette: Render's totals, each pixel's nearest colour
// found among its bin's candidates, which gives the same colour and the same
// distance as the whole search.
BestRendering RenderBestPlain(const FittedPicture& picture) {
    std::array<LabC, kCells> pixels;
    std::array<const CandidateBin*, kCells> bins;
    std::array<bool, kCells> counted;
    std::array<double, palettes::kPaletteCount> bounds{};
    for (int i = 0; i < kCells; ++i) {
        counted[size_t(i)] = picture.covered.Has(i % kSide, i / kSide);
        bins[size_t(i)] = nullptr;
        if (!counted[size_t(i)]) continue;
        pixels[size_t(i)] = WithChroma(CieLab(picture[size_t(i)]));
        bins[size_t(i)] = CandidatesOf(pixels[size_t(i)]);
        if (const CandidateBin* bin = bins[size_t(i)])
            for (int p = 0; p < palettes::kPaletteCount; ++p)
                bounds[size_t(p)] += bin->NearestAtLeast(p);
    }
    std::array<int, palettes::kPaletteCount> order;
    for (int p = 0; p < palettes::kPaletteCount; ++p) order[size_t(p)] = p;
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return bounds[size_t(x)] < bounds[size_t(y)]; });

    int best = -1;
    double bestTotal = 0;
    Choices bestChosen{}, chosen;
    std::array<double, kCells + 1> rest; // the bound of pixels i and on
    for (const int p : order) {
        if (best >= 0 && Passes(bounds[size_t(p)], bestTotal)) continue;
        rest[kCells] = 0;
        for (int i = kCells - 1; i >= 0; --i)
            rest[size_t(i)] =
                rest[size_t(i + 1)] + (bins[size_t(i)] ? bins[size_t(i)]->NearestAtLeast(p) : 0);
        const Matcher matcher(ColoursOf(int16_t(p + 1)), Metric::Ciede2000);
        double total = 0;
        bool lost = false;
        for (int i = 0; i < kCells && !lost; ++i) {
            if (!counted[size_t(i)]) continue;
            double distance;
            const CandidateBin* bin = bins[size_t(i)];
            chosen[size_t(i)] =
                bin ? matcher.NearestCiede2000Of(bin->Candidates(p), pixels[size_t(i)], &distance)
                    : matcher.NearestCiede2000(pixels[size_t(i)], &distance);
            total += distance;
            lost = best >= 0 && Passes(total + rest[size_t(i + 1)], bestTotal);
        }
        if (lost) continue;
        // Of equal totals the lower palette number wins.
        if (best < 0 || total < bestTotal || (total == bestTotal && p < best)) {
            best = p;
            bestTotal = total;
            bestChosen = chosen;
        }
    }
    if (!picture.covered.All()) {
        const int margin = MarginSlot(Matcher(ColoursOf(int16_t(best + 1)), Metric::Ciede2000));
        for (int i = 0; i < kCells; ++i)
            if (!counted[size_t(i)]) bestChosen[size_t(i)] = margin;
    }
    return {int16_t(best + 1), {CodesOf(bestChosen), bestTotal}};
}

} // namespace

BestRendering RenderBestPalette(const FittedPicture& picture, Dither dither) {
    // A colour that is not a number has no bin, and its totals no order.
    const bool finite = std::all_of(picture.begin(), picture.end(), [](const Linear& c) {
        return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b);
    });
    if (dither == Dither::None && finite) return RenderBestPlain(picture);
    if (dither == Dither::Refined) {
        // The palette by the diffusion alone; only its rendering is refined.
        std::array<double, palettes::kPaletteCount> totals;
        for (int p = 0; p < palettes::kPaletteCount; ++p)
            totals[size_t(p)] =
                Render(picture, ColoursOf(int16_t(p + 1)), dither, Metric::Ciede2000, false).total;
        const int16_t best = BestPalette(totals);
        return {best, RenderPerceptual(picture, best, dither)};
    }
    Renderings renderings = RenderPalettes(picture, dither);
    std::array<double, palettes::kPaletteCount> totals;
    for (int p = 0; p < palettes::kPaletteCount; ++p)
        totals[size_t(p)] = renderings[size_t(p)].total;
    const int16_t best = BestPalette(totals);
    return {best, std::move(renderings[size_t(best - 1)])};
}

} // namespace likeness
