// The chart as a person following it gets it: the PDF's text (read back by
// poppler's pdftotext), the SVG's text elements, the PNG's cells and lines.
#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "chart/chart.h"
#include "palettes/palettes.h"

namespace {

constexpr int kCell = chart::kCellPixels;
constexpr int kSpaceCell = 40; // row 2, column 9: the one cell with no code

// Every code, shifted by one each row; cell kSpaceCell holds a space.
QString EveryCode() {
    QString codes;
    for (int i = 0; i < 1024; ++i)
        codes += QLatin1Char(palettes::ColourCode(1 + (i % 32 + i / 32) % 15));
    codes[kSpaceCell] = QLatin1Char(' ');
    return codes;
}

chart::Chart EveryCodeChart(int palette = 3, bool plain = false) {
    return {QStringLiteral("Every code"), EveryCode(), palette, plain};
}

// Each code's count, and the count of cells with none (under key ' ').
QMap<QChar, int> Counts(const QString& codes) {
    QMap<QChar, int> counts;
    for (QChar c : codes) ++counts[palettes::ColourOf(c.toLatin1()) ? c : QLatin1Char(' ')];
    return counts;
}

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// What poppler's `tool` prints for the PDF `bytes`, given as its first
// argument after `options` and before `more`.
QString PopplerOutput(const char* tool, const QStringList& options, const QByteArray& bytes,
                      const QStringList& more = {}) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    QFile file(pdf);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QProcess process;
    process.start(Tool(tool), QStringList(options) << pdf << more);
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

#define NEED_POPPLER()                                                                             \
    if (Tool("pdftotext").isEmpty() || Tool("pdfinfo").isEmpty())                                  \
    GTEST_SKIP() << "poppler-utils is not installed (scripts/setup.sh test)"

QString PdfText(const chart::Chart& c, chart::Page page = chart::Page::A4) {
    return PopplerOutput("pdftotext", {QStringLiteral("-layout")},
                         chart::Bytes(c, chart::Form::Pdf, page), {QStringLiteral("-")});
}

// ---- PDF ------------------------------------------------------------------------

class PdfForms : public testing::TestWithParam<bool> {};

TEST_P(PdfForms, TextHoldsEveryRowTheNameThePaletteAndEachCount) {
    NEED_POPPLER();
    const QString codes = EveryCode();
    const QString text = PdfText(EveryCodeChart(3, GetParam()));
    const QStringList lines = text.split(QLatin1Char('\n'));

    EXPECT_TRUE(text.contains(QStringLiteral("Every code"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Palette 3")));
    // A row reads its number, its codes in order (a space cell shows nothing),
    // and its number again.
    for (int row = 0; row < 32; ++row) {
        QStringList expected{QString::number(row + 1)};
        for (int column = 0; column < 32; ++column) {
            const QChar c = codes[32 * row + column];
            if (c != QLatin1Char(' ')) expected << QString(c);
        }
        expected << QString::number(row + 1);
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            return line.split(QLatin1Char(' '), Qt::SkipEmptyParts) == expected;
        });
        EXPECT_TRUE(found) << "row " << row + 1 << ": " << expected.join(' ').toStdString();
    }
    // The column numbers 1 to 32, above and below.
    QStringList numbers;
    for (int k = 1; k <= 32; ++k) numbers << QString::number(k);
    EXPECT_EQ(lines
                  .filter(QRegularExpression(QStringLiteral("^\\s*") +
                                             numbers.join(QStringLiteral("\\s+")) +
                                             QStringLiteral("\\s*$")))
                  .size(),
              2);

    const QMap<QChar, int> counts = Counts(codes);
    QMap<QChar, int> legend;
    const QRegularExpression entry(
        QStringLiteral("(?:^|\\s)([1-9A-F]|no colour)\\s+(\\d+) cells?"));
    for (auto m = entry.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        const QString key = match.captured(1);
        legend[key.size() == 1 ? key[0] : QLatin1Char(' ')] = match.captured(2).toInt();
    }
    EXPECT_EQ(legend, counts);
    EXPECT_TRUE(text.contains(QStringLiteral("Total: 1024 cells")));
}

INSTANTIATE_TEST_SUITE_P(Chart, PdfForms, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "plain" : "filled"; });

TEST(Pdf, IsOnePageOfTheChosenPaper) {
    NEED_POPPLER();
    const struct {
        chart::Page page;
        const char* size;
    } rows[] = {{chart::Page::A4, "(A4)"}, {chart::Page::Letter, "(letter)"}};
    for (const auto& row : rows) {
        const QString info = PopplerOutput(
            "pdfinfo", {}, chart::Bytes(EveryCodeChart(), chart::Form::Pdf, row.page));
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QLatin1String(row.size))) << info.toStdString();
    }
}

