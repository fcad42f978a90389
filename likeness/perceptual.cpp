#include "likeness/perceptual.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "likeness/candidates.h"
#include "likeness/refined.h"
#include "palettes/palettes.h"

namespace likeness {

namespace {

constexpr int kSide = 32;
constexpr int kCells = palettes::kCellCount;
constexpr int kColours = palettes::kColourCount;
constexpr Linear kWhite{1, 1, 1};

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

// ---- Fitting ---------------------------------------------------------------

// One destination pixel of an axis: the source pixels it covers and how
// much of each. In units where a source pixel is `destination` long and a
// destination pixel `source` long, so every weight is a whole number and a
// destination pixel's weights add up to `source`.
struct Span {
    int64_t first = 0, last = 0;
    int64_t firstWeight = 0, lastWeight = 0, innerWeight = 0;
    int64_t Weight(int64_t s) const {
        return s == first ? firstWeight : s == last ? lastWeight : innerWeight;
    }
};

// The spans of `source` pixels from `offset` on, reduced to `destination`.
std::vector<Span> Spans(int64_t source, int64_t destination, int64_t offset) {
    std::vector<Span> spans(static_cast<size_t>(destination));
    for (int64_t d = 0; d < destination; ++d) {
        const int64_t lo = d * source, hi = lo + source;
        Span& span = spans[size_t(d)];
        span.first = lo / destination;
        span.last = (hi - 1) / destination;
        auto overlap = [&](int64_t s) {
            return std::min((s + 1) * destination, hi) - std::max(s * destination, lo);
        };
        span.firstWeight = overlap(span.first);
        span.lastWeight = overlap(span.last);
        span.innerWeight = destination;
        span.first += offset;
        span.last += offset;
    }
    return spans;
}

struct Sum {
    double r = 0, g = 0, b = 0;
};

// The `from` rectangle of `image` averaged over the placement's rectangle, each
// destination pixel the exact area mean of the source it covers. Bands of
// destination rows go to up to `threads` threads; each destination pixel
// is summed in the same order whatever the bands, so the result is the same
// to the bit.
void Reduce(const QImage& image, const patterns::Placement& from, const patterns::Placement& at,
            LinearPicture& fitted, int threads) {
    std::array<double, 256> linear;
    for (int v = 0; v < 256; ++v) linear[size_t(v)] = ByteToLinear(uint8_t(v));

    const std::vector<Span> columns = Spans(from.width, at.width, from.x);
    const std::vector<Span> rows = Spans(from.height, at.height, from.y);
    // Only the columns and rows inside the square are worked out.
    const int d0 = std::max(0, -at.x), d1 = std::min(at.width, kSide - at.x);
    const int e0 = std::max(0, -at.y), e1 = std::min(at.height, kSide - at.y);
    if (d0 >= d1 || e0 >= e1) return;

    const double area = double(from.width) * double(from.height);
    auto band = [&](int first, int end) {
        std::vector<Sum> rowSums(size_t(d1 - d0));
        int64_t summedRow = -1;
        for (int e = e0 + first; e < e0 + end; ++e) {
            const Span& ySpan = rows[size_t(e)];
            std::vector<Sum> cells(size_t(d1 - d0));
            for (int64_t r = ySpan.first; r <= ySpan.last; ++r) {
                // A row cut by a destination edge feeds two destination
                // rows; it is summed once.
                if (r != summedRow) {
                    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(int(r)));
                    for (int d = d0; d < d1; ++d) {
                        const Span& xSpan = columns[size_t(d)];
                        Sum s;
                        auto add = [&](QRgb p, double w) {
                            s.r += w * linear[size_t(qRed(p))];
                            s.g += w * linear[size_t(qGreen(p))];
                            s.b += w * linear[size_t(qBlue(p))];
                        };
                        add(line[xSpan.first], double(xSpan.firstWeight));
                        const double inner = double(xSpan.innerWeight);
                        for (int64_t c = xSpan.first + 1; c < xSpan.last; ++c) add(line[c], inner);
                        if (xSpan.last != xSpan.first)
                            add(line[xSpan.last], double(xSpan.lastWeight));
                        rowSums[size_t(d - d0)] = s;
                    }
                    summedRow = r;
                }
                const double w = double(ySpan.Weight(r));
                for (int d = d0; d < d1; ++d) {
                    Sum& cell = cells[size_t(d - d0)];
                    const Sum& s = rowSums[size_t(d - d0)];
                    cell.r += w * s.r;
                    cell.g += w * s.g;
                    cell.b += w * s.b;
                }
            }
            for (int d = d0; d < d1; ++d) {
                const Sum& cell = cells[size_t(d - d0)];
                fitted[size_t(kSide * (at.y + e) + at.x + d)] = {
                    float(cell.r / area), float(cell.g / area), float(cell.b / area)};
            }
        }
    };

