#include "likeness/dithering.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "likeness/refined.h"

namespace likeness {

namespace {

float Clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

Linear Clamped(const Linear& c) {
    return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b)};
}

// How far beyond 0 to 1 a value carried by Floyd-Steinberg may go. Error
// pushed past the ends is kept (a dark pixel after a white one carries a
// negative value, and dropping it would lighten dark areas), but only so
// far: a colour that no palette colour reaches, such as the white margin
// with a palette without white, would otherwise pile up error without end.
constexpr float kHeadroom = 0.5f;

// The colour that, mixed in linear light with colour `nearest`, comes
// closest to `wanted`, and its share of that mix (0 to 1; 0 when no mix
// comes closer than `nearest` alone).
int Partner(const Linear& wanted, int nearest, const Colours& colours, float* share) {
    const Linear& c = colours.linear[size_t(nearest)];
    const float wr = wanted.r - c.r, wg = wanted.g - c.g, wb = wanted.b - c.b;
    float bestResidual = wr * wr + wg * wg + wb * wb;
    int partner = nearest;
    *share = 0;
    for (int k = 0; k < colours.count; ++k) {
        const Linear& o = colours.linear[size_t(k)];
        const float dr = o.r - c.r, dg = o.g - c.g, db = o.b - c.b;
        const float length = dr * dr + dg * dg + db * db;
        if (k == nearest || length == 0) continue;
        const float t = std::min(1.0f, (wr * dr + wg * dg + wb * db) / length);
        if (t <= 0) continue;
        const float rr = wr - t * dr, rg = wg - t * dg, rb = wb - t * db;
        const float residual = rr * rr + rg * rg + rb * rb;
        if (residual < bestResidual) {
            bestResidual = residual;
            partner = k;
            *share = t;
        }
    }
    return partner;
}

double Ciede2000Of(const Linear& first, const Linear& second) {
    return Ciede2000(CieLab(first), CieLab(second));
}

double OkLabOf(const Linear& first, const Linear& second) {
    return Distance(OkLab(first), OkLab(second));
}

} // namespace

// The margins keep `margin`, and no error goes into them: the covered
// cells are dithered as a picture of their own.
void FloydSteinberg(const FittedPicture& picture, const Matcher& matcher, const Colours& colours,
                    float diffusion, int margin, Choices& chosen) {
    LinearPicture work = picture;
    const Covered& covered = picture.covered;
    auto spread = [&](int x, int y, const Linear& error, float weight) {
        if (!covered.Has(x, y)) return;
        Linear& c = work[size_t(kSide * y + x)];
        c.r += error.r * weight;
        c.g += error.g * weight;
        c.b += error.b * weight;
    };
    for (int y = 0; y < kSide; ++y) {
        const int step = y % 2 == 0 ? 1 : -1;
        for (int i = 0; i < kSide; ++i) {
            const int x = step > 0 ? i : kSide - 1 - i;
            if (!covered.Has(x, y)) {
                chosen[size_t(kSide * y + x)] = margin;
                continue;
            }
            // The colour is chosen for the value inside the gamut; the
            // error is taken from the value as carried, within the headroom.
            const Linear carried = work[size_t(kSide * y + x)];
            double distance;
            const int slot = matcher.Nearest(Clamped(carried), &distance);
            chosen[size_t(kSide * y + x)] = slot;
            const Linear wanted{std::clamp(carried.r, -kHeadroom, 1 + kHeadroom),
                                std::clamp(carried.g, -kHeadroom, 1 + kHeadroom),
                                std::clamp(carried.b, -kHeadroom, 1 + kHeadroom)};
            const Linear& got = colours.linear[size_t(slot)];
            const Linear error{diffusion * (wanted.r - got.r), diffusion * (wanted.g - got.g),
                               diffusion * (wanted.b - got.b)};
            spread(x + step, y, error, 7.0f / 16);
            spread(x - step, y + 1, error, 3.0f / 16);
            spread(x, y + 1, error, 5.0f / 16);
            spread(x + step, y + 1, error, 1.0f / 16);
        }
    }
}

void Ordered(const PictureForms& forms, const Matcher& matcher, const Colours& colours, int margin,
             Choices& chosen) {
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            if (!forms.covered.Has(x, y)) {
                chosen[size_t(kSide * y + x)] = margin;
                continue;
            }
            const Linear& wanted = forms.picture[size_t(kSide * y + x)];
            double distance;
            const int nearest = matcher.Nearest(forms.pixels[size_t(kSide * y + x)], &distance);
            float share;
            const int partner = Partner(wanted, nearest, colours, &share);
            const float threshold = (kBayer[y % 4][x % 4] + 0.5f) / 16;
            chosen[size_t(kSide * y + x)] = share > threshold ? partner : nearest;
        }
}

// The refining pass on a rendering of the refined dithering: each cell's
// distance to every colour, then likeness/refined.h.
void Refined(const PictureForms& forms, const Matcher& matcher, const Colours& colours,
             Metric metric, Choices& chosen) {
    std::array<std::array<float, kColours>, kCells> plain;
    RefinedPalette palette{colours.count, colours.linear, &plain};
    const Covered& covered = forms.covered;
    for (int i = 0; i < kCells; ++i) {
        if (!covered.Has(i % kSide, i / kSide)) continue; // a margin, left as it is
        std::array<float, kColours>& row = plain[size_t(i)];
        const ColourForms& pixel = forms.pixels[size_t(i)];
        auto exact = [&](int k) {
            return float(
                matcher.Between(pixel, ColourForms{colours.lab[size_t(k)], colours.ok[size_t(k)]}));
        };
        if (metric != Metric::Ciede2000) {
            for (int k = 0; k < colours.count; ++k) row[size_t(k)] = exact(k);
            continue;
        }
        // By CIEDE2000 only the colours that may be among the nearest are
        // worked out, in the order of their lower bounds.
        row.fill(std::numeric_limits<float>::max());
        std::array<double, kColours> bound;
        std::array<int, kColours> order;
        for (int k = 0; k < colours.count; ++k) {
            const double b = Ciede2000SquaredLowerBound(pixel.lab, colours.lab[size_t(k)]);
            // A bound that is no number bounds nothing.
            bound[size_t(k)] = std::isnan(b) ? 0 : b;
            order[size_t(k)] = k;
        }
        std::sort(order.begin(), order.begin() + colours.count,
                  [&](int a, int b) { return bound[size_t(a)] < bound[size_t(b)]; });
        std::array<float, kRefinedTried> nearest;
        nearest.fill(std::numeric_limits<float>::max());
        for (int n = 0; n < colours.count; ++n) {
            const int k = order[size_t(n)];
            const double last = nearest.back();
            if (bound[size_t(k)] > last * last * (1 + 1e-6)) break;
            row[size_t(k)] = exact(k);
            if (row[size_t(k)] < nearest.back()) {
                nearest.back() = row[size_t(k)];
                std::sort(nearest.begin(), nearest.end());
            }
        }
        if (row[size_t(chosen[size_t(i)])] == std::numeric_limits<float>::max())
            row[size_t(chosen[size_t(i)])] = exact(chosen[size_t(i)]);
    }
    Refine(forms.picture, palette, metric == Metric::Ciede2000 ? Ciede2000Of : OkLabOf,
           RefinedArea{covered.left, covered.top, covered.right, covered.bottom}, chosen);
}

} // namespace likeness
