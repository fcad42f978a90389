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

// Euclidean distance, the difference in OKLab.
double Distance(const Lab& first, const Lab& second);

} // namespace likeness

#endif