    // A thread for a small picture costs more than it saves.
    Shared(e1 - e0, image.width() * int64_t(image.height()) < (1 << 20) ? 1 : threads, band);
}

// ---- Palettes ----------------------------------------------------------------

// Colours in the forms the matching compares them in, worked out once.
struct Colours {
    int count = 0;
    std::array<Linear, kColours> linear;
    std::array<LabC, kColours> lab;
    std::array<Lab, kColours> ok;
};

Colours Prepared(const Linear* colours, int count) {
    Colours c;
    c.count = std::min(count, kColours);
    for (int k = 0; k < c.count; ++k) {
        c.linear[size_t(k)] = colours[k];
        c.lab[size_t(k)] = WithChroma(CieLab(colours[k]));
        c.ok[size_t(k)] = OkLab(colours[k]);
    }
    return c;
}

const Colours& ColoursOf(int16_t palette) {
    static const std::array<Colours, palettes::kPaletteCount> table = [] {
        std::array<Colours, palettes::kPaletteCount> t{};
        for (int p = 1; p <= palettes::kPaletteCount; ++p) {
            Linear linear[kColours];
            for (int k = 0; k < kColours; ++k)
                linear[k] = LinearOfColorref(palettes::PaletteColour(p, k + 1));
            t[size_t(p - 1)] = Prepared(linear, kColours);
        }
        return t;
    }();
    return table[size_t(palette - 1)];
}

// ---- Matching ----------------------------------------------------------------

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

ColourForms BothForms(const Linear& colour) {
    return {WithChroma(CieLab(colour)), OkLab(colour)};
}

// The 16 palettes of a picture are rendered one after the other in one
// thread, so each thread keeps the forms of the last picture it saw.
const PictureForms& FormsOf(const FittedPicture& picture) {
    thread_local std::unique_ptr<PictureForms> last;
    if (last && last->covered == picture.covered &&
        std::memcmp(last->picture.data(), picture.data(), sizeof(LinearPicture)) == 0)
        return *last;
    if (!last) last = std::make_unique<PictureForms>();
    last->picture = picture;
    last->covered = picture.covered;
    const LinearPicture blurred = Blurred(picture, picture.covered);
    for (int i = 0; i < kCells; ++i) {
        last->pixels[size_t(i)] = BothForms(picture[size_t(i)]);
        last->blurred[size_t(i)] = BothForms(blurred[size_t(i)]);
    }
    return *last;
}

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

float Clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

Linear Clamped(const Linear& c) {
    return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b)};
}

using Choices = std::array<int, kCells>;

// How far beyond 0 to 1 a value carried by Floyd-Steinberg may go. Error
// pushed past the ends is kept (a dark pixel after a white one carries a
// negative value, and dropping it would lighten dark areas), but only so
// far: a colour that no palette colour reaches, such as the white margin
// with a palette without white, would otherwise pile up error without end.
constexpr float kHeadroom = 0.5f;

// The share of a pixel's error that Floyd-Steinberg passes on. All of it
// makes the rendering right at viewing distance at the price of speckles of
// colours far from the picture's, all over a photo; passing on most of it
// keeps nearly all of that likeness and far fewer speckles.
constexpr float kDiffusion = 0.8f;

// How much of the plain total (each pixel against the colour chosen for it)
// a Floyd-Steinberg total adds to the blurred one. The blurred total alone
// favours palettes whose far-apart colours average to the picture, which
// close up look like confetti.
constexpr double kPlainShare = 0.3;

// The refined dithering starts from Floyd-Steinberg passing on less of the
// error, and chooses its palette by that rendering's totals, the plain one
// counting more: its refining then lowers both, and the palette can be
// chosen before any of it. Chosen on a corpus of photos, logos and text.
constexpr float kRefinedDiffusion = 0.6f;
constexpr double kRefinedChoiceShare = 0.5;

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

