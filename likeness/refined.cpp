#include "likeness/refined.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace likeness {

namespace {

constexpr int kSide = 32;
constexpr int kCells = palettes::kCellCount;
constexpr int kColours = palettes::kColourCount;
constexpr int kRadius = 3;
constexpr int kJudged = 2;

// The blur of one axis within [low, high): weight[a][b] is how much cell b
// counts in blurred cell a, the edge cells repeated beyond the edges.
struct AxisBlur {
    std::array<std::array<float, kSide>, kSide> weight{};
};

AxisBlur AxisOf(int low, int high) {
    std::array<double, 2 * kRadius + 1> kernel{};
    double sum = 0;
    for (int t = -kRadius; t <= kRadius; ++t)
        sum += kernel[size_t(t + kRadius)] = std::exp(-0.5 * t * t);
    AxisBlur axis;
    for (int a = low; a < high; ++a)
        for (int t = -kRadius; t <= kRadius; ++t)
            axis.weight[size_t(a)][size_t(std::clamp(a + t, low, high - 1))] +=
                float(kernel[size_t(t + kRadius)] / sum);
    return axis;
}

// The square of a cell's local distance: v'Mv for a symmetric M, kept as its
// six terms with the off-diagonal ones doubled.
struct Quadratic {
    float rr = 0, gg = 0, bb = 0, rg = 0, rb = 0, gb = 0;
    float Of(float r, float g, float b) const {
        return std::max(0.0f, rr * r * r + gg * g * g + bb * b * b + rg * r * g + rb * r * b +
                                  gb * g * b);
    }
};

// The distance near `at`, to second order, from differences a small step
// away along each axis and each pair of axes.
Quadratic QuadraticAt(const Linear& at, RefinedDistance distance) {
    constexpr float kStep = 1e-3f;
    auto squared = [&](float r, float g, float b) {
        const double d =
            distance(at, {at.r + kStep * r, at.g + kStep * g, at.b + kStep * b}) / kStep;
        return d * d;
    };
    const double rr = squared(1, 0, 0), gg = squared(0, 1, 0), bb = squared(0, 0, 1);
    return {float(rr),
            float(gg),
            float(bb),
            float(squared(1, 1, 0) - rr - gg),
            float(squared(1, 0, 1) - rr - bb),
            float(squared(0, 1, 1) - gg - bb)};
}

// What refining needs of a picture whatever the palette: the blur of the
// area, the blurred picture and each cell's local distance around it.
struct Model {
    std::array<Linear, kCells> picture;
    RefinedArea area;
    RefinedDistance distance = nullptr;
    AxisBlur across, down;
    std::array<Linear, kCells> blurred;
    std::array<Quadratic, kCells> local;
};

std::array<Linear, kCells> BlurredIn(const std::array<Linear, kCells>& picture, const Model& m) {
    const RefinedArea& a = m.area;
    std::array<Linear, kCells> rows{}, out{};
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) {
            Linear s;
            for (int u = std::max(a.left, x - kRadius); u <= std::min(a.right - 1, x + kRadius);
                 ++u) {
                const float w = m.across.weight[size_t(x)][size_t(u)];
                const Linear& c = picture[size_t(kSide * y + u)];
                s.r += w * c.r, s.g += w * c.g, s.b += w * c.b;
            }
            rows[size_t(kSide * y + x)] = s;
        }
    for (int y = a.top; y < a.bottom; ++y)
        for (int x = a.left; x < a.right; ++x) {
            Linear s;
            for (int v = std::max(a.top, y - kRadius); v <= std::min(a.bottom - 1, y + kRadius);
                 ++v) {
                const float w = m.down.weight[size_t(y)][size_t(v)];
                const Linear& c = rows[size_t(kSide * v + x)];
                s.r += w * c.r, s.g += w * c.g, s.b += w * c.b;
            }
            out[size_t(kSide * y + x)] = s;
        }
    return out;
}

