// The colour science of the perceptual matching against published data: CIEDE2000 on the
// test pairs of Sharma, Wu and Dalal (2005), CIELAB and OKLab of the sRGB
// primaries, and the sRGB curve.
#include "likeness/colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using likeness::Lab;

// CIEDE2000 as its defining paper writes it, with hue angles in degrees:
// an independent second form to hold the angle-free one to.
double Ciede2000ByAngles(const Lab& x, const Lab& y) {
    const double pi = std::acos(-1.0), deg = pi / 180;
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double cm7 = std::pow((c1 + c2) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
    const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
    auto hue = [&](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = std::atan2(b, a) / deg;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(x.b, a1), h2 = hue(y.b, a2);
    double dh = 0;
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dL = y.L - x.L, dC = cp2 - cp1;
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(dh / 2 * deg);
    const double lm = (x.L + y.L) / 2, cpm = (cp1 + cp2) / 2;
    double hm = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::fabs(h1 - h2) <= 180)
            hm = (h1 + h2) / 2;
        else
            hm = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos((hm - 30) * deg) + 0.24 * std::cos(2 * hm * deg) +
                     0.32 * std::cos((3 * hm + 6) * deg) - 0.20 * std::cos((4 * hm - 63) * deg);
    const double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
    const double cpm7 = std::pow(cpm, 7);
    const double rC = 2 * std::sqrt(cpm7 / (cpm7 + std::pow(25.0, 7)));
    const double sL = 1 + 0.015 * (lm - 50) * (lm - 50) / std::sqrt(20 + (lm - 50) * (lm - 50));
    const double sC = 1 + 0.045 * cpm, sH = 1 + 0.015 * cpm * t;
    const double rT = -std::sin(2 * dTheta * deg) * rC;
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

struct Pair {
    Lab first, second;
    double difference;
};

// Sharma, Wu and Dalal, "The CIEDE2000 color-difference formula:
// implementation notes, supplementary test data, and mathematical
// observations", Table 1.
const Pair kSharmaPairs[] = {
    {{50.0000, 2.6772, -79.7751}, {50.0000, 0.0000, -82.7485}, 2.0425},
    {{50.0000, 3.1571, -77.2803}, {50.0000, 0.0000, -82.7485}, 2.8615},
    {{50.0000, 2.8361, -74.0200}, {50.0000, 0.0000, -82.7485}, 3.4412},
    {{50.0000, -1.3802, -84.2814}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -1.1848, -84.8006}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, -0.9009, -85.5211}, {50.0000, 0.0000, -82.7485}, 1.0000},
    {{50.0000, 0.0000, 0.0000}, {50.0000, -1.0000, 2.0000}, 2.3669},
    {{50.0000, -1.0000, 2.0000}, {50.0000, 0.0000, 0.0000}, 2.3669},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0009}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0010}, 7.1792},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0011}, 7.2195},
    {{50.0000, 2.4900, -0.0010}, {50.0000, -2.4900, 0.0012}, 7.2195},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0009, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0010, -2.4900}, 4.8045},
    {{50.0000, -0.0010, 2.4900}, {50.0000, 0.0011, -2.4900}, 4.7461},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 0.0000, -2.5000}, 4.3065},
    {{50.0000, 2.5000, 0.0000}, {73.0000, 25.0000, -18.0000}, 27.1492},
    {{50.0000, 2.5000, 0.0000}, {61.0000, -5.0000, 29.0000}, 22.8977},
    {{50.0000, 2.5000, 0.0000}, {56.0000, -27.0000, -3.0000}, 31.9030},
    {{50.0000, 2.5000, 0.0000}, {58.0000, 24.0000, 15.0000}, 19.4535},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.1736, 0.5854}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2972, 0.0000}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 1.8634, 0.5757}, 1.0000},
    {{50.0000, 2.5000, 0.0000}, {50.0000, 3.2592, 0.3350}, 1.0000},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
    {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
    {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
    {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
    {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
};

class SharmaPair : public testing::TestWithParam<Pair> {};

TEST_P(SharmaPair, BothFormsGiveThePublishedDifference) {
    const Pair& p = GetParam();
    // The table gives four decimals.
    EXPECT_NEAR(likeness::Ciede2000(p.first, p.second), p.difference, 0.5e-4);
    EXPECT_NEAR(likeness::Ciede2000(p.second, p.first), p.difference, 0.5e-4);
    EXPECT_NEAR(Ciede2000ByAngles(p.first, p.second), p.difference, 0.5e-4);
}

INSTANTIATE_TEST_SUITE_P(Table1, SharmaPair, testing::ValuesIn(kSharmaPairs));

// Random pairs, with the cases where the angle rules branch made common:
// greys, one colour grey, hues near opposite, the blues of the rotation term.
// The rotation term is worked out in single precision: agreement to a
// relative 1e-6.
TEST(Ciede2000, AgreesWithTheAngleFormAndItsLowerBoundHolds) {
    std::mt19937 random(2005);
    std::uniform_real_distribution<double> lightness(0, 100), axis(-128, 128), unit(0, 1);
    for (int i = 0; i < 200000; ++i) {
        Lab x{lightness(random), axis(random), axis(random)};
        Lab y{lightness(random), axis(random), axis(random)};
        const double kind = unit(random);
        if (kind < 0.05)
            x.a = x.b = 0;
        else if (kind < 0.10)
            x.a = x.b = y.a = y.b = 0;
        else if (kind < 0.20)
            y.a = -x.a * (1 + 1e-4 * axis(random)), y.b = -x.b;
        else if (kind < 0.30)
            x.a = 0, y.a = 0;
        else if (kind < 0.40)
            x.L = y.L, y.a = x.a + unit(random), y.b = x.b + unit(random);
        const double expected = Ciede2000ByAngles(x, y);
        const double got = likeness::Ciede2000(x, y);
        ASSERT_NEAR(got, expected, 1e-6 * (1 + expected))
            << i << " " << x.L << " " << x.a << " " << x.b << " " << y.L << " " << y.a << " "
            << y.b;
        ASSERT_LE(
            likeness::Ciede2000SquaredLowerBound(likeness::WithChroma(x), likeness::WithChroma(y)),
            got * got * (1 + 1e-6) + 1e-12)
            << i;
    }
}

TEST(Ciede2000, ExactlyOppositeHuesFollowTheMeanHueRule) {
    // 180 degrees apart: the mean is the lower hue plus 90, which for these
    // is 270, inside the rotation term's blues, or 90, outside it.
    const Lab cases[][2] = {
        {{50, 2.49, -0.001}, {50, -2.49, 0.001}},
        {{50, -2.49, 0.001}, {50, 2.49, -0.001}},
        {{50, 0, 3}, {50, 0, -3}},
        {{40, -3, 0}, {60, 3, 0}},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(likeness::Ciede2000(c[0], c[1]), Ciede2000ByAngles(c[0], c[1]), 1e-6);
}

// Boxes of the kinds whose bounds are hard to get right: around grey or
// touching it, on an axis, in the blues of the rotation term, and far from
// or close to the colour, which may be grey, opposite in hue, or inside.
struct BoxCase {
    const char* name;
    likeness::LabBox box;
    friend void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }
};

const BoxCase kBoxCases[] = {
    {"holds_grey", {48, 50, -2, 0, 0, 2}},       {"around_grey", {60, 62, -1, 1, -1, 1}},
    {"next_to_grey", {30, 32, 0, 2, 2, 4}},      {"on_the_a_axis", {70, 72, 10, 12, -1, 1}},
    {"blue", {30, 32, 10, 12, -60, -58}},        {"violet_large", {20, 28, 40, 48, -64, -56}},
    {"saturated_red", {52, 54, 78, 80, 66, 68}}, {"dark_green_large", {8, 16, -32, -24, 16, 24}},
    {"white_corner", {100, 102, -2, 0, -2, 0}},  {"thin", {50, 50.001, 20, 20.001, 20, 20.001}},
};

class Ciede2000FromBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(Ciede2000FromBoxTest, BoundsTheDifferenceFromEveryColourOfTheBox) {
    const likeness::LabBox& box = GetParam().box;
    const likeness::Ciede2000FromBox from(box);
    std::mt19937 random(2000);
    std::uniform_real_distribution<double> unit(0, 1), lightness(0, 100), axis(-110, 110);
    const Lab middle{(box.L0 + box.L1) / 2, (box.a0 + box.a1) / 2, (box.b0 + box.b1) / 2};
    for (int i = 0; i < 3000; ++i) {
        Lab colour{lightness(random), axis(random), axis(random)};
        const double kind = unit(random);
        if (kind < 0.1)
            colour.a = colour.b = 0;
        else if (kind < 0.3) // opposite in hue, at much the same chroma
            colour.a = -middle.a * (0.8 + 0.4 * unit(random)),
            colour.b = -middle.b * (0.8 + 0.4 * unit(random));
        else if (kind < 0.4) // nearby, or inside
            colour = {middle.L + 4 * unit(random) - 2, middle.a + 4 * unit(random) - 2,
                      middle.b + 4 * unit(random) - 2};
        const likeness::Ciede2000Bounds bounds = from.To(likeness::WithChroma(colour));
        ASSERT_LE(bounds.low, bounds.high);
        for (int j = 0; j < 24; ++j) {
            // The corners, then anywhere.
            const Lab x = j < 8 ? Lab{j & 1 ? box.L1 : box.L0, j & 2 ? box.a1 : box.a0,
                                      j & 4 ? box.b1 : box.b0}
                                : Lab{box.L0 + (box.L1 - box.L0) * unit(random),
                                      box.a0 + (box.a1 - box.a0) * unit(random),
                                      box.b0 + (box.b1 - box.b0) * unit(random)};
            const double d = likeness::Ciede2000(x, colour);
            ASSERT_GE(d, bounds.low - 1e-6 * (1 + d)) << i << " " << j;
            ASSERT_LE(d, bounds.high + 1e-6 * (1 + d)) << i << " " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Ciede2000FromBoxTest, testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ciede2000FromBox, ClosesInOnTheDifferenceAsTheBoxShrinks) {
    const Lab colours[] = {{40, 30, -50}, {70, -20, 10}, {55, 0, 0}};
    for (const Lab& colour : colours)
        for (double side : {1.0, 0.01}) {
            const likeness::LabBox box{50, 50 + side, 20, 20 + side, 40, 40 + side};
            const likeness::Ciede2000Bounds bounds =
                likeness::Ciede2000FromBox(box).To(likeness::WithChroma(colour));
            const double d = likeness::Ciede2000(Lab{50, 20, 40}, colour);
            // Within a few times the side of the box, which moves the
            // difference by about that much.
            EXPECT_GT(bounds.low, d - 3 * side) << side;
            EXPECT_LT(bounds.high, d + 3 * side) << side;
        }
}

struct KnownColour {
    const char* name;
    uint8_t r, g, b;
    Lab lab;   // CIELAB, D65
    Lab okLab; // L 0 to 1; NAN where not checked
};

// Published CIELAB values of the sRGB primaries and secondaries (their last
// digit depends on how the D65 white is rounded) and OKLab's own values.
const KnownColour kKnownColours[] = {
    {"white", 255, 255, 255, {100, 0, 0}, {1, 0, 0}},
    {"black", 0, 0, 0, {0, 0, 0}, {0, 0, 0}},
    {"red", 255, 0, 0, {53.2408, 80.0925, 67.2032}, {0.62796, 0.22486, 0.12585}},
    {"green", 0, 255, 0, {87.7347, -86.1827, 83.1793}, {0.86644, -0.23389, 0.17950}},
    {"blue", 0, 0, 255, {32.2970, 79.1875, -107.8602}, {0.45201, -0.03246, -0.31153}},
    {"yellow", 255, 255, 0, {97.1393, -21.5537, 94.4780}, {NAN, NAN, NAN}},
    {"cyan", 0, 255, 255, {91.1132, -48.0875, -14.1312}, {NAN, NAN, NAN}},
    {"magenta", 255, 0, 255, {60.3242, 98.2343, -60.8249}, {NAN, NAN, NAN}},
};

class KnownColourTest : public testing::TestWithParam<KnownColour> {};

TEST_P(KnownColourTest, HasItsPublishedLabAndOkLab) {
    const KnownColour& k = GetParam();
    const likeness::Linear linear = likeness::LinearOfBytes(k.r, k.g, k.b);
    const Lab lab = likeness::CieLab(linear);
    EXPECT_NEAR(lab.L, k.lab.L, 0.01);
    EXPECT_NEAR(lab.a, k.lab.a, 0.03);
    EXPECT_NEAR(lab.b, k.lab.b, 0.03);
    if (!std::isnan(k.okLab.L)) {
        const Lab ok = likeness::OkLab(linear);
        EXPECT_NEAR(ok.L, k.okLab.L, 1e-4);
        EXPECT_NEAR(ok.a, k.okLab.a, 1e-4);
        EXPECT_NEAR(ok.b, k.okLab.b, 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(Srgb, KnownColourTest, testing::ValuesIn(kKnownColours),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SrgbCurve, EveryByteComesBackAndTheCurveIsContinuous) {
    for (int v = 0; v < 256; ++v) {
        const float linear = likeness::ByteToLinear(uint8_t(v));
        EXPECT_EQ(likeness::LinearToByte(linear), v);
        EXPECT_NEAR(likeness::LinearToSrgb(likeness::SrgbToLinear(v / 255.0)), v / 255.0, 1e-12);
    }
    // The two pieces meet where the straight part ends.
    EXPECT_NEAR(likeness::SrgbToLinear(0.04045), likeness::SrgbToLinear(0.04045 + 1e-9), 1e-8);
    EXPECT_NEAR(likeness::ByteToLinear(128), 0.2158605, 1e-6);
    // The conversions' cube root, over the range they use.
    for (double t = 0.009; t < 2; t *= 1.01) {
        const likeness::Linear grey{float(t), float(t), float(t)};
        EXPECT_NEAR(likeness::CieLab(grey).L, 116 * std::cbrt(double(float(t))) - 16, 1e-9) << t;
    }
    // Out of range values are clamped.
    EXPECT_EQ(likeness::LinearToByte(-0.5f), 0);
    EXPECT_EQ(likeness::LinearToByte(1.5f), 255);
}

} // namespace