// On a page of the printer's choosing, landscape too, the whole chart fits.
TEST(Pdf, APageOfAnyShapeHoldsTheWholeChart) {
    NEED_POPPLER();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                         QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
        ASSERT_TRUE(chart::PaintPage(writer, EveryCodeChart()));
    }
    const QString text =
        PopplerOutput("pdftotext", {QStringLiteral("-layout")}, bytes, {QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Every code")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total: 1024 cells"))) << text.toStdString();
    EXPECT_TRUE(PopplerOutput("pdfinfo", {}, bytes)
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

// A name longer than the chart is wide: two lines, the second cut with an
// ellipsis, whether it has spaces to wrap at or not; the chart stays as wide.
TEST(Pdf, ALongNameWrapsOntoASecondLineCutWithAnEllipsis) {
    NEED_POPPLER();
    const QString words =
        QStringLiteral("A garden of roses and tulips in the spring sun beside a blue pond ")
            .repeated(5) +
        QStringLiteral("THE END");
    const QString word = QString(200, QLatin1Char('W')) + QStringLiteral("END");
    for (const QString& name : {words, word}) {
        chart::Chart c = EveryCodeChart();
        c.name = name;
        const QString text = PdfText(c);
        EXPECT_TRUE(text.contains(QChar(0x2026))) << text.left(400).toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("END")));
        EXPECT_TRUE(text.contains(name.left(10)));
        EXPECT_EQ(chart::Size(c).width(), chart::Size(EveryCodeChart()).width());
        EXPECT_GT(chart::Size(c).height(), chart::Size(EveryCodeChart()).height());
    }
}

// A name holds what the name box or a file gave it: control characters
// (a tab, a line break) show as spaces, on the one line.
TEST(Pdf, ControlCharactersInANameShowAsSpaces) {
    NEED_POPPLER();
    chart::Chart c = EveryCodeChart();
    c.name = QStringLiteral("Rose\tgarden\nnorth\r\x01side");
    const QString text = PdfText(c);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^Rose garden north +side\n"))))
        << text.left(80).toStdString();
    EXPECT_EQ(chart::Size(c), chart::Size(EveryCodeChart()));
}

// ---- SVG ------------------------------------------------------------------------

TEST(Svg, ParsesWithOneTextElementForEachCellsCodeInOrder) {
    const QByteArray svg = chart::Bytes(EveryCodeChart(), chart::Form::Svg);
    QXmlStreamReader reader(svg);
    QStringList codes; // the texts of one code, in document order
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1String("text")) {
            const QString text = reader.readElementText();
            if (text.size() == 1 && palettes::ColourOf(text[0].toLatin1())) codes << text;
        }
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // The cells come first, row by row, the space cell left out; the legend
    // last, one of each code. (The row and column numbers 1 to 9 between.)
    QString cells = EveryCode();
    cells.remove(QLatin1Char(' '));
    ASSERT_GE(codes.size(), cells.size() + 15);
    EXPECT_EQ(codes.mid(0, cells.size()).join(QString()), cells);
    EXPECT_EQ(codes.mid(codes.size() - 15).join(QString()), QStringLiteral("123456789ABCDEF"));
}

