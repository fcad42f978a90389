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

// The angle of (x, y) in degrees, -180 to 180, to 1e-6 degrees.
double AngleOf(double x, double y) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double most = std::max(ax, ay);
    if (most == 0) return 0;
    double angle = ArcTangentToOne(std::min(ax, ay) / most);
    if (ay > ax) angle = kPi / 2 - angle;
    if (x < 0) angle = kPi - angle;
    return (y < 0 ? -angle : angle) / kDegree;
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

double Distance(const Lab& first, const Lab& second) {
    const double dL = first.L - second.L, da = first.a - second.a, db = first.b - second.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

} // namespace likeness
