// The chart of a pattern: what a person follows to copy it by hand, cell by
// cell. Each cell filled with its palette colour and marked with its colour
// code, the rows and columns numbered on all four sides, bold lines every 8
// cells, and a legend of the codes used with their counts. The designer and
// the converter both draw it through this, so a chart is the same from
// either. Qt Gui (and Qt SVG); needs a QGuiApplication for its fonts.
#ifndef QUILTMARK_CHART_CHART_H
#define QUILTMARK_CHART_CHART_H

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

class QPagedPaintDevice;
class QPainter;

namespace chart {

// What a chart shows.
struct Chart {
    // The heading: the pattern's name as the caller shows it (the name box's
    // text, or the file's base name). A long one wraps onto a second line
    // and is cut there with an ellipsis; control characters show as spaces.
    QString name;
    // The pattern code string, row by row from the top left. A cell whose
    // character is not a colour code (a space), and any cell past the end
    // of a shorter string, is left white with no code and counted as
    // "no colour".
    QString codes;
    // The palette number; a chart is drawn for 1 to 16 only (see Refusal).
    int palette = 1;
    // The ink-saving form: the cells unfilled, their codes alone in black.
    // The legend keeps its swatches, the one place that still says which
    // colour a code stands for.
    bool plain = false;
};

// The paper of a PDF chart. The print dialog's printer brings its own.
enum class Page { A4, Letter };

// The files a chart is written as.
enum class Form { Pdf, Svg, Png };

// Pixels per cell in a PNG chart; the chart's own units everywhere else.
constexpr int kCellPixels = 24;
// The compression of a PNG chart, on Qt's scale of 0 to 100, which Qt maps
// onto zlib's levels as c * 9 / 91: level 1, the fastest that compresses.
// The chart's flat colours compress well even so.
constexpr int kPngCompression = 11;

// Why `chart` cannot be drawn, or nothing: its palette is not 1 to 16. Every
// function below draws nothing for such a chart.
std::optional<QString> Refusal(const Chart& chart);

// The chart's size in its own units (pixels of the PNG, user units of the
// SVG). It depends on the name's length and on the number of codes used.
QSizeF Size(const Chart& chart);

// Paints the chart onto `painter`, scaled to fit `area` (in the painter's
// current coordinates), centred across it and at its top, on a white ground.
// The painter's state is kept. Returns false, painting nothing, for a refused
// chart.
bool Paint(QPainter& painter, const QRectF& area, const Chart& chart);

// Paints the chart onto one page of `device` (a QPdfWriter, or the QPrinter
// of a print dialog), fitted inside the page's margins. Returns false when
// the chart is refused or the device cannot be painted on.
bool PaintPage(QPagedPaintDevice& device, const Chart& chart);

// The chart as a picture of kCellPixels a cell, the chart alone (no page).
// A null image for a refused chart or when memory runs out.
QImage Image(const Chart& chart);

// The chart as the bytes of a file: a one-page PDF of `page` with printable
// margins and the codes as text, an SVG with one text element for each
// cell's code, or a PNG of Image written at a fast zlib level. Empty for a
// refused chart or a failed encoding.
QByteArray Bytes(const Chart& chart, Form form, Page page = Page::A4);

// The form a file name asks for by its ending, in any case: ".pdf", ".svg"
// or ".png"; nothing for any other.
std::optional<Form> FormOf(const QString& path);

// The ink of a code drawn on a cell of colour `ground`: black or white,
// whichever has the greater contrast ratio against it.
QColor CodeInk(const QColor& ground);

// The face of every text of a chart, a dependency of the package: it has
// every code's glyph.
QString Face();

// The endings FormOf takes: ".pdf", ".svg" and ".png".
QStringList FormEndings();

} // namespace chart

#endif