QString CodesOf(const Choices& chosen) {
    QString codes;
    codes.reserve(kCells);
    for (int slot : chosen) codes.append(QLatin1Char(palettes::ColourCode(slot + 1)));
    return codes;
}

LinearPicture DrawnChoices(const Choices& chosen, const Colours& colours) {
    LinearPicture drawn;
    for (int i = 0; i < kCells; ++i) drawn[size_t(i)] = colours.linear[size_t(chosen[size_t(i)])];
    return drawn;
}

// The slot of the colour nearest to white, which a margin is drawn in.
int MarginSlot(const Matcher& matcher) {
    double distance;
    return matcher.Nearest(kWhite, &distance);
}

double Ciede2000Of(const Linear& first, const Linear& second) {
    return Ciede2000(CieLab(first), CieLab(second));
}

double OkLabOf(const Linear& first, const Linear& second) {
    return Distance(OkLab(first), OkLab(second));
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

// `refine`: whether the refined dithering refines, or stops at the
// diffusion it starts from, which gives the same total.
Rendering Render(const FittedPicture& picture, const Colours& colours, Dither dither, Metric metric,
                 bool refine = true) {
    Rendering rendering;
    if (colours.count == 0) return rendering;
    const Matcher matcher(colours, metric);

    const PictureForms& forms = FormsOf(picture);
    const Covered& covered = picture.covered;
    const int margin = covered.All() ? 0 : MarginSlot(matcher);
    const auto counted = [&](int i) { return covered.Has(i % kSide, i / kSide); };

    Choices chosen;
    switch (dither) {
    case Dither::None:
        for (int i = 0; i < kCells; ++i) {
            if (!counted(i)) {
                chosen[size_t(i)] = margin;
                continue;
            }
            double distance;
            chosen[size_t(i)] = matcher.Nearest(forms.pixels[size_t(i)], &distance);
            rendering.total += distance;
        }
        break;
    case Dither::FloydSteinberg:
        FloydSteinberg(picture, matcher, colours, kDiffusion, margin, chosen);
        break;
    case Dither::Refined:
        FloydSteinberg(picture, matcher, colours, kRefinedDiffusion, margin, chosen);
        break;
    case Dither::Ordered:
        Ordered(forms, matcher, colours, margin, chosen);
        break;
    }
    if (dither != Dither::None) {
        const LinearPicture seen = Blurred(DrawnChoices(chosen, colours), covered);
        for (int i = 0; i < kCells; ++i)
            if (counted(i))
                rendering.total +=
                    matcher.Between(forms.blurred[size_t(i)], matcher.Point(seen[size_t(i)]));
    }
    if (dither == Dither::FloydSteinberg || dither == Dither::Refined) {
        double plain = 0;
        for (int i = 0; i < kCells; ++i)
            if (counted(i))
                plain += matcher.Between(forms.pixels[size_t(i)],
                                         ColourForms{colours.lab[size_t(chosen[size_t(i)])],
                                                     colours.ok[size_t(chosen[size_t(i)])]});
        rendering.total += (dither == Dither::Refined ? kRefinedChoiceShare : kPlainShare) * plain;
    }
    if (dither == Dither::Refined && refine) Refined(forms, matcher, colours, metric, chosen);

    rendering.codes = CodesOf(chosen);
    return rendering;
}

} // namespace

Covered CoveredCells(patterns::Fitting fitting, QSize natural) {
    const patterns::Placement at =
        patterns::Place(fitting, float(natural.width()), float(natural.height()));
    const Covered cells{std::max(0, at.x), std::max(0, at.y),
                        int(std::clamp<int64_t>(int64_t(at.x) + at.width, 0, kSide)),
                        int(std::clamp<int64_t>(int64_t(at.y) + at.height, 0, kSide))};
    if (cells.left >= cells.right || cells.top >= cells.bottom) return {};
    return cells;
}