// ---- PNG ------------------------------------------------------------------------

// The grid of a PNG chart: the top-left corner inside its bold edge, found
// as the first row of the chart that is black across the grid's width.
QPoint GridOrigin(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = qGray(image.pixel(x, y)) == 0 ? run + 1 : 0;
            if (run == 32 * kCell) return QPoint(x - run + 2, y + 1);
        }
    }
    return {-1, -1};
}

QColor TableColour(int palette, QChar code) {
    const uint32_t c = palettes::PaletteColour(palette, palettes::ColourOf(code.toLatin1()));
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

class PngPalettes : public testing::TestWithParam<int> {};

TEST_P(PngPalettes, CellsHaveThePaletteTablesColours) {
    const int palette = GetParam();
    const QImage image = chart::Image(EveryCodeChart(palette));
    ASSERT_FALSE(image.isNull());
    const QPoint origin = GridOrigin(image);
    ASSERT_NE(origin.x(), -1);
    const QString codes = EveryCode();
    for (int i = 0; i < 1024; ++i) {
        // Inside the lines, and away from the code's glyph in the middle.
        const QPoint corner = origin + QPoint(kCell * (i % 32) + 2, kCell * (i / 32) + 2);
        const QColor expected =
            codes[i] == QLatin1Char(' ') ? QColor(Qt::white) : TableColour(palette, codes[i]);
        ASSERT_EQ(image.pixelColor(corner), expected) << "cell " << i;
        ASSERT_EQ(image.pixelColor(corner + QPoint(kCell - 5, kCell - 5)), expected)
            << "cell " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Chart, PngPalettes, testing::Values(1, 5, 12, 15, 16));

// The lightness of the pixels of cell `i` that are not its ground (its
// code's glyph): the darkest and the lightest, or nothing.
std::optional<std::pair<int, int>> GlyphRange(const QImage& image, QPoint origin, int i) {
    const QPoint cell = origin + QPoint(kCell * (i % 32), kCell * (i / 32));
    const QRgb ground = image.pixel(cell + QPoint(2, 2));
    std::optional<std::pair<int, int>> range;
    for (int y = 3; y < kCell - 3; ++y)
        for (int x = 3; x < kCell - 3; ++x) {
            const QRgb c = image.pixel(cell + QPoint(x, y));
            if (c == ground) continue;
            const int gray = qGray(c);
            range = range ? std::pair(std::min(range->first, gray), std::max(range->second, gray))
                          : std::pair(gray, gray);
        }
    return range;
}

// Each code drawn in black or white, whichever stands out more; none in a
// space cell; the plain form's cells white with black codes.
TEST(Png, CodesAreBlackOrWhiteByContrastAndASpaceCellHasNone) {
    const QString codes = EveryCode();
    enum Ink { Black, White };
    const struct {
        bool plain;
        char code; // of palette 1
        QColor ground;
        Ink ink;
    } rows[] = {
        {false, 'E', Qt::black, White},
        {false, 'F', Qt::white, Black},
        {false, '3', TableColour(1, '3'), Black},
        {false, 'D', TableColour(1, 'D'), White},
        {true, 'E', Qt::white, Black},
        {true, 'D', Qt::white, Black},
    };
    for (const auto& row : rows) {
        const int cell = codes.indexOf(QLatin1Char(row.code));
        const QImage image = chart::Image(EveryCodeChart(1, row.plain));
        const QPoint origin = GridOrigin(image);
        EXPECT_EQ(
            image.pixelColor(origin + QPoint(kCell * (cell % 32) + 2, kCell * (cell / 32) + 2)),
            row.ground)
            << row.code;
        const auto glyph = GlyphRange(image, origin, cell);
        ASSERT_TRUE(glyph) << row.code;
        if (row.ink == Black)
            EXPECT_LT(glyph->first, 40) << row.code << " plain " << row.plain;
        else
            EXPECT_GT(glyph->second, 215) << row.code << " plain " << row.plain;
    }
    for (bool plain : {false, true}) {
        const QImage image = chart::Image(EveryCodeChart(1, plain));
        EXPECT_FALSE(GlyphRange(image, GridOrigin(image), kSpaceCell)) << plain;
    }
}

// Bold lines at the edges and every 8 cells, three pixels wide; thin ones
// between the other cells, one pixel.
TEST(Png, BoldLinesEveryEightCells) {
    const QImage image = chart::Image(EveryCodeChart(15, true));
    const QPoint origin = GridOrigin(image);
    const int y = origin.y() + 2; // along the first row's top, inside the cells
    const auto inked = [&](int x) { return image.pixelColor(x, y) != QColor(Qt::white); };
    for (int k = 0; k <= 32; ++k) {
        // A thin line is the first pixel of cell k; a bold one spreads one
        // pixel to either side of it.
        const int x = origin.x() + kCell * k;
        const bool bold = k % 8 == 0;
        EXPECT_TRUE(inked(x)) << "line " << k;
        EXPECT_EQ(inked(x - 1), bold) << "line " << k;
        EXPECT_EQ(inked(x + 1), bold) << "line " << k;
        EXPECT_FALSE(inked(x - 2)) << "line " << k;
        EXPECT_FALSE(inked(x + 2)) << "line " << k;
    }
}

TEST(Png, IsTheChartAloneAtTwentyFourPixelsACell) {
    const chart::Chart c = EveryCodeChart();
    const QImage image = QImage::fromData(chart::Bytes(c, chart::Form::Png), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(QSizeF(image.size()), chart::Size(c));
    EXPECT_GT(image.width(), 32 * kCell);
    EXPECT_LT(image.width(), 32 * kCell + 200); // no page around it
    EXPECT_EQ(image, chart::Image(c).convertToFormat(image.format()));
}

// ---- Any painter, and what is refused ----------------------------------------

TEST(Paint, FitsTheAreaItIsGiven) {
    const chart::Chart c = EveryCodeChart();
    QImage image(400, 800, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    ASSERT_TRUE(chart::Paint(painter, QRectF(0, 0, 400, 800), c));
    painter.end();
    // Scaled to the width, centred, at the top: the bottom left as it was.
    const double height = 400 * chart::Size(c).height() / chart::Size(c).width();
    EXPECT_EQ(image.pixelColor(200, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(200, int(height) + 2), QColor(Qt::red));
}

TEST(Refused, APaletteOutsideOneToSixteenDrawsNothing) {
    for (int palette : {0, 17, -1, 32767}) {
        chart::Chart c = EveryCodeChart(palette);
        ASSERT_TRUE(chart::Refusal(c)) << palette;
        EXPECT_TRUE(chart::Refusal(c)->contains(QString::number(palette)));
        EXPECT_TRUE(chart::Image(c).isNull());
        for (chart::Form form : {chart::Form::Pdf, chart::Form::Svg, chart::Form::Png})
            EXPECT_TRUE(chart::Bytes(c, form).isEmpty()) << palette;
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter painter(&image);
        EXPECT_FALSE(chart::Paint(painter, QRectF(0, 0, 10, 10), c));
        painter.end();
        EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    }
    EXPECT_FALSE(chart::Refusal(EveryCodeChart(1)));
    EXPECT_FALSE(chart::Refusal(EveryCodeChart(16)));
}

TEST(Forms, ComeFromTheEndingInAnyCase) {
    const struct {
        const char* path;
        std::optional<chart::Form> form;
    } rows[] = {
        {"a.pdf", chart::Form::Pdf}, {"a.PDF", chart::Form::Pdf}, {"b.svg", chart::Form::Svg},
        {"c.Png", chart::Form::Png}, {"d.jpg", std::nullopt},     {"pdf", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(chart::FormOf(QString::fromLatin1(row.path)), row.form) << row.path;
}

} // namespace
