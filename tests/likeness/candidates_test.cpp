// The bins of candidate colours against the whole search: for colours all
// over the gamut, on and either side of the bins' edges, greys, the blues of
// the rotation term and near-ties between two colours of a palette, each
// palette's nearest colour (the lowest of equal ones) is one of the bin's
// candidates, and the bin's bound is no more than its difference.
#include "likeness/candidates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "palettes/palettes.h"

namespace {

using likeness::Lab;
using likeness::LabC;

constexpr double kPi = 3.14159265358979323846;

LabC PaletteColour(int palette, int slot) {
    return likeness::WithChroma(
        likeness::CieLab(likeness::LinearOfColorref(palettes::PaletteColour(palette, slot))));
}

std::vector<LabC> SweptColours() {
    std::vector<LabC> colours;
    auto add = [&](const Lab& lab) { colours.push_back(likeness::WithChroma(lab)); };
    // The sRGB cube.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 17)
                colours.push_back(likeness::WithChroma(
                    likeness::CieLab(likeness::LinearOfBytes(uint8_t(r), uint8_t(g), uint8_t(b)))));
    // On the bins' edges (every 2 units) and a step either side.
    auto around = [](double v) {
        return std::vector<double>{std::nextafter(v, -1e9), v, std::nextafter(v, 1e9)};
    };
    for (double L : {2.0, 36.0, 64.0, 100.0})
        for (double a : {-40.0, -2.0, 0.0, 2.0, 24.0})
            for (double b : {-56.0, -2.0, 0.0, 2.0, 40.0})
                for (double l : around(L))
                    for (double x : around(a))
                        for (double y : around(b)) add({l, x, y});
    // Greys, exactly and nearly.
    for (double L = 0; L <= 100; L += 0.5)
        for (double tint : {0.0, 1e-9, -0.3, 1.5}) add({L, tint, -tint});
    // Blues round 275 degrees, from faint to full.
    for (double hue = 250; hue <= 300; hue += 2.5)
        for (double chroma : {0.5, 3.0, 12.0, 30.0, 60.0})
            for (double L : {15.0, 40.0, 65.0})
                add({L, chroma * std::cos(hue * kPi / 180), chroma * std::sin(hue * kPi / 180)});
    // Each palette's colours, and halfway between two of them: as near a
    // tie as the colours come.
    for (int p = 1; p <= palettes::kPaletteCount; ++p)
        for (int j = 1; j <= palettes::kColourCount; ++j) {
            const LabC c = PaletteColour(p, j);
            colours.push_back(c);
            for (int k = j + 1; k <= palettes::kColourCount; k += 3) {
                const LabC d = PaletteColour(p, k);
                add({(c.L + d.L) / 2, (c.a + d.a) / 2, (c.b + d.b) / 2});
            }
        }
    return colours;
}

TEST(CandidateBins, HoldEveryNearestColourAndBoundItsDifference) {
    LabC palettes[palettes::kPaletteCount][palettes::kColourCount];
    for (int p = 0; p < palettes::kPaletteCount; ++p)
        for (int k = 0; k < palettes::kColourCount; ++k)
            palettes[p][k] = PaletteColour(p + 1, k + 1);
    for (const LabC& colour : SweptColours()) {
        const likeness::CandidateBin* bin = likeness::CandidatesOf(colour);
        ASSERT_NE(bin, nullptr) << colour.L << " " << colour.a << " " << colour.b;
        for (int p = 0; p < palettes::kPaletteCount; ++p) {
            int nearest = 0;
            double distance = INFINITY;
            for (int k = 0; k < palettes::kColourCount; ++k) {
                const double d = likeness::Ciede2000(colour, palettes[p][k]);
                if (d < distance) nearest = k, distance = d;
            }
            ASSERT_TRUE(bin->Candidates(p) & (1u << nearest))
                << "palette " << p + 1 << " colour " << nearest + 1 << " at " << colour.L << " "
                << colour.a << " " << colour.b;
            ASSERT_LE(bin->NearestAtLeast(p), distance) << p + 1;
        }
    }
}

TEST(CandidateBins, ThereAreNoneOutsideTheTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Lab& lab : {Lab{102.5, 0, 0}, Lab{-0.5, 0, 0}, Lab{50, 128, 0}, Lab{50, 0, -128.5},
                           Lab{nan, 0, 0}, Lab{50, nan, nan}})
        EXPECT_EQ(likeness::CandidatesOf(likeness::WithChroma(lab)), nullptr)
            << lab.L << " " << lab.a << " " << lab.b;
    EXPECT_NE(likeness::CandidatesOf(likeness::WithChroma(Lab{101.9, -128, 127.9})), nullptr);
}

} // namespace
