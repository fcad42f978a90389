#include "likeness/colour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace likeness {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;

// Linear sRGB to CIE XYZ, from the sRGB primaries and the D65 white
// (x 0.3127, y 0.3290). The white is the sum of each row, so that (1, 1, 1)
// has a = b = 0 exactly.
constexpr double kToXyz[3][3] = {
    {0.4123907993, 0.3575843394, 0.1804807884},
    {0.2126390059, 0.7151686788, 0.0721923154},
    {0.0193308187, 0.1191947798, 0.9505321522},
};
constexpr double kWhite[3] = {
    kToXyz[0][0] + kToXyz[0][1] + kToXyz[0][2],
    kToXyz[1][0] + kToXyz[1][1] + kToXyz[1][2],
    kToXyz[2][0] + kToXyz[2][1] + kToXyz[2][2],
};

// The cube root of t >= 0, to about 1e-13: a first guess from the
// exponent bits (a third of the exponent, as fdlibm does it) and two Halley
// steps. Several times faster than std::cbrt, which the conversions of every
// pixel spend most of their time in.
double CubeRoot(double t) {
    if (t <= 0) return 0;
    uint64_t bits;
    std::memcpy(&bits, &t, sizeof bits);
    bits = uint64_t(uint32_t(bits >> 32) / 3 + 0x2A9F7893u) << 32;
    double y;
    std::memcpy(&y, &bits, sizeof y);
    for (int i = 0; i < 2; ++i) {
        const double y3 = y * y * y;
        y *= (y3 + 2 * t) / (2 * y3 + t);
    }
    return y;
}

// atan(x) for 0 <= x <= 1, to 2e-8 (Abramowitz and Stegun 4.4.49).
double ArcTangentToOne(double x) {
    const double s = x * x;
    return x * (1 + s * (-0.3333314528 +
                         s * (0.1999355085 +
                              s * (-0.1420889944 +
                                   s * (0.1065626393 +
                                        s * (-0.0752896400 +
                                             s * (0.0429096138 +
                                                  s * (-0.0161657367 + s * 0.0028662257))))))));
}

// The angle of (x, y) in radians, -pi to pi, to 2e-8.
double RadiansOf(double x, double y) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double most = std::max(ax, ay);
    if (most == 0) return 0;
    double angle = ArcTangentToOne(std::min(ax, ay) / most);
    if (ay > ax) angle = kPi / 2 - angle;
    if (x < 0) angle = kPi - angle;
    return y < 0 ? -angle : angle;
}

// The same in degrees, -180 to 180, to 1e-6 degrees.
double AngleOf(double x, double y) {
    return RadiansOf(x, y) / kDegree;
}

double LabCurve(double t) {
    constexpr double kEpsilon = 216.0 / 24389.0; // (6/29)^3
    constexpr double kKappa = 24389.0 / 27.0;
    return t > kEpsilon ? CubeRoot(t) : (kKappa * t + 16) / 116;
}

double Power7(double v) {
    const double v2 = v * v;
    return v2 * v2 * v2 * v;
}

constexpr double k25Power7 = 6103515625.0; // 25^7

} // namespace

double SrgbToLinear(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double value) {
    return value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
}

float ByteToLinear(uint8_t value) {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = float(SrgbToLinear(i / 255.0));
        return t;
    }();
    return table[value];
}

uint8_t LinearToByte(float value) {
    const double v = value < 0 ? 0 : value > 1 ? 1 : value;
    return uint8_t(std::lround(LinearToSrgb(v) * 255));
}

Linear LinearOfBytes(uint8_t r, uint8_t g, uint8_t b) {
    return {ByteToLinear(r), ByteToLinear(g), ByteToLinear(b)};
}