FittedPicture FitLinear(const QImage& picture, patterns::Fitting fitting, QSize natural,
                        int threads) {
    FittedPicture fitted;
    fitted.fill(kWhite);
    fitted.covered = CoveredCells(fitting, natural);
    const patterns::Placement at =
        patterns::Place(fitting, float(natural.width()), float(natural.height()));
    if (at.width <= 0 || at.height <= 0 || picture.isNull()) return fitted;
    const QImage image =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
            ? picture
            : picture.convertToFormat(QImage::Format_RGB32);

    if (fitting != patterns::Fitting::Centred) {
        Reduce(image, patterns::SourceRectangle(fitting, image.width(), image.height()), at, fitted,
               threads);
        return fitted;
    }
    // Centred: the picture's own pixels, clipped to the square.
    const int width = std::min(at.width, image.width());
    const int height = std::min(at.height, image.height());
    for (int y = std::max(0, at.y); y < std::min(kSide, at.y + height); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y - at.y));
        for (int x = std::max(0, at.x); x < std::min(kSide, at.x + width); ++x) {
            const QRgb p = line[x - at.x];
            fitted[size_t(kSide * y + x)] = LinearOfBytes(qRed(p), qGreen(p), qBlue(p));
        }
    }
    return fitted;
}

Rendering RenderPerceptual(const FittedPicture& picture, int16_t palette, Dither dither) {
    return RenderPerceptual(picture, palette, dither, Metric::Ciede2000);
}

Rendering RenderPerceptual(const FittedPicture& picture, int16_t palette, Dither dither,
                           Metric metric) {
    if (!palettes::IsPaletteNumber(palette)) return {};
    return Render(picture, ColoursOf(palette), dither, metric);
}

Renderings RenderPalettes(const FittedPicture& picture, Dither dither, int threads) {
    Renderings renderings;
    Shared(palettes::kPaletteCount, threads, [&](int first, int end) {
        for (int p = first; p < end; ++p)
            renderings[size_t(p)] = RenderPerceptual(picture, int16_t(p + 1), dither);
    });
    return renderings;
}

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

Rendering RenderColours(const FittedPicture& picture, const std::vector<Linear>& colours,
                        Dither dither, Metric metric) {
    return Render(picture, Prepared(colours.data(), int(colours.size())), dither, metric);
}

LinearPicture Blurred(const LinearPicture& picture, const Covered& covered) {
    constexpr int kRadius = 3;
    static const std::array<float, 2 * kRadius + 1> kernel = [] {
        std::array<float, 2 * kRadius + 1> k{};
        double sum = 0;
        for (int i = -kRadius; i <= kRadius; ++i) sum += std::exp(-0.5 * i * i);
        for (int i = -kRadius; i <= kRadius; ++i)
            k[size_t(i + kRadius)] = float(std::exp(-0.5 * i * i) / sum);
        return k;
    }();
    auto pass = [&](const LinearPicture& from, bool across) {
        LinearPicture to = from;
        for (int y = covered.top; y < covered.bottom; ++y)
            for (int x = covered.left; x < covered.right; ++x) {
                Sum s;
                for (int i = -kRadius; i <= kRadius; ++i) {
                    const int sx = across ? std::clamp(x + i, covered.left, covered.right - 1) : x;
                    const int sy = across ? y : std::clamp(y + i, covered.top, covered.bottom - 1);
                    const Linear& c = from[size_t(kSide * sy + sx)];
                    const double w = kernel[size_t(i + kRadius)];
                    s.r += w * c.r;
                    s.g += w * c.g;
                    s.b += w * c.b;
                }
                to[size_t(kSide * y + x)] = {float(s.r), float(s.g), float(s.b)};
            }
        return to;
    };
    return pass(pass(picture, true), false);
}

LinearPicture Drawn(const QString& codes, int16_t palette) {
    LinearPicture drawn;
    drawn.fill(kWhite);
    if (!palettes::IsPaletteNumber(palette)) return drawn;
    const Colours& colours = ColoursOf(palette);
    for (int i = 0; i < std::min<int>(kCells, codes.size()); ++i) {
        const int colour = palettes::ColourOf(codes[i].toLatin1());
        if (colour != 0) drawn[size_t(i)] = colours.linear[size_t(colour - 1)];
    }
    return drawn;
}

double MeanCiede2000(const LinearPicture& first, const LinearPicture& second) {
    double sum = 0;
    for (int i = 0; i < kCells; ++i)
        sum += Ciede2000(CieLab(first[size_t(i)]), CieLab(second[size_t(i)]));
    return sum / kCells;
}

} // namespace likeness
