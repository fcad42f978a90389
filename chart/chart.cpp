/*
 * Draws a pattern chart, with heading, numbered grid of coded cells and legend, and encodes it as
 * PDF, SVG or PNG. LayOut first works out every position and text in chart units, measuring fonts
 * on a small image of its own, and Draw then puts that Layout on whatever painter it is given.
 * Paint and Image, and SvgBytes through the same two steps, differ only in the device and scaling
 * around them, which keeps the outputs alike. Refusal is checked at the public drawing functions,
 * before a palette colour is looked up; the Draw helpers rely on that and check nothing
 * themselves.
 */
#include "chart/chart.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTextLayout>

#include <array>
#include <cmath>
#include <vector>

#include "palettes/palettes.h"

namespace chart {

namespace {

constexpr int kSide = 32;    // cells across and down
constexpr int kBoldStep = 8; // a bold line every this many cells
constexpr double kCell = kCellPixels;
constexpr double kMargin = 16;     // white around the chart
constexpr double kNumberBand = 28; // the row and column numbers beside the grid
constexpr double kThinLine = 1;
constexpr double kBoldLine = 3;
constexpr double kGridSide = kSide * kCell;
// 32 + 56 + 768 = 856 units. It is a whole number, so the int(kWidth) of the PNG and SVG sizes
// cuts nothing off.
constexpr double kWidth = 2 * kMargin + 2 * kNumberBand + kGridSide;
constexpr double kContentWidth = kWidth - 2 * kMargin;
constexpr int kNameLines = 2; // a longer name is cut with an ellipsis
constexpr int kLegendColumns = 4;
constexpr double kLegendRow = 30;
// 824 / 4 = 206 units for a swatch, its code and its count.
constexpr double kLegendColumn = kContentWidth / kLegendColumns;
constexpr double kSwatch = kCell;
constexpr double kPageMarginMm = 12.7; // half an inch: inside what printers reach

// The face of every text: fonts-dejavu-core, which the package depends on,
// has every code's glyph.
constexpr char kFace[] = "DejaVu Sans";
constexpr char kNoColour[] = "no colour";

// Sized in pixels rather than points, because a point size would grow with the device's resolution
// while the layout's units stay fixed.
QFont Font(int pixels, bool bold) {
    QFont font(QString::fromLatin1(kFace));
    font.setPixelSize(pixels);
    font.setBold(bold);
    // The same shapes and advances on every device, so the PDF, the SVG and
    // the PNG are laid out alike.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

struct Fonts {
    QFont name = Font(22, true);
    QFont palette = Font(16, false);
    QFont number = Font(11, false);
    QFont code = Font(14, true);
    QFont legend = Font(14, false);
    QFont legendCode = Font(16, true);
};

// Measured on an image, whatever the painter's device: pixel-sized fonts
// have the same metrics everywhere, and the layout must not follow a
// printer's resolution.
class Measure {
  public:
    Measure() : m_device(1, 1, QImage::Format_RGB32) {}
    QFontMetricsF Metrics(const QFont& font) const { return QFontMetricsF(font, &m_device); }
    // For a QTextLayout, which must measure on the same device as Metrics; the pointer is good
    // only while this Measure lives.
    const QPaintDevice* Device() const { return &m_device; }

  private:
    QImage m_device;
};

// Colour `colour` (1 to 15) of the palette table's palette `palette`.
QColor TableColour(int palette, int colour) {
    // The packed value has red in its low byte and blue in its third: 0x0000FF is pure red,
    // 0xFF0000 pure blue.
    const uint32_t c = palettes::PaletteColour(palette, colour);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Relative luminance (sRGB), for the code's black or white.
double Luminance(const QColor& colour) {
    // Undoes the sRGB curve, so that the weights below apply to linear light. The weights add up
    // to 1: white gives 1 and black 0.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

// The colour number of each cell, 0 for no colour.
std::array<int, palettes::kCellCount> CellColours(const QString& codes) {
    // Starts at zero, so cells past the end of a short string stay "no colour"; characters beyond
    // the last cell are ignored.
    std::array<int, palettes::kCellCount> colours{};
    for (int i = 0; i < palettes::kCellCount && i < codes.size(); ++i) {
        const QChar c = codes[i];
        // Tested before narrowing to char: U+0141 would otherwise lose its high byte and pass for
        // 'A'. Legend and DrawCells use the result as an index without a check, so it has to lie
        // within 0 to kColourCount.
        colours[i] = c.unicode() < 128 ? palettes::ColourOf(char(c.unicode())) : 0;
    }
    return colours;
}

// One row of the legend: a colour number and its cells, 0 for "no colour".
struct LegendEntry {
    int colour;
    int count;
};

// Lists the used colours in ascending order with "no colour" last. Each cell is counted in exactly
// one slot, so the counts add up to kCellCount, the total DrawLegend prints.
std::vector<LegendEntry> Legend(const std::array<int, palettes::kCellCount>& colours) {
    std::array<int, palettes::kColourCount + 1> counts{};
    for (int c : colours) ++counts[c];
    std::vector<LegendEntry> legend;
    for (int c = 1; c <= palettes::kColourCount; ++c)
        if (counts[c] > 0) legend.push_back({c, counts[c]});
    if (counts[0] > 0) legend.push_back({0, counts[0]});
    return legend;
}

QString Cells(int count) {
    return count == 1 ? QStringLiteral("1 cell") : QStringLiteral("%1 cells").arg(count);
}

// The name as lines of at most the chart's width: wrapped at words (or
// anywhere in a word too long for a line), the last line cut with an
// ellipsis when more is left.
QStringList NameLines(const QString& name, const QFont& font, const Measure& measure) {
    // Works on a copy and swaps characters one for one. A line separator left in would force a
    // break in the text layout. A name of nothing but blanks gives no lines, and LayOut then
    // leaves out the heading's space.
    QString text = name;
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    text = text.trimmed();
    if (text.isEmpty()) return {};
    QTextLayout layout(text, font, measure.Device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before textStart and textLength are read, since it decides how
        // much text the line takes.
        line.setLineWidth(kContentWidth);
        // On the last line allowed, all the remaining text is taken, not just what fits, so that
        // elidedText can tell whether anything is cut. A remainder that fits comes back whole,
        // without an ellipsis.
        if (lines.size() == kNameLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines << measure.Metrics(font).elidedText(rest, Qt::ElideRight, kContentWidth);
            break;
        }
        // Trimmed to drop the space at which the line was wrapped.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Where everything of one chart goes, in the chart's units.
struct Layout {
    Fonts fonts;
    QStringList name;
    QString palette;
    std::array<int, palettes::kCellCount> colours{};
    std::vector<LegendEntry> legend;
    int legendRows = 0;
    // Upper edges, not baselines; the drawing functions add the ascents below.
    double nameTop = 0, paletteTop = 0, gridTop = 0, legendTop = 0, totalTop = 0;
    double height = 0;
    // Slot 0 stays empty here and in codeOffset, as DrawCells skips cells without a colour.
    std::array<QString, palettes::kColourCount + 1> codeText;
    std::array<double, palettes::kColourCount + 1> codeOffset{}; // centring in a cell
    double codeBaseline = 0;
    double nameAscent = 0, nameSpacing = 0, paletteAscent = 0, legendAscent = 0;
    double legendBaseline = 0; // in a legend row
    double noColourWidth = 0;
};

constexpr double kGridLeft = kMargin + kNumberBand;

// Runs y down the page from the top margin, noting where each part starts, so a longer name or
// more legend rows push down whatever follows.
Layout LayOut(const Chart& chart) {
    const Measure measure;
    Layout l;
    l.name = NameLines(chart.name, l.fonts.name, measure);
    l.palette = QStringLiteral("Palette %1").arg(chart.palette);
    l.colours = CellColours(chart.codes);
    l.legend = Legend(l.colours);
    // Rounds up to whole rows: 4 entries take (4 + 3) / 4 = 1 row, 5 take 2.
    l.legendRows = int((l.legend.size() + kLegendColumns - 1) / kLegendColumns);

    l.nameAscent = measure.Metrics(l.fonts.name).ascent();
    l.nameSpacing = measure.Metrics(l.fonts.name).lineSpacing();
    l.paletteAscent = measure.Metrics(l.fonts.palette).ascent();
    l.legendAscent = measure.Metrics(l.fonts.legend).ascent();
    // Centres a capital by its own height, not by the font's full line: a cap height of 12 in the
    // 24-unit swatch puts the baseline at 18, leaving 6 above and 6 below.
    l.legendBaseline = (kSwatch + measure.Metrics(l.fonts.legendCode).capHeight()) / 2;
    l.noColourWidth = measure.Metrics(l.fonts.legend).horizontalAdvance(QLatin1String(kNoColour));

    double y = kMargin;
    l.nameTop = y;
    y += l.name.size() * l.nameSpacing;
    if (!l.name.isEmpty()) y += 4;
    l.paletteTop = y;
    y += measure.Metrics(l.fonts.palette).lineSpacing() + 8;
    // The column numbers stand between the palette line and the grid, and a second band follows
    // below the grid.
    l.gridTop = y + kNumberBand;
    y = l.gridTop + kGridSide + kNumberBand + 12;
    l.legendTop = y;
    y += l.legendRows * kLegendRow + 6;
    l.totalTop = y;
    y += measure.Metrics(l.fonts.legend).lineSpacing() + kMargin;
    // Image and SvgBytes convert this to int, which would cut off a fraction of the bottom margin
    // if it were not rounded up here.
    l.height = std::ceil(y); // whole pixels of the PNG

    const QFontMetricsF code = measure.Metrics(l.fonts.code);
    for (int c = 1; c <= palettes::kColourCount; ++c) {
        l.codeText[c] = QString(QLatin1Char(palettes::ColourCode(c)));
        // Worked out for each code because the face is proportional: an advance of 10 starts 7
        // units into the cell.
        l.codeOffset[c] = (kCell - code.horizontalAdvance(l.codeText[c])) / 2;
    }
    l.codeBaseline = (kCell + code.capHeight()) / 2;
    return l;
}

void DrawHeading(QPainter& p, const Layout& l) {
    p.setPen(Qt::black);
    p.setFont(l.fonts.name);
    double y = l.nameTop;
    for (const QString& line : l.name) {
        // drawText at a point takes the baseline, hence the ascent added to the line's top.
        p.drawText(QPointF(kMargin, y + l.nameAscent), line);
        y += l.nameSpacing;
    }
    p.setFont(l.fonts.palette);
    p.drawText(QPointF(kMargin, l.paletteTop + l.paletteAscent), l.palette);
}

void DrawCells(QPainter& p, const Layout& l, const Chart& chart) {
    p.setFont(l.fonts.code);
    for (int i = 0; i < palettes::kCellCount; ++i) {
        const int colour = l.colours[i];
        if (colour == 0) continue; // white, as the ground is
        // Cells run row by row: cell 33 is column 1 of row 1, so its x is 44 + 24 = 68.
        const double x = kGridLeft + (i % kSide) * kCell, y = l.gridTop + (i / kSide) * kCell;
        QColor ink = Qt::black;
        if (!chart.plain) {
            const QColor fill = TableColour(chart.palette, colour);
            p.fillRect(QRectF(x, y, kCell, kCell), fill);
            ink = CodeInk(fill);
        }
        p.setPen(ink);
        p.drawText(QPointF(x + l.codeOffset[colour], y + l.codeBaseline), l.codeText[colour]);
    }
}

// Line k lies on the left (or top) edge of cell k; a bold one spreads one
// unit before that edge and one after the thin one's.
void DrawLines(QPainter& p, const Layout& l) {
    // Thin lines go first, so that the black bold ones lie unbroken over the grey at the
    // crossings.
    for (bool bold : {false, true}) {
        const double width = bold ? kBoldLine : kThinLine;
        const double before = bold ? 1 : 0;
        const QColor colour = bold ? QColor(Qt::black) : QColor(0x40, 0x40, 0x40);
        for (int k = 0; k <= kSide; ++k) {
            if ((k % kBoldStep == 0) != bold) continue;
            const double at = k * kCell - before;
            p.fillRect(QRectF(kGridLeft + at, l.gridTop - before, width, kGridSide + width),
                       colour);
            p.fillRect(QRectF(kGridLeft - before, l.gridTop + at, kGridSide + width, width),
                       colour);
        }
    }
}

void DrawNumbers(QPainter& p, const Layout& l) {
    p.setPen(Qt::black);
    p.setFont(l.fonts.number);
    const double gridRight = kGridLeft + kGridSide, gridBottom = l.gridTop + kGridSide;
    for (int k = 0; k < kSide; ++k) {
        const QString number = QString::number(k + 1);
        const double along = k * kCell;
        // Above, below, left and right of the grid. The 2 units left free keep the numbers off the
        // outer bold line, which reaches 2 past the grid's right and bottom edges.
        for (const QRectF& band : {
                 QRectF(kGridLeft + along, l.gridTop - kNumberBand, kCell, kNumberBand - 2),
                 QRectF(kGridLeft + along, gridBottom + 2, kCell, kNumberBand - 2),
                 QRectF(kMargin, l.gridTop + along, kNumberBand - 2, kCell),
                 QRectF(gridRight + 2, l.gridTop + along, kNumberBand - 2, kCell),
             })
            p.drawText(band, Qt::AlignCenter, number);
    }
}

void DrawLegend(QPainter& p, const Layout& l, const Chart& chart) {
    for (size_t i = 0; i < l.legend.size(); ++i) {
        const LegendEntry& entry = l.legend[i];
        // Fills downwards, then across: with 5 entries in 2 rows, entry 3 goes to column 1, row 1.
        // legendRows is at least 1 whenever there is an entry, so the division holds.
        const double x = kMargin + kLegendColumn * double(i / l.legendRows);
        const double y = l.legendTop + kLegendRow * double(i % l.legendRows);
        const QRectF swatch(x, y, kSwatch, kSwatch);
        p.fillRect(swatch, entry.colour == 0 ? QColor(Qt::white)
                                             : TableColour(chart.palette, entry.colour));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        // Drawn half a unit inwards, so that the 1-unit pen, centred on its path, stays within the
        // swatch.
        p.drawRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
        const double textLeft = x + kSwatch + 8;
        double countLeft = textLeft + kCell + 4;
        p.setPen(Qt::black);
        if (entry.colour == 0) {
            p.setFont(l.fonts.legend);
            p.drawText(QPointF(textLeft, y + l.legendBaseline), QLatin1String(kNoColour));
            // "no colour" is wider than the single cell allowed for a code, so its count starts
            // after the measured text.
            countLeft = textLeft + l.noColourWidth + 8;
        } else {
            p.setFont(l.fonts.legendCode);
            p.drawText(QPointF(textLeft, y + l.legendBaseline),
                       QString(QLatin1Char(palettes::ColourCode(entry.colour))));
        }
        p.setFont(l.fonts.legend);
        p.drawText(QPointF(countLeft, y + l.legendBaseline), Cells(entry.count));
    }
    p.setFont(l.fonts.legend);
    p.drawText(QPointF(kMargin, l.totalTop + l.legendAscent),
               QStringLiteral("Total: %1").arg(Cells(palettes::kCellCount)));
}

// The order matters: the ground covers whatever a new image's memory held, and the lines come
// after the cells, whose fills would hide them.
void Draw(QPainter& p, const Layout& l, const Chart& chart) {
    p.fillRect(QRectF(0, 0, kWidth, l.height), Qt::white);
    DrawHeading(p, l);
    DrawCells(p, l, chart);
    DrawLines(p, l);
    DrawNumbers(p, l);
    DrawLegend(p, l, chart);
}

struct FormEnding {
    const char* ending;
    Form form;
};
// Both FormOf and FormEndings read this table, so they cannot disagree; a new form needs a row
// here and a case in Bytes.
constexpr FormEnding kFormEndings[] = {
    {".pdf", Form::Pdf},
    {".svg", Form::Svg},
    {".png", Form::Png},
};

QByteArray PdfBytes(const Chart& chart, Page page) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // Lives in an inner scope so that the writer is gone before the bytes are returned and
        // before the buffer it writes to.
        QPdfWriter writer(&buffer);
        const QPageSize size(page == Page::Letter ? QPageSize::Letter : QPageSize::A4);
        const qreal m = kPageMarginMm;
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(m, m, m, m),
                                         QPageLayout::Millimeter));
        writer.setTitle(chart.name);
        writer.setCreator(QStringLiteral("Quiltmark"));
        if (!PaintPage(writer, chart)) return {};
    }
    return bytes;
}

QByteArray SvgBytes(const Chart& chart) {
    const Layout l = LayOut(chart);
    const QSize size(int(kWidth), int(l.height));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    // The view box equals the size, so one user unit is one pixel and the layout needs no scaling.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96); // a unit is a CSS pixel
    generator.setTitle(chart.name);
    QPainter painter;
    if (!painter.begin(&generator)) return {};
    Draw(painter, l, chart);
    // The generator writes the document out when painting ends, so the bytes are not complete
    // before this call.
    painter.end();
    return bytes;
}

QByteArray PngBytes(const Chart& chart) {
    const QImage image = Image(chart);
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file ending to take it from.
    QImageWriter writer(&buffer, QByteArrayLiteral("png"));
    writer.setCompression(kPngCompression);
    if (!writer.write(image)) return {};
    return bytes;
}

} // namespace

// An empty result means the chart can be drawn, so callers read `if (Refusal(chart))` as
// "refused".
std::optional<QString> Refusal(const Chart& chart) {
    if (palettes::IsPaletteNumber(chart.palette)) return {};
    return QStringLiteral("its palette %1 is not 1 to 16").arg(chart.palette);
}

// Needs a full layout for the height alone; the width is the same for every chart.
QSizeF Size(const Chart& chart) {
    return QSizeF(kWidth, LayOut(chart).height);
}

bool Paint(QPainter& painter, const QRectF& area, const Chart& chart) {
    if (Refusal(chart)) return false;
    const Layout l = LayOut(chart);
    // The tighter direction decides: an area of 1712 by 3000 and a chart 1000 high give min(2, 3)
    // = 2.
    const double scale = std::min(area.width() / kWidth, area.height() / l.height);
    // Written as a negation so that a NaN scale is turned away along with zero and negative ones.
    if (!(scale > 0)) return false;
    painter.save();
    // Moved before scaling, so the offset counts in the caller's units: at scale 1, an area 1000
    // wide leaves 72 on each side.
    painter.translate(area.left() + (area.width() - kWidth * scale) / 2, area.top());
    painter.scale(scale, scale);
    Draw(painter, l, chart);
    painter.restore();
    return true;
}

bool PaintPage(QPagedPaintDevice& device, const Chart& chart) {
    if (Refusal(chart)) return false;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // The painter's origin is the top left inside the margins.
    const bool painted = Paint(painter, QRectF(0, 0, device.width(), device.height()), chart);
    painter.end();
    return painted;
}

QImage Image(const Chart& chart) {
    if (Refusal(chart)) return {};
    const Layout l = LayOut(chart);
    QImage image(int(kWidth), int(l.height), QImage::Format_RGB32);
    if (image.isNull()) return {};
    QPainter painter(&image);
    Draw(painter, l, chart);
    return image;
}

QByteArray Bytes(const Chart& chart, Form form, Page page) {
    if (Refusal(chart)) return {};
    switch (form) {
    case Form::Pdf:
        return PdfBytes(chart, page);
    case Form::Svg:
        return SvgBytes(chart);
    case Form::Png:
        return PngBytes(chart);
    }
    return {};
}

std::optional<Form> FormOf(const QString& path) {
    // The dot is part of the ending: "a.PDF" is a PDF, a file named just "pdf" is none.
    for (const FormEnding& row : kFormEndings)
        if (path.endsWith(QLatin1String(row.ending), Qt::CaseInsensitive)) return row.form;
    return {};
}

QStringList FormEndings() {
    QStringList endings;
    for (const FormEnding& row : kFormEndings) endings << QLatin1String(row.ending);
    return endings;
}

QColor CodeInk(const QColor& ground) {
    const double l = Luminance(ground);
    // The contrast ratio is (lighter + 0.05) / (darker + 0.05), with black at luminance 0 and
    // white at 1. Pure blue, at 0.0722, gives 2.4 for black and 8.6 for white, so white; pure red,
    // at 0.2126, gives 5.3 and 4.0, so black. A tie goes to black.
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? Qt::black : Qt::white;
}

QString Face() {
    return QString::fromLatin1(kFace);
}

} // namespace chart