// The 16 palettes of a picture are refined one after the other in one
// thread, so each thread keeps the model of the last picture it saw.
const Model& ModelOf(const std::array<Linear, kCells>& picture, RefinedDistance distance,
                     const RefinedArea& area) {
    thread_local std::unique_ptr<Model> last;
    if (last && last->distance == distance && last->area.left == area.left &&
        last->area.top == area.top && last->area.right == area.right &&
        last->area.bottom == area.bottom &&
        std::memcmp(last->picture.data(), picture.data(), sizeof picture) == 0)
        return *last;
    if (!last) last = std::make_unique<Model>();
    Model& m = *last;
    m.picture = picture;
    m.area = area;
    m.distance = distance;
    m.across = AxisOf(area.left, area.right);
    m.down = AxisOf(area.top, area.bottom);
    m.blurred = BlurredIn(picture, m);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            m.local[size_t(kSide * y + x)] =
                QuadraticAt(m.blurred[size_t(kSide * y + x)], distance);
    return m;
}

} // namespace

void Refine(const std::array<Linear, kCells>& picture, const RefinedPalette& palette,
            RefinedDistance distance, const RefinedArea& area, std::array<int, kCells>& chosen) {
    if (palette.count <= 1 || !palette.plain || area.left < 0 || area.top < 0 ||
        area.right > kSide || area.bottom > kSide || area.left >= area.right ||
        area.top >= area.bottom)
        return;
    const Model& m = ModelOf(picture, distance, area);
    const auto& plain = *palette.plain;
    const int count = std::min(palette.count, kColours);

    // The error of the blurred rendering, and its distance, cell by cell.
    std::array<Linear, kCells> drawn{};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            drawn[size_t(kSide * y + x)] = palette.linear[size_t(chosen[size_t(kSide * y + x)])];
    std::array<Linear, kCells> error = BlurredIn(drawn, m);
    std::array<float, kCells> cost{};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const size_t i = size_t(kSide * y + x);
            Linear& e = error[i];
            e.r -= m.blurred[i].r, e.g -= m.blurred[i].g, e.b -= m.blurred[i].b;
            cost[i] = std::sqrt(m.local[i].Of(e.r, e.g, e.b));
        }

    // The colours tried for each cell: its nearest ones.
    std::array<std::array<int8_t, kColours>, kCells> tried;
    const int triedCount = std::min(kRefinedTried, count);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const size_t i = size_t(kSide * y + x);
            std::array<int8_t, kColours> order;
            for (int k = 0; k < count; ++k) order[size_t(k)] = int8_t(k);
            // A distance that is no number (from a colour that is none)
            // sorts last, so the order stays an order.
            auto key = [&](int8_t k) {
                const float d = plain[i][size_t(k)];
                return std::isnan(d) ? std::numeric_limits<float>::infinity() : d;
            };
            std::partial_sort(
                order.begin(), order.begin() + triedCount, order.begin() + count,
                [&](int8_t p, int8_t q) { return key(p) < key(q) || (key(p) == key(q) && p < q); });
            std::copy_n(order.begin(), triedCount, tried[i].begin());
        }

    // How many of cell (x, y) and its neighbours differ from all their
    // neighbours in the area, with the cell's slot `slot`: the speckles
    // that dithering leaves. A cell in its own nearest colour is detail of
    // the picture, not a speckle, and is not counted.
    auto slotAt = [&](int x, int y, int cx, int cy, int slot) {
        return x == cx && y == cy ? slot : chosen[size_t(kSide * y + x)];
    };
    auto isolatedNear = [&](int cx, int cy, int slot) {
        static constexpr int kNext[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        auto inside = [&](int x, int y) {
            return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
        };
        int isolated = 0;
        for (int c = -1; c < 4; ++c) {
            const int x = c < 0 ? cx : cx + kNext[c][0], y = c < 0 ? cy : cy + kNext[c][1];
            if (!inside(x, y)) continue;
            const int own = slotAt(x, y, cx, cy, slot);
            if (own == tried[size_t(kSide * y + x)][0]) continue;
            bool alone = true;
            for (const auto& next : kNext)
                if (inside(x + next[0], y + next[1]) &&
                    slotAt(x + next[0], y + next[1], cx, cy, slot) == own)
                    alone = false;
            isolated += alone;
        }
        return isolated;
    };

    std::array<bool, kCells> due{}, dueNext{};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) due[size_t(kSide * y + x)] = true;

    for (int sweep = 0; sweep < kRefinedSweeps; ++sweep) {
        bool changed = false;
        dueNext.fill(false);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const size_t j = size_t(kSide * y + x);
                if (!due[j]) continue;
                const int x0 = std::max(area.left, x - kRadius),
                          x1 = std::min(area.right - 1, x + kRadius);
                const int y0 = std::max(area.top, y - kRadius),
                          y1 = std::min(area.bottom - 1, y + kRadius);
                // A change is judged by the cells within kJudged of it,
                // where all but 2 % of the blur's weight lies; all of them
                // follow it.
                const int u0 = std::max(area.left, x - kJudged),
                          u1 = std::min(area.right - 1, x + kJudged);
                const int v0 = std::max(area.top, y - kJudged),
                          v1 = std::min(area.bottom - 1, y + kJudged);
                const int now = chosen[j];
                const Linear& from = palette.linear[size_t(now)];
                const int isolatedNow = isolatedNear(x, y, now);
                // A change must gain more than rounding could make up.
                double bestGain = -1e-4;
                int best = now;
                for (int t = 0; t < triedCount; ++t) {
                    const int k = tried[j][size_t(t)];
                    if (k == now) continue;
                    const Linear& to = palette.linear[size_t(k)];
                    const float dr = to.r - from.r, dg = to.g - from.g, db = to.b - from.b;
                    double change = kRefinedPlainShare * (double(plain[j][size_t(k)]) -
                                                          double(plain[j][size_t(now)])) +
                                    kRefinedIsolatedCost * (isolatedNear(x, y, k) - isolatedNow);
                    // The blurred distances can fall by about the step's own
                    // local distance at most (the triangle inequality);
                    // a change whose close-up cost passes that cannot win.
                    if (change - 2 * std::sqrt(m.local[j].Of(dr, dg, db)) >= bestGain) continue;
                    for (int v = v0; v <= v1; ++v) {
                        const float wy = m.down.weight[size_t(v)][size_t(y)];
                        for (int u = u0; u <= u1; ++u) {
                            const size_t i = size_t(kSide * v + u);
                            const float w = wy * m.across.weight[size_t(u)][size_t(x)];
                            const Linear& e = error[i];
                            change +=
                                std::sqrt(m.local[i].Of(e.r + w * dr, e.g + w * dg, e.b + w * db)) -
                                cost[i];
                        }
                    }
                    if (change < bestGain) bestGain = change, best = k;
                }
                if (best == now) continue;
                const Linear& to = palette.linear[size_t(best)];
                const float dr = to.r - from.r, dg = to.g - from.g, db = to.b - from.b;
                for (int v = y0; v <= y1; ++v) {
                    const float wy = m.down.weight[size_t(v)][size_t(y)];
                    for (int u = x0; u <= x1; ++u) {
                        const size_t i = size_t(kSide * v + u);
                        const float w = wy * m.across.weight[size_t(u)][size_t(x)];
                        Linear& e = error[i];
                        e.r += w * dr, e.g += w * dg, e.b += w * db;
                        cost[i] = std::sqrt(m.local[i].Of(e.r, e.g, e.b));
                        dueNext[i] = true;
                    }
                }
                chosen[j] = best;
                changed = true;
            }
        if (!changed) break;
        due = dueNext;
    }
}

} // namespace likeness
