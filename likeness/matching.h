// What the perceptual matching shares between its parts: the palettes'
// colours prepared for it, the forms of a picture it compares, and the
// nearest-colour search. Internal to likeness/; perceptual.h says what it
// gives.
#ifndef QUILTMARK_LIKENESS_MATCHING_H
#define QUILTMARK_LIKENESS_MATCHING_H

#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

#include "likeness/colour.h"
#include "likeness/measures.h"
#include "likeness/perceptual.h"
#include "palettes/palettes.h"

namespace likeness {

inline constexpr int kSide = 32;
inline constexpr int kCells = palettes::kCellCount;
inline constexpr int kColours = palettes::kColourCount;
inline constexpr Linear kWhite{1, 1, 1};

// Runs work(first, end) over [0, count) in up to `threads` parts of about
// equal size, each but the first on a thread of its own; returns when all
// are done. A thread that cannot be had leaves its part to this one.
template <typename Work> void Shared(int count, int threads, const Work& work) {
    const int parts = std::clamp(threads, 1, std::max(count, 1));
    std::vector<std::thread> helpers;
    for (int k = 1; k < parts; ++k) {
        const int first = count * k / parts, end = count * (k + 1) / parts;
        try {
            helpers.emplace_back(work, first, end);
        } catch (const std::system_error&) {
            work(first, end);
        }
    }
    work(0, count / parts);
    for (std::thread& helper : helpers) helper.join();
}

// A sum of colours, each channel to double precision.
struct Sum {
    double r = 0, g = 0, b = 0;
};

// Colours in the forms the matching compares them in, worked out once.
struct Colours {
    int count = 0;
    std::array<Linear, kColours> linear;
    std::array<LabC, kColours> lab;
    std::array<Lab, kColours> ok;
};

// The first `count` of `colours`, at most 15, prepared.
Colours Prepared(const Linear* colours, int count);

// The colours of palette `palette` (1 to 16) of the library's table.
const Colours& ColoursOf(int16_t palette);

// A colour in the forms the metrics compare: CIELAB with its chroma, OKLab.
struct ColourForms {
    LabC lab;
    Lab ok;
};

// What the matching works out from a picture, the same for all 16 palettes:
// its pixels and their blurred values, in both forms.
struct PictureForms {
    LinearPicture picture;
    Covered covered;
    std::array<ColourForms, kCells> pixels;
    std::array<ColourForms, kCells> blurred;
};

// The 16 palettes of a picture are rendered one after the other in one
// thread, so each thread keeps the forms of the last picture it saw.
const PictureForms& FormsOf(const FittedPicture& picture);

// The nearest of the colours by one metric, ties to the lowest slot.
class Matcher {
  public:
    Matcher(const Colours& colours, Metric metric) : m_colours(colours), m_metric(metric) {}

    // The slot of the colour nearest to `colour`; its distance in `distance`.
    int Nearest(const Linear& colour, double* distance) const {
        return Nearest(Point(colour), distance);
    }
    int Nearest(const ColourForms& colour, double* distance) const {
        return m_metric == Metric::Ciede2000 ? NearestCiede2000(colour.lab, distance)
                                             : NearestOkLab(colour.ok, distance);
    }

    // The colour in the form the metric needs.
    ColourForms Point(const Linear& colour) const {
        ColourForms forms;
        if (m_metric == Metric::Ciede2000)
            forms.lab = WithChroma(CieLab(colour));
        else
            forms.ok = OkLab(colour);
        return forms;
    }

    double Between(const ColourForms& first, const ColourForms& second) const {
        return m_metric == Metric::Ciede2000 ? Ciede2000(first.lab, second.lab)
                                             : Distance(first.ok, second.ok);
    }

  private:
    // The nearest by the Euclidean distance of L, a and b; its square in
    // `square`.
    template <typename Point, typename Points>
    int NearestByLength(const Point& p, const Points& points, double* square) const {
        int best = 0;
        for (int k = 0; k < m_colours.count; ++k) {
            const auto& c = points[size_t(k)];
            const double d =
                (c.L - p.L) * (c.L - p.L) + (c.a - p.a) * (c.a - p.a) + (c.b - p.b) * (c.b - p.b);
            if (k == 0 || d < *square) {
                best = k;
                *square = d;
            }
        }
        return best;
    }

  public:
    // CIEDE2000 is dear, so the search starts from the colour nearest in
    // plain Lab and works out only the colours its lower bound cannot rule
    // out.
    int NearestCiede2000(const LabC& p, double* distance) const {
        double guessSquare = 0;
        const int guess = NearestByLength(p, m_colours.lab, &guessSquare);
        int best = guess;
        double bestDistance = Ciede2000(p, m_colours.lab[size_t(guess)]);
        for (int k = 0; k < m_colours.count; ++k) {
            if (k == guess) continue;
            const LabC& c = m_colours.lab[size_t(k)];
            // A margin for the precision of the difference keeps every
            // colour that might tie.
            const double limit = bestDistance * bestDistance * (1 + 1e-5) + 1e-12;
            if (Ciede2000SquaredLowerBound(p, c) > limit) continue;
            const double d = Ciede2000(p, c);
            if (d < bestDistance || (d == bestDistance && k < best)) {
                best = k;
                bestDistance = d;
            }
        }
        *distance = bestDistance;
        return best;
    }

    // The nearest by CIEDE2000 of the colours in `among`, bit k for slot k,
    // one at least; ties to the lowest slot.
    int NearestCiede2000Of(uint32_t among, const LabC& p, double* distance) const {
        int best = std::countr_zero(among);
        double bestDistance = Ciede2000(p, m_colours.lab[size_t(best)]);
        for (uint32_t rest = among & (among - 1); rest != 0; rest &= rest - 1) {
            const int k = std::countr_zero(rest);
            const double d = Ciede2000(p, m_colours.lab[size_t(k)]);
            if (d < bestDistance) {
                best = k;
                bestDistance = d;
            }
        }
        *distance = bestDistance;
        return best;
    }

  private:
    int NearestOkLab(const Lab& p, double* distance) const {
        double bestSquare = 0;
        const int best = NearestByLength(p, m_colours.ok, &bestSquare);
        *distance = std::sqrt(bestSquare);
        return best;
    }

    const Colours& m_colours;
    Metric m_metric;
};

// The colour slot chosen for each cell.
using Choices = std::array<int, kCells>;

// The code string of the slots chosen.
QString CodesOf(const Choices& chosen);

// The slots chosen, drawn in the colours.
LinearPicture DrawnChoices(const Choices& chosen, const Colours& colours);

// The slot of the colour nearest to white, which a margin is drawn in.
int MarginSlot(const Matcher& matcher);

// The rendering of `picture` with `colours` (none gives an empty one).
// `refine`: whether the refined dithering refines, or stops at the
// diffusion it starts from, which gives the same total.
Rendering Render(const FittedPicture& picture, const Colours& colours, Dither dither, Metric metric,
                 bool refine = true);

} // namespace likeness

#endif
