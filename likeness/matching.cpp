/*
 * Turns a fitted picture into palette choices, one per cell, and a total that says how far the
 * result is from the picture. Render takes the picture's colour forms from FormsOf, lets a matcher
 * or ditherer fill the choices, sums the differences over the covered cells and writes the choices
 * out as codes. For dithered renderings the picture and the drawn choices are both passed through
 * Blurred before they are compared. RenderPalettes repeats this for every palette number, spread
 * over threads.
 */
#include "likeness/matching.h"

#include <cstring>
#include <memory>

#include "likeness/dithering.h"

namespace likeness {

namespace {

ColourForms BothForms(const Linear& colour) {
    return {WithChroma(CieLab(colour)), OkLab(colour)};
}

} // namespace

const PictureForms& FormsOf(const FittedPicture& picture) {
    // One picture is remembered per thread, so rendering it with many palettes converts and blurs
    // it once, without a lock. The returned reference is overwritten when the same thread asks for
    // a different picture.
    thread_local std::unique_ptr<PictureForms> last;
    // The covered area is compared as well as the pixels, because the blur depends on it.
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

QString CodesOf(const Choices& chosen) {
    QString codes;
    codes.reserve(kCells);
    // Slots count from 0 and colour codes from 1, so slot 0 is written as the code of colour 1.
    for (int slot : chosen) codes.append(QLatin1Char(palettes::ColourCode(slot + 1)));
    return codes;
}

LinearPicture DrawnChoices(const Choices& chosen, const Colours& colours) {
    LinearPicture drawn;
    for (int i = 0; i < kCells; ++i) drawn[size_t(i)] = colours.linear[size_t(chosen[size_t(i)])];
    return drawn;
}

int MarginSlot(const Matcher& matcher) {
    double distance;
    return matcher.Nearest(kWhite, &distance);
}

Rendering Render(const FittedPicture& picture, const Colours& colours, Dither dither, Metric metric,
                 bool refine) {
    Rendering rendering;
    if (colours.count == 0) return rendering;
    const Matcher matcher(colours, metric);

    const PictureForms& forms = FormsOf(picture);
    const Covered& covered = picture.covered;
    // With every cell covered no cell takes the margin's slot, so the search for it is skipped and
    // 0 merely fills the argument.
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
        // The margin takes no part in this blur or in the sum, so the total measures the covered
        // cells alone.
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
        // With a blurred total of 100 and a plain one of 200, Floyd-Steinberg gives 100 + 0.3 *
        // 200 = 160 and the refined dithering 100 + 0.5 * 200 = 200.
        rendering.total += (dither == Dither::Refined ? kRefinedChoiceShare : kPlainShare) * plain;
    }
    // Refining starts from the choices already made and changes only the codes: the total stays
    // that of the Floyd-Steinberg rendering, whether or not `refine` is set.
    if (dither == Dither::Refined && refine) Refined(forms, matcher, colours, metric, chosen);

    rendering.codes = CodesOf(chosen);
    return rendering;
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
        // Entry p holds palette p + 1, and each index writes only its own entry.
        for (int p = first; p < end; ++p)
            renderings[size_t(p)] = RenderPerceptual(picture, int16_t(p + 1), dither);
    });
    return renderings;
}

LinearPicture Blurred(const LinearPicture& picture, const Covered& covered) {
    constexpr int kRadius = 3;
    // Gaussian weights of standard deviation 1, divided by their sum so that an even area keeps
    // its colour.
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
                    // Past the edge of the covered area its edge cell is repeated: with left = 4
                    // and x = 4, offsets -3 to 0 all read column 4.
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

} // namespace likeness
