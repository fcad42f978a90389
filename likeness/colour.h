// The colour science of the perceptual matching: the sRGB transfer curve, CIELAB
// (D65), OKLab and the CIEDE2000 colour difference. No Qt.
#ifndef QUILTMARK_LIKENESS_COLOUR_H
#define QUILTMARK_LIKENESS_COLOUR_H

#include <cstdint>

namespace likeness {

// Linear-light RGB with the sRGB primaries, each channel 0 to 1.
struct Linear {
    float r = 0, g = 0, b = 0;
};

// A colour in CIELAB (L 0 to 100) or OKLab (L 0 to 1).
struct Lab {
    double L = 0, a = 0, b = 0;
};

// One sRGB channel, 0 to 1, to linear light and back (IEC 61966-2-1).
double SrgbToLinear(double value);
double LinearToSrgb(double value);

// An 8-bit sRGB channel in linear light (from a table).
float ByteToLinear(uint8_t value);

// A linear channel as an 8-bit sRGB value: clamped to 0 to 1, rounded to
// the nearest.
uint8_t LinearToByte(float value);

// The linear colour of a COLORREF (0x00BBGGRR) or of 8-bit channels.
Linear LinearOfBytes(uint8_t r, uint8_t g, uint8_t b);
Linear LinearOfColorref(uint32_t colour);

// CIELAB for the D65 white of sRGB: white (1, 1, 1) is L 100, a = b = 0.
Lab CieLab(const Linear& colour);

// OKLab (B. Ottosson, 2020), from linear sRGB.
Lab OkLab(const Linear& colour);

// A CIELAB colour with its chroma, which CIEDE2000 takes from both colours
// of every pair: worked out once for a colour compared many times.
struct LabC {
    double L = 0, a = 0, b = 0, C = 0;
};
LabC WithChroma(const Lab& colour);

// The CIEDE2000 difference (kL = kC = kH = 1) of two CIELAB colours, to a
// relative 1e-6. It is symmetric.
double Ciede2000(const LabC& first, const LabC& second);
double Ciede2000(const Lab& first, const Lab& second);

// A lower bound of the square of Ciede2000(first, second) that costs a few
// multiplications, for skipping colours that cannot be the nearest.
double Ciede2000SquaredLowerBound(const LabC& first, const LabC& second);

// A box of CIELAB colours: L, a and b each in a closed interval, low first.
struct LabBox {
    double L0 = 0, L1 = 0, a0 = 0, a1 = 0, b0 = 0, b1 = 0;
};

// Bounds of the CIEDE2000 difference of the formula itself (which
// Ciede2000 gives to a relative 1e-6) from any colour of `box`, as the first
// colour, to `colour`: low <= difference <= high for each. Worked out with
// interval bounds of each term over the box, so they close in on the
// difference as the box shrinks, save where the mean hue is undetermined
// (a box around grey, or hues near opposite). Made once for a box; each
// colour then costs about twice what one difference does.
struct Ciede2000Bounds {
    double low = 0, high = 0;
};
class Ciede2000FromBox {
  public:
    explicit Ciede2000FromBox(const LabBox& box);
    Ciede2000Bounds To(const LabC& colour) const;

  private:
    // Intervals in degrees of the mean hue (360 wide or more for any) and of
    // how far apart the two hues are (0 to 180), a widened from k0 to k1.
    struct Hues {
        double meanLow, meanHigh, apartLow, apartHigh;
    };
    Hues HuesWith(double k0, double k1, const LabC& colour) const;

    LabBox m_box;
    // The least and the most of a^2, of b^2 and of the plain chroma.
    double m_a2Low, m_a2High, m_b2Low, m_b2High, m_chromaLow, m_chromaHigh;
    // Whether the box holds grey; if not, its corners of the least and the
    // most hue, which they stay whatever widens a.
    bool m_grey;
    double m_firstA, m_firstB, m_lastA, m_lastB;
};

// Euclidean distance, the difference in OKLab.
double Distance(const Lab& first, const Lab& second);

} // namespace likeness

#endif
