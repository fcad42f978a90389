#include "likeness/perceptual.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "likeness/matching.h"

namespace likeness {

namespace {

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

} // namespace likeness