Linear LinearOfColorref(uint32_t colour) {
    return LinearOfBytes(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

Lab CieLab(const Linear& c) {
    double f[3];
    for (int i = 0; i < 3; ++i)
        f[i] = LabCurve((kToXyz[i][0] * c.r + kToXyz[i][1] * c.g + kToXyz[i][2] * c.b) / kWhite[i]);
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

Lab OkLab(const Linear& c) {
    const double l = CubeRoot(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b);
    const double m = CubeRoot(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b);
    const double s = CubeRoot(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

LabC WithChroma(const Lab& c) {
    return {c.L, c.a, c.b, std::sqrt(c.a * c.a + c.b * c.b)};
}

// CIEDE2000 without hue angles where it can: the hue difference and the
// mean hue come from the two hue vectors (their cross and dot products,
// and their sum), which gives the same values as the published angle rules
// and leaves one arc tangent, for the rotation term.
double Ciede2000(const LabC& x, const LabC& y) {
    const double meanC7 = Power7((x.C + y.C) / 2);
    const double g = 0.5 * (1 - std::sqrt(meanC7 / (meanC7 + k25Power7)));
    const double a1 = (1 + g) * x.a, a2 = (1 + g) * y.a;
    const double c1 = std::sqrt(a1 * a1 + x.b * x.b);
    const double c2 = std::sqrt(a2 * a2 + y.b * y.b);

    const double dL = y.L - x.L;
    const double dC = c2 - c1;
    const double product = c1 * c2;

    // Mean hue as a unit vector (cos, sin); the difference term dH.
    double cosH = 1, sinH = 0, dH = 0;
    if (product == 0) {
        // The hue of the one coloured colour, or 0 when both are grey.
        if (c1 != 0) cosH = a1 / c1, sinH = x.b / c1;
        if (c2 != 0) cosH = a2 / c2, sinH = y.b / c2;
    } else {
        const double dot = a1 * a2 + x.b * y.b;
        const double cross = a1 * y.b - x.b * a2;
        // The two unit hue vectors.
        const double u1a = a1 / c1, u1b = x.b / c1, u2a = a2 / c2, u2b = y.b / c2;
        if (cross == 0 && dot < 0) {
            // Opposite hues, 180 degrees apart: the mean is the lower hue
            // plus 90 and the difference +180 when the first hue is the
            // lower one (below 180 degrees), else -180.
            const bool firstLower = x.b > 0 || (x.b == 0 && a1 > 0);
            const double side = firstLower ? 1 : -1;
            cosH = -side * u1b;
            sinH = side * u1a;
            dH = side * 2 * std::sqrt(product);
        } else {
            // The mean hue is along u1 + u2; for hues more than 90 degrees
            // apart that sum loses its precision, and the same direction
            // comes from u1 - u2 turned by 90 degrees towards u2.
            double sumA = u1a + u2a, sumB = u1b + u2b;
            if (dot < 0) {
                const double side = cross > 0 ? 1 : -1;
                sumA = -side * (u1b - u2b);
                sumB = side * (u1a - u2a);
            }
            const double sumLength = std::sqrt(sumA * sumA + sumB * sumB);
            cosH = sumA / sumLength;
            sinH = sumB / sumLength;
            // dH = 2 sqrt(c1 c2) sin(dh / 2); squared, 2 (c1 c2 - dot), and
            // c1 c2 - dot = cross^2 / (c1 c2 + dot) keeps its precision
            // for near hues.
            dH = dot > 0 ? cross * std::sqrt(2 / (product + dot))
                         : std::copysign(std::sqrt(2 * (product - dot)), cross);
        }
    }

    // T from the multiple angles of the mean hue.
    const double cos2 = cosH * cosH - sinH * sinH, sin2 = 2 * sinH * cosH;
    const double cos3 = cosH * cos2 - sinH * sin2, sin3 = sinH * cos2 + cosH * sin2;
    const double cos4 = cos2 * cos2 - sin2 * sin2, sin4 = 2 * sin2 * cos2;
    const double t = 1 - 0.17 * (cosH * std::cos(30 * kDegree) + sinH * std::sin(30 * kDegree)) +
                     0.24 * cos2 +
                     0.32 * (cos3 * std::cos(6 * kDegree) - sin3 * std::sin(6 * kDegree)) -
                     0.20 * (cos4 * std::cos(63 * kDegree) + sin4 * std::sin(63 * kDegree));

    const double meanL = (x.L + y.L) / 2 - 50;
    const double sL = 1 + 0.015 * meanL * meanL / std::sqrt(20 + meanL * meanL);
    const double meanCp = (c1 + c2) / 2;
    const double sC = 1 + 0.045 * meanCp;
    const double sH = 1 + 0.015 * meanCp * t;

    // The rotation term, in the blues: the offset of the mean hue from 275
    // degrees. The mean hue runs from 0 to 360, so an offset beyond 85 is
    // one of -275 to -180, and the term is below 1e-12 beyond 140 degrees
    // either way; it is left out there. It is a small correction, so its
    // exponential and sine are worked out in single precision, which costs
    // the whole difference a relative 1e-7 at most.
    double rT = 0;
    const double cos275 = std::cos(275 * kDegree), sin275 = std::sin(275 * kDegree);
    const double offsetCos = cosH * cos275 + sinH * sin275;
    if (offsetCos > std::cos(140 * kDegree)) {
        const double offset = AngleOf(offsetCos, sinH * cos275 - cosH * sin275);
        if (offset < 85) {
            const float u = float(offset / 25);
            const float dTheta = 30 * std::exp(-u * u);
            const double meanCp7 = Power7(meanCp);
            rT = -2 * std::sqrt(meanCp7 / (meanCp7 + k25Power7)) *
                 double(std::sin(2 * dTheta * float(kDegree)));
        }
    }

    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

double Ciede2000(const Lab& first, const Lab& second) {
    return Ciede2000(WithChroma(first), WithChroma(second));
}

namespace {

// Whether the hue of c lies within 90 degrees of the direction (x, y),
// whatever G (0 to 0.5) widens a by. A grey has no hue and takes the
// other colour's, so it lies in every direction.
bool HueWithin(const LabC& c, double x, double y) {
    return c.C == 0 || (x * c.a + y * c.b > 0 && x * 1.5 * c.a + y * c.b > 0);
}

// The rotation term's factor, |RT| / 2, at most, from where the two hues
// lie. Both within 90 degrees of 95 degrees: so is their mean, at least 90
// degrees from the blues at 275, where the term is below 5e-6. Both within
// 90 degrees of 55 or of 135: the mean is at least 50 degrees from 275, and
// |RT| is at most 2 sin(2 * 30 exp(-4) degrees). Else at most 2 sin(60).
double RotationAtMost(const LabC& x, const LabC& y) {
    const double c95 = std::cos(95 * kDegree), s95 = std::sin(95 * kDegree);
    const double c55 = std::cos(55 * kDegree), s55 = std::sin(55 * kDegree);
    const double c135 = std::cos(135 * kDegree), s135 = std::sin(135 * kDegree);
    if (HueWithin(x, c95, s95) && HueWithin(y, c95, s95)) return 2.5e-6;
    if ((HueWithin(x, c55, s55) && HueWithin(y, c55, s55)) ||
        (HueWithin(x, c135, s135) && HueWithin(y, c135, s135)))
        return 0.0192;
    return 0.8660254037844387;
}

} // namespace

// With x, c and h the weighted lightness, chroma and hue terms, the square
// is x^2 + c^2 + h^2 + RT c h, and |RT c h| <= |RT| / 2 (c^2 + h^2). The
// chroma and hue terms add up to at least the squared a, b distance (G only
// widens a) over the larger weight, 1 + 0.045 C' (C' at most 1 + G times
// the plain chroma, G falling with it); the lightness weight is at most
// 1 + 0.015 |mean L - 50|.
double Ciede2000SquaredLowerBound(const LabC& x, const LabC& y) {
    const double dL = y.L - x.L, da = y.a - x.a, db = y.b - x.b;
    const double sL = 1 + 0.015 * std::fabs((x.L + y.L) / 2 - 50);
    const double meanC = (x.C + y.C) / 2;
    // 1 + G at chroma 0, 25 and 40.
    const double widening = meanC < 25 ? 1.5 : meanC < 40 ? 1.1465 : 1.0091;
    const double sC = 1 + 0.045 * widening * meanC;
    return dL * dL / (sL * sL) + (1 - RotationAtMost(x, y)) * (da * da + db * db) / (sC * sC);
}

namespace {

struct Interval {
    double low = 0, high = 0;
};

// The squares of the values from low to high.
Interval Squares(double low, double high) {
    const double l2 = low * low, h2 = high * high;
    if (low >= 0) return {l2, h2};
    if (high <= 0) return {h2, l2};
    return {0, std::max(l2, h2)};
}

// 1 + G, which widens a, at a mean plain chroma: 1.5 at grey, falling.
double Widening(double meanC) {
    const double m7 = Power7(meanC);
    return 1.5 - 0.5 * std::sqrt(m7 / (m7 + k25Power7));
}

// T, the hue weight's factor, at a mean hue in degrees.
double HueWeight(double h) {
    return 1 - 0.17 * std::cos((h - 30) * kDegree) + 0.24 * std::cos(2 * h * kDegree) +
           0.32 * std::cos((3 * h + 6) * kDegree) - 0.20 * std::cos((4 * h - 63) * kDegree);
}

// T at each half degree of hue, and bounds of T over each 8 degrees from
// its values at their ends widened by the most T can change in half a step,
// which its slope bounds (0.17 + 2 * 0.24 + 3 * 0.32 + 4 * 0.20 per radian).
// Two turns, so that an interval that passes 360 reads straight on.
struct HueWeights {
    static constexpr int kSteps = 720, kPerBlock = 16, kBlocks = kSteps / kPerBlock;
    static constexpr double kStep = 360.0 / kSteps;
    std::array<double, 2 * kSteps + 1> at;
    std::array<Interval, 2 * kBlocks> blocks;
    Interval all{1e9, -1e9};
};

Interval Joined(const Interval& x, const Interval& y) {
    return {std::min(x.low, y.low), std::max(x.high, y.high)};
}

const HueWeights& HueWeightTable() {
    static const HueWeights table = [] {
        HueWeights t;
        for (int i = 0; i <= t.kSteps; ++i) t.at[size_t(i)] = HueWeight(i * t.kStep);
        for (int i = 1; i <= t.kSteps; ++i) t.at[size_t(i + t.kSteps)] = t.at[size_t(i)];
        const double margin = (0.17 + 2 * 0.24 + 3 * 0.32 + 4 * 0.20) * kDegree * t.kStep / 2;
        t.blocks.fill({1e9, -1e9});
        for (int i = 0; i < t.kSteps; ++i) {
            const double start = t.at[size_t(i)], end = t.at[size_t(i + 1)];
            const Interval step{std::min(start, end) - margin - 1e-9,
                                std::max(start, end) + margin + 1e-9};
            for (int turn = 0; turn < 2; ++turn) {
                Interval& block = t.blocks[size_t(i / t.kPerBlock + turn * t.kBlocks)];
                block = Joined(block, step);
            }
            t.all = Joined(t.all, step);
        }
        return t;
    }();
    return table;
}

// Bounds of T for the mean hues from low to high degrees, on any turn. A
// narrow interval is bounded by the line through T's values at each end of
// each half degree it meets, less and more the most T can bend away from
// that line within half a degree: its second derivative is at most
// 0.17 + 4 * 0.24 + 9 * 0.32 + 16 * 0.20 per radian squared, and it bends by
// at most that times (step / 2)^2 / 2.
Interval HueWeightOver(double low, double high) {
    const HueWeights& t = HueWeightTable();
    if (high - low >= 60) return t.all;
    const double turn = std::floor(low / 360) * 360;
    const double from = (low - turn) / t.kStep, to = (high - turn) / t.kStep;
    const int first = int(from), last = int(to);
    if (last - first >= 2 * t.kPerBlock) {
        Interval range{1e9, -1e9};
        for (int b = first / t.kPerBlock; b <= last / t.kPerBlock; ++b)
            range = Joined(range, t.blocks[size_t(b)]);
        return range;
    }
    auto line = [&](double x) {
        const int i = std::min(int(x), 2 * t.kSteps - 1);
        const double f = x - i;
        return t.at[size_t(i)] + f * (t.at[size_t(i + 1)] - t.at[size_t(i)]);
    };
    const double ends[2] = {line(from), line(to)};
    Interval range{std::min(ends[0], ends[1]), std::max(ends[0], ends[1])};
    for (int i = first + 1; i <= last; ++i)
        range = Joined(range, {t.at[size_t(i)], t.at[size_t(i)]});
    const double bend = (0.17 + 4 * 0.24 + 9 * 0.32 + 16 * 0.20) * kDegree * kDegree *
                            (t.kStep / 2) * (t.kStep / 2) / 2 +
                        1e-9;
    return {range.low - bend, range.high + bend};
}

// The most of sin(2 dTheta), dTheta = 30 exp(-((h - 275) / 25)^2)
// degrees the rotation term's angle, for the mean hues h from low to high:
// at the one nearest 275 around the circle, which is no farther than the
// formula's own offset. From a table by quarter degrees of that distance,
// each entry the value at the nearer end of its quarter.
double RotationSineAtMost(double low, double high) {
    static constexpr double kStep = 0.25;
    static const std::array<double, 721> table = [] {
        std::array<double, 721> t{};
        for (size_t i = 0; i < t.size(); ++i) {
            const double u = double(i) * kStep / 25;
            t[i] = std::sin(2 * 30 * std::exp(-u * u) * kDegree);
        }
        return t;
    }();
    const double width = high - low;
    const double start = low - 275 - std::floor((low - 275) / 360) * 360; // 0 to 360
    if (start + width >= 360) return table[0];
    const double distance = std::max(0.0, std::min(start, 360 - start - width));
    return table[std::min(size_t(distance / kStep), table.size() - 1)];
}

// Of two directions, how far the second turns from the first, -180 to 180
// degrees.
double Turn(double from, double to) {
    const double turn = to - from;
    return turn > 180 ? turn - 360 : turn <= -180 ? turn + 360 : turn;
}

} // namespace

Ciede2000FromBox::Ciede2000FromBox(const LabBox& box) : m_box(box) {
    const Interval a2 = Squares(box.a0, box.a1), b2 = Squares(box.b0, box.b1);
    m_a2Low = a2.low, m_a2High = a2.high, m_b2Low = b2.low, m_b2High = b2.high;
    m_chromaLow = std::sqrt(a2.low + b2.low), m_chromaHigh = std::sqrt(a2.high + b2.high);
    m_grey = box.a0 <= 0 && box.a1 >= 0 && box.b0 <= 0 && box.b1 >= 0;
    // Off grey the box lies within less than half a turn, and its hues run
    // from the corner that every other corner lies anticlockwise of to the
    // one they all lie clockwise of. Widening a keeps each corner on the
    // same side of each other's direction.
    const double corners[4][2] = {
        {box.a0, box.b0}, {box.a1, box.b0}, {box.a0, box.b1}, {box.a1, box.b1}};
    auto cross = [&](int i, int j) {
        return corners[i][0] * corners[j][1] - corners[i][1] * corners[j][0];
    };
    int first = 0, last = 0;
    for (int i = 1; i < 4; ++i) {
        if (cross(first, i) < 0) first = i;
        if (cross(last, i) > 0) last = i;
    }
    m_firstA = corners[first][0], m_firstB = corners[first][1];
    m_lastA = corners[last][0], m_lastB = corners[last][1];
}

// Each term of the squared difference bounded over the box from bounds of
// its parts, the parts' own bounds from where the box's colours lie: C' by
// the widening's bounds (G falls as the mean chroma rises), dH'^2 as the
// squared distance in a' and b less dC'^2, T and the rotation term from the
// mean hue's interval. The rotation's cross term counts at most |RT| |c| |h|.
Ciede2000Bounds Ciede2000FromBox::To(const LabC& colour) const {
    const LabBox& box = m_box;
    const LabC& y = colour;
    const double k0 = Widening((m_chromaHigh + y.C) / 2), k1 = Widening((m_chromaLow + y.C) / 2);
    const double cp1Low = std::sqrt(k0 * k0 * m_a2Low + m_b2Low);
    const double cp1High = std::sqrt(k1 * k1 * m_a2High + m_b2High);
    const double cp2Low = std::sqrt(k0 * k0 * y.a * y.a + y.b * y.b);
    const double cp2High = std::sqrt(k1 * k1 * y.a * y.a + y.b * y.b);
    const double meanLow = (cp1Low + cp2Low) / 2, meanHigh = (cp1High + cp2High) / 2;

    const Interval dL2 = Squares(y.L - box.L1, y.L - box.L0);
    const Interval fromMid = Squares((box.L0 + y.L) / 2 - 50, (box.L1 + y.L) / 2 - 50);
    const double sLLow = 1 + 0.015 * fromMid.low / std::sqrt(20 + fromMid.low);
    const double sLHigh = 1 + 0.015 * fromMid.high / std::sqrt(20 + fromMid.high);

    const Interval dC2 = Squares(cp2Low - cp1High, cp2High - cp1Low);
    const double sCLow = 1 + 0.045 * meanLow, sCHigh = 1 + 0.045 * meanHigh;

    const Interval da2 = Squares(y.a - box.a1, y.a - box.a0);
    const Interval db2 = Squares(y.b - box.b1, y.b - box.b0);
    const Hues hues = HuesWith(k0, k1, y);
    // dH'^2 is the squared distance in a' and b less dC'^2, and also
    // 4 C'1 C'2 sin^2(dh / 2), of which sin x lies between x - x^3 / 6 and
    // x - x^3 / 6 + x^5 / 120; each gives bounds, and both hold.
    const double halfLow = hues.apartLow / 2 * kDegree, halfHigh = hues.apartHigh / 2 * kDegree;
    const double sineLow = halfLow * (1 - halfLow * halfLow / 6);
    const double sineHigh =
        std::min(1.0, halfHigh * (1 - halfHigh * halfHigh / 6 * (1 - halfHigh * halfHigh / 20)));
    const double dH2Low =
        std::max(k0 * k0 * da2.low + db2.low - dC2.high, 4 * cp1Low * cp2Low * sineLow * sineLow);
    const double dH2High = std::max(0.0, std::min(k1 * k1 * da2.high + db2.high - dC2.low,
                                                  4 * cp1High * cp2High * sineHigh * sineHigh));

    const Interval hue{hues.meanLow, hues.meanHigh};
    const Interval t = HueWeightOver(hue.low, hue.high);
    const double sHLow = 1 + 0.015 * std::min(meanLow * t.low, meanHigh * t.low);
    const double sHHigh = 1 + 0.015 * std::max(meanLow * t.high, meanHigh * t.high);
    const double meanHigh7 = Power7(meanHigh);
    const double rotation =
        2 * std::sqrt(meanHigh7 / (meanHigh7 + k25Power7)) * RotationSineAtMost(hue.low, hue.high);

    // The squares of the weighted terms l, c and h.
    const double lLow = dL2.low / (sLHigh * sLHigh), lHigh = dL2.high / (sLLow * sLLow);
    const double cLow = dC2.low / (sCHigh * sCHigh), cHigh = dC2.high / (sCLow * sCLow);
    const double hLow = dH2Low / (sHHigh * sHHigh), hHigh = dH2High / (sHLow * sHLow);
    const double cross = rotation * std::sqrt(cHigh * hHigh);
    const double low = lLow + std::max((1 - rotation / 2) * (cLow + hLow), cLow + hLow - cross);
    return {std::sqrt(std::max(0.0, low)), std::sqrt(lHigh + cHigh + hHigh + cross)};
}

// Grey in the box makes the hue any; a grey colour takes the box's. Where
// the hues may be 180 degrees apart, the mean may be either bisector.
Ciede2000FromBox::Hues Ciede2000FromBox::HuesWith(double k0, double k1, const LabC& colour) const {
    if (m_grey) return {0, 360, 0, 180};
    // As k grows from k0 to k1 the direction of (k a, b) turns towards the a
    // axis, by less than (k1 - k0) / (2 k0) radians: the turn's rate,
    // a b / (k^2 a^2 + b^2), is at most 1 / (2 k). The angles are good to
    // 1e-6 degrees.
    constexpr double kSlack = 1e-5;
    constexpr double kPerRadian = 180 / kPi;
    const double spread = (k1 - k0) / (2 * k0) * kPerRadian + kSlack;
    // The direction at k0, and how far it may go below and above that.
    struct Direction {
        double at, below, above;
    };
    auto direction = [&](double a, double b) {
        const double at = RadiansOf(k0 * a, b) * kPerRadian;
        return a * b > 0 ? Direction{at, spread, kSlack} : Direction{at, kSlack, spread};
    };
    const Direction from = direction(m_firstA, m_firstB), to = direction(m_lastA, m_lastB);
    // The box spans less than half a turn; the widening may take it past.
    Interval first{from.at - from.below, from.at + Turn(from.at, to.at) + to.above};
    if (first.high - first.low >= 180) return {0, 360, 0, 180};
    if (colour.C == 0) return {first.low, first.high, 0, 0};
    const Direction own = direction(colour.a, colour.b);
    const Interval second{own.at - own.below, own.at + own.above};
    // The box's hues on the turn nearest the colour's.
    const double apart = (first.low + first.high - second.low - second.high) / 2;
    const double shift = apart > 180 ? -360 : apart <= -180 ? 360 : 0;
    first = {first.low + shift, first.high + shift};
    const double least = first.low - second.high, most = first.high - second.low;
    const bool opposite = least <= -180 || most >= 180;
    // How far apart two hues that differ by d are, around the circle.
    auto around = [](double d) { return std::min(std::fabs(d), 360 - std::fabs(d)); };
    return {(first.low + second.low) / 2, (first.high + second.high) / 2 + (opposite ? 180 : 0),
            least <= 0 && most >= 0 ? 0 : std::min(around(least), around(most)),
            opposite ? 180 : std::max(around(least), around(most))};
}

double Distance(const Lab& first, const Lab& second) {
    const double dL = first.L - second.L, da = first.a - second.a, db = first.b - second.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

} // namespace likeness
