/*
 * Marks an editing grid that is already drawn by writing straight into its DC's pixels. Each
 * cell's ground comes from the matching pixel of the preview and is made pale when another colour
 * is highlighted. The cell's code is then blended over that ground through a cached glyph, in an
 * ink chosen once for each ground. Cells that need neither mark keep the pixels they had, so the
 * grid must be drawn before it is marked.
 */
#include "designer/main/grid_marks.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstddef>

#include "chart/chart.h"
#include "palettes/palettes.h"
#include "patterns/grid_view.h"

namespace gridmarks {

namespace {

constexpr int kSide = 32;
// A glyph covers the cell's block inside its left and top lines.
constexpr int kGlyph = patterns::kGridCellPixels - 1;

// Each code's coverage, colour 1 to 15 at its number, drawn at the first
// use: a pencil step then only blends.
const std::array<QImage, palettes::kColourCount + 1>& Glyphs() {
    // Entry 0 stays a null image, so only colours 1 to 15 may be looked up.
    static const std::array<QImage, palettes::kColourCount + 1> glyphs = [] {
        std::array<QImage, palettes::kColourCount + 1> made;
        QFont font(chart::Face());
        font.setPixelSize(kGlyph);
        font.setBold(true);
        for (int colour = 1; colour <= palettes::kColourCount; ++colour) {
            QImage glyph(kGlyph, kGlyph, QImage::Format_Alpha8);
            glyph.fill(0);
            QPainter p(&glyph);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRect(0, 0, kGlyph, kGlyph), Qt::AlignCenter,
                       QString(QLatin1Char(palettes::ColourCode(colour))));
            made[colour] = glyph;
        }
        return made;
    }();
    return glyphs;
}

// Alpha 0 gives the ground and 255 the ink, and adding 127 rounds to the nearest value. The top
// byte comes out zero, so the caller must restore it.
uint32_t Blend(uint32_t ground, uint32_t ink, int alpha) {
    const auto channel = [&](int shift) {
        const int g = (ground >> shift) & 0xFF, i = (ink >> shift) & 0xFF;
        return static_cast<uint32_t>((g * (255 - alpha) + i * alpha + 127) / 255) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// The code's ink on each ground met in one drawing: a pattern has at most 16
// colours (and as many pale ones), and the contrast is costly to work out.
class Inks {
  public:
    uint32_t On(uint32_t ground) {
        // The search stops at m_count because the unused entries are zero and would match a black
        // ground.
        for (int i = 0; i < m_count; ++i)
            if (m_grounds[i] == ground) return m_inks[i];
        const uint32_t ink = chart::CodeInk(QColor::fromRgb(ground)).rgb() & 0xFFFFFF;
        // Once the table is full, further grounds still get the right ink, worked out anew at each
        // call.
        if (m_count < kKept) {
            m_grounds[m_count] = ground;
            m_inks[m_count++] = ink;
        }
        return ink;
    }

  private:
    static constexpr int kKept = 64;
    std::array<uint32_t, kKept> m_grounds{}, m_inks{};
    int m_count = 0;
};

} // namespace

// Black, for example, becomes 0xAAAAAA: (0 * 85 + 255 * 170 + 127) / 255 = 170 in each channel.
uint32_t Pale(uint32_t rgb) {
    return Blend(rgb, 0xFFFFFF, 170);
}

bool DrawGridMarks(HDC grid, HDC preview, const QString& codes, const Marks& marks) {
    int width = 0, height = 0, stride = 0, previewWidth = 0, previewHeight = 0, previewStride = 0;
    uint32_t* bits = GetMemoryDCBits(grid, &width, &height, &stride);
    const uint32_t* cells = GetMemoryDCBits(preview, &previewWidth, &previewHeight, &previewStride);
    if (bits == nullptr || cells == nullptr || width < patterns::kGridPixels ||
        height < patterns::kGridPixels || previewWidth < kSide || previewHeight < kSide)
        return false;
    // Tested after the DCs, so a dead one returns false even when no marks are wanted.
    if (!marks.codes && !marks.highlight) return true;
    const auto* glyphs = marks.codes ? &Glyphs() : nullptr;
    Inks inks;

    for (int row = 0; row < kSide; ++row) {
        const patterns::CellSpan down = patterns::GridCellSpan(row);
        for (int col = 0; col < kSide; ++col) {
            const int i = row * kSide + col;
            const int colour = i < codes.size() ? palettes::ColourOf(codes[i].toLatin1()) : 0;
            uint32_t ground = cells[std::ptrdiff_t(row) * previewStride + col] & 0xFFFFFF;
            // A cell without a colour is paled too when colours 1 to 15 are highlighted.
            const bool pale = marks.highlight && colour != marks.colour;
            if (pale) ground = Pale(ground);
            const bool code = marks.codes && colour != 0;
            if (!pale && !code) continue;

            const patterns::CellSpan across = patterns::GridCellSpan(col);
            // Chosen after paling, so the ink contrasts with the ground that will show.
            const uint32_t ink = code ? inks.On(ground) : 0;
            const int glyphLeft = col * patterns::kGridCellPixels + 1;
            const int glyphTop = row * patterns::kGridCellPixels + 1;
            for (int y = down.first; y <= down.last; ++y) {
                uint32_t* line = bits + std::ptrdiff_t(y) * stride;
                const int gy = y - glyphTop;
                const uchar* coverage =
                    code && gy >= 0 && gy < kGlyph ? (*glyphs)[colour].constScanLine(gy) : nullptr;
                for (int x = across.first; x <= across.last; ++x) {
                    const int gx = x - glyphLeft;
                    const int alpha =
                        coverage != nullptr && gx >= 0 && gx < kGlyph ? coverage[gx] : 0;
                    // The pixel's top byte is kept. Where the glyph has no coverage the ground is
                    // written, which also fills a pale cell that has no code.
                    line[x] =
                        (line[x] & 0xFF000000u) | (alpha == 0 ? ground : Blend(ground, ink, alpha));
                }
            }
        }
    }
    return true;
}

} // namespace gridmarks
