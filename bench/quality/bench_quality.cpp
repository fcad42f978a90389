// How close the patterns of each matching come to the pictures they are
// made from, on a corpus of real pictures; driven by bench/quality/run.sh.
//
//   bench_quality jobs WORK PICTURE...   writes the palettes as pictures into
//       WORK/palettes and as text into WORK/palettes.txt, each picture's
//       reference as 8-bit sRGB into WORK/reference/NAME.rgb (for image-q),
//       and prints one ImageMagick job per picture, palette
//       and quantising colour space (sRGB, Lab):
//       "PICTURE WIDTH HEIGHT X Y PALETTE.png OUT.png SPACE"
//   bench_quality score WORK PICTURE...  prints the mean scores of each
//       mode, reading ImageMagick's results from WORK/im-SPACE; writes each
//       picture's scores to WORK/pictures.txt, the lightness of the
//       reference and of each pattern to WORK/lightness/NAME.txt (for
//       ssim_check.py), and WORK/previews/NAME.png: the picture, then the
//       library's, perceptual, Floyd-Steinberg, refined and ImageMagick's
//       Lab pattern, 10 times enlarged; and WORK/sides/NAME.png: the
//       reference beside the perceptual and refined patterns, each cell 8
//       pixels wide. Also reads image-q's patterns from WORK/imageq and
//       scores them with ImageMagick's as anchors (WORK/anchors.txt).
//
// Every pattern is scored against the same reference, the picture fitted
// with its aspect kept and area averaged in linear light into 32 x 32:
// "plain" is the mean CIEDE2000 of its pixels drawn in the palette's colours,
// "blurred" the same after a Gaussian blur of sigma 1 pixel on both, in
// linear light, and "SSIM L*" the structural similarity of their CIELAB
// lightness.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "library/quiltmark.h"
#include "likeness/measures.h"
#include "likeness/perceptual.h"
#include "palettes/palettes.h"
#include "patterns/fitting.h"
#include "platform/gdi/gdi.h"

namespace {

using likeness::Dither;
using likeness::LinearPicture;
using likeness::Metric;
using patterns::Fitting;

QImage Load(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) return image;
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    return opaque;
}

QString Name(const QString& path) {
    return QFileInfo(path).completeBaseName();
}

using palettes::PaletteColour;

QRgb AsQRgb(uint32_t c) {
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

struct Pattern {
    int palette = 0;
    QString codes;
};

struct Score {
    double plain = 0, blurred = 0, ssim = 0;
};

// The lightness of the cells a fitted picture covers, row by row.
struct Lightness {
    int width = 0, height = 0;
    std::vector<double> values;
    double& At(int x, int y) { return values[size_t(width * y + x)]; }
    double At(int x, int y) const { return values[size_t(width * y + x)]; }
};

// The cells whose lightness SSIM compares: those the picture covers, grown
// evenly into the margins to the 11 cells a side that its window needs
// (a wide logo covers only 7 rows).
likeness::Covered SsimArea(likeness::Covered covered) {
    auto grow = [](int& low, int& high) {
        while (high - low < 11) {
            if (low > 0) --low;
            if (high - low < 11 && high < 32) ++high;
        }
    };
    grow(covered.left, covered.right);
    grow(covered.top, covered.bottom);
    return covered;
}

Lightness LightnessOf(const LinearPicture& picture, const likeness::Covered& covered) {
    Lightness lightness{covered.right - covered.left, covered.bottom - covered.top, {}};
    for (int y = covered.top; y < covered.bottom; ++y)
        for (int x = covered.left; x < covered.right; ++x)
            lightness.values.push_back(likeness::CieLab(picture[size_t(32 * y + x)]).L);
    return lightness;
}

// scipy.ndimage.gaussian_filter of sigma 1.5 cut at 3.5 sigma (11 taps),
// edges reflected (d c b a | a b c d | d c b a), as structural_similarity
// calls it.
Lightness Gaussian(const Lightness& picture) {
    constexpr int kRadius = 5;
    static const std::array<double, 2 * kRadius + 1> kernel = [] {
        std::array<double, 2 * kRadius + 1> k{};
        double sum = 0;
        for (int i = -kRadius; i <= kRadius; ++i)
            sum += k[size_t(i + kRadius)] = std::exp(-0.5 * i * i / 2.25);
        for (double& w : k) w /= sum;
        return k;
    }();
    auto reflect = [](int i, int n) { return i < 0 ? -i - 1 : i > n - 1 ? 2 * n - 1 - i : i; };
    auto pass = [&](const Lightness& from, bool across) {
        Lightness to = from;
        for (int y = 0; y < from.height; ++y)
            for (int x = 0; x < from.width; ++x) {
                double s = 0;
                for (int i = -kRadius; i <= kRadius; ++i)
                    s += kernel[size_t(i + kRadius)] *
                         (across ? from.At(reflect(x + i, from.width), y)
                                 : from.At(x, reflect(y + i, from.height)));
                to.At(x, y) = s;
            }
        return to;
    };
    return pass(pass(picture, false), true);
}

// The mean structural similarity of two lightness pictures as
// scikit-image's structural_similarity gives it with data_range=100,
// gaussian_weights=True, sigma=1.5, use_sample_covariance=False: the map of
// local similarities, its 5 pixels along the edges left out.
double Ssim(const Lightness& x, const Lightness& y) {
    Lightness xx = x, yy = y, xy = x;
    for (size_t i = 0; i < x.values.size(); ++i)
        xx.values[i] = x.values[i] * x.values[i], yy.values[i] = y.values[i] * y.values[i],
        xy.values[i] = x.values[i] * y.values[i];
    const Lightness ux = Gaussian(x), uy = Gaussian(y), uxx = Gaussian(xx), uyy = Gaussian(yy),
                    uxy = Gaussian(xy);
    const double c1 = 1.0, c2 = 9.0; // (0.01 R)^2, (0.03 R)^2 with R = 100
    double sum = 0;
    for (int row = 5; row < x.height - 5; ++row)
        for (int column = 5; column < x.width - 5; ++column) {
            const double mx = ux.At(column, row), my = uy.At(column, row);
            const double vx = uxx.At(column, row) - mx * mx, vy = uyy.At(column, row) - my * my,
                         vxy = uxy.At(column, row) - mx * my;
            sum +=
                (2 * mx * my + c1) * (2 * vxy + c2) / ((mx * mx + my * my + c1) * (vx + vy + c2));
        }
    return sum / ((x.width - 10) * (x.height - 10));
}

// The mean CIEDE2000 of two pictures over the covered cells.
double MeanIn(const LinearPicture& first, const LinearPicture& second,
              const likeness::Covered& covered) {
    double sum = 0;
    for (int y = covered.top; y < covered.bottom; ++y)
        for (int x = covered.left; x < covered.right; ++x)
            sum += likeness::Ciede2000(likeness::CieLab(first[size_t(32 * y + x)]),
                                       likeness::CieLab(second[size_t(32 * y + x)]));
    return sum / ((covered.right - covered.left) * (covered.bottom - covered.top));
}

// The plain and blurred scores, over the cells the picture covers (its
// margins are no part of it), the blur within them.
Score PlainAndBlurred(const likeness::FittedPicture& reference, const LinearPicture& drawn) {
    const likeness::Covered& covered = reference.covered;
    return {
        MeanIn(reference, drawn, covered),
        MeanIn(likeness::Blurred(reference, covered), likeness::Blurred(drawn, covered), covered),
        0};
}

Score ScoreOf(const likeness::FittedPicture& reference, const Pattern& pattern) {
    const LinearPicture drawn = likeness::Drawn(pattern.codes, int16_t(pattern.palette));
    Score score = PlainAndBlurred(reference, drawn);
    score.ssim = Ssim(LightnessOf(reference, SsimArea(reference.covered)),
                      LightnessOf(drawn, SsimArea(reference.covered)));
    return score;
}

// The designer's result: the picture drawn into a white 32 x 32 DC as the
// fitting chooser draws it, each palette rendered by the library's
// Hearthify, the first of the smallest totals kept.
Pattern Library(const QImage& picture) {
    const int w = picture.width(), h = picture.height();
    HDC source = CreateMemoryDC(w, h);
    HDC target = CreateMemoryDC(32, 32);
    int stride = 0;
    uint32_t* bits = GetMemoryDCBits(source, nullptr, nullptr, &stride);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < w; ++x)
            bits[size_t(y) * size_t(stride) + size_t(x)] = line[x] & 0xFFFFFF;
    }
    patterns::DrawFitting(Fitting::AspectKept, target, source, float(w), float(h));
    Pattern best;
    int32_t bestTotal = 0;
    for (int16_t p = 1; p <= palettes::kPaletteCount; ++p) {
        int32_t total = 0;
        const BSTR result = Hearthify(target, p, &total);
        const QString codes = QString::fromUtf16(result, SysStringLen(result));
        SysFreeString(result);
        if (p == 1 || total < bestTotal) {
            bestTotal = total;
            best = {p, codes};
        }
    }
    DeleteMemoryDC(target);
    DeleteMemoryDC(source);
    return best;
}

Pattern Perceptual(const likeness::FittedPicture& fitted, Dither dither, Metric metric) {
    // The same as the loop below, refining the best palette alone.
    if (dither == Dither::Refined && metric == Metric::Ciede2000) {
        likeness::BestRendering r = likeness::RenderBestPalette(fitted, dither);
        return {r.palette, r.rendering.codes};
    }
    Pattern best;
    double bestTotal = 0;
    for (int16_t p = 1; p <= palettes::kPaletteCount; ++p) {
        const likeness::Rendering r = likeness::RenderPerceptual(fitted, p, dither, metric);
        if (p == 1 || r.total < bestTotal) {
            bestTotal = r.total;
            best = {p, r.codes};
        }
    }
    return best;
}

// ImageMagick's remaps, one folder per quantising colour space.
const char* const kImSpaces[] = {"sRGB", "Lab"};

QString ImPath(const QString& work, const QString& space, const QString& name, int palette) {
    return QStringLiteral("%1/im-%2/%3-%4.png")
        .arg(work, space, name)
        .arg(palette, 2, 10, QChar(u'0'));
}

// ImageMagick's remap read back as codes: every pixel is one of the
// palette's colours, or within a level or two of one when quantised in Lab
// (the way back to sRGB rounds); it takes the nearest by channel
// differences, and the largest of those differences is kept.
Pattern ImPattern(const QImage& image, int palette, int* offPalette) {
    Pattern pattern{palette, QString()};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = image.pixel(x, y);
            int best = 1, bestDistance = 1 << 30;
            for (int k = 1; k <= palettes::kColourCount; ++k) {
                const QRgb c = AsQRgb(PaletteColour(palette, k));
                const int d = std::abs(qRed(p) - qRed(c)) + std::abs(qGreen(p) - qGreen(c)) +
                              std::abs(qBlue(p) - qBlue(c));
                if (d < bestDistance) best = k, bestDistance = d;
            }
            *offPalette = std::max(*offPalette, bestDistance);
            pattern.codes.append(QLatin1Char(palettes::ColourCode(best)));
        }
    return pattern;
}

// ImageMagick's best palette by the same blurred score; none without its
// results.
std::optional<Pattern> ImageMagick(const QString& work, const QString& space, const QString& name,
                                   const likeness::FittedPicture& reference, int* offPalette) {
    std::optional<Pattern> best;
    double bestBlurred = 0;
    for (int p = 1; p <= palettes::kPaletteCount; ++p) {
        const QImage image(ImPath(work, space, name, p));
        if (image.width() != 32 || image.height() != 32) return {};
        const Pattern pattern = ImPattern(image, p, offPalette);
        const double blurred = ScoreOf(reference, pattern).blurred;
        if (p == 1 || blurred < bestBlurred) {
            bestBlurred = blurred;
            best = pattern;
        }
    }
    return best;
}

// ---- Anchors: every palette's pattern by another program ------------------

// The share of the cells a picture covers that differ from every
// neighbour they have there (four inside, three along an edge, two in a
// corner).
double IsolatedShare(const QString& codes, const likeness::Covered& covered) {
    int isolated = 0;
    for (int y = covered.top; y < covered.bottom; ++y)
        for (int x = covered.left; x < covered.right; ++x) {
            const QChar c = codes[32 * y + x];
            bool alone = true;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                if (covered.Has(x + dx, y + dy) && codes[32 * (y + dy) + x + dx] == c)
                    alone = false;
            isolated += alone;
        }
    return double(isolated) / ((covered.right - covered.left) * (covered.bottom - covered.top));
}

// One picture's 16 patterns by one anchor variant, palette p's at [p - 1].
using SixteenPatterns = std::array<Pattern, palettes::kPaletteCount>;

// image-q's patterns of a picture, by variant, from WORK/imageq/NAME.txt.
std::map<std::string, SixteenPatterns> ImageQ(const QString& work, const QString& name) {
    std::map<std::string, SixteenPatterns> variants;
    QFile file(work + "/imageq/" + name + ".txt");
    if (!file.open(QIODevice::ReadOnly)) return variants;
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split(' ');
        if (parts.size() != 3 || parts[2].size() != 1024) continue;
        const int palette = parts[1].toInt();
        if (!palettes::IsPaletteNumber(int16_t(palette))) continue;
        QString codes;
        for (const char slot : parts[2])
            codes.append(
                QLatin1Char(palettes::ColourCode(int(QByteArray(1, slot).toInt(nullptr, 16)) + 1)));
        variants[parts[0].toStdString()][size_t(palette - 1)] = {palette, codes};
    }
    return variants;
}

// What one anchor variant under one rule comes to over the corpus.
struct AnchorMean {
    std::string name;
    Score sum;
    double isolated = 0;
    int pictures = 0;
    Score Mean() const {
        return {sum.plain / pictures, sum.blurred / pictures, sum.ssim / pictures};
    }
};

// The ways an anchor's palette is chosen for a picture: the Dithered
// likeness's own (the blurred total + 0.5 x the plain one, as the refined
// dithering chooses by its first diffusion), Floyd-Steinberg's (+ 0.3 x
// the plain one), and the blurred total alone. All are kept, and each score
// is compared with the best of them.
constexpr int kRuleCount = 3;
const char* const kRules[kRuleCount] = {"own rule", "Floyd-Steinberg's rule", "blurred"};
constexpr double kRulePlainShares[kRuleCount] = {0.5, 0.3, 0};
using RuleMeans = std::array<AnchorMean, kRuleCount>;

// Adds a picture's 16 patterns by one variant to both rules' means.
void AddAnchor(const likeness::FittedPicture& reference, const SixteenPatterns& sixteen,
               RuleMeans& means) {
    std::array<int, kRuleCount> best;
    best.fill(-1);
    std::array<double, kRuleCount> bestTotal{};
    for (int p = 0; p < palettes::kPaletteCount; ++p) {
        if (sixteen[size_t(p)].codes.size() != 1024) return;
        const Score score =
            PlainAndBlurred(reference, likeness::Drawn(sixteen[size_t(p)].codes,
                                                       int16_t(sixteen[size_t(p)].palette)));
        for (size_t r = 0; r < kRuleCount; ++r) {
            const double total = score.blurred + kRulePlainShares[r] * score.plain;
            if (best[r] < 0 || total < bestTotal[r]) best[r] = p, bestTotal[r] = total;
        }
    }
    for (size_t r = 0; r < kRuleCount; ++r) {
        const Pattern& chosen = sixteen[size_t(best[r])];
        const Score score = ScoreOf(reference, chosen);
        means[r].sum.plain += score.plain;
        means[r].sum.blurred += score.blurred;
        means[r].sum.ssim += score.ssim;
        means[r].isolated += IsolatedShare(chosen.codes, reference.covered);
        ++means[r].pictures;
    }
}

// ImageMagick's 16 remaps of a picture in one colour space; none without
// them all.
std::optional<SixteenPatterns> ImageMagickSixteen(const QString& work, const QString& space,
                                                  const QString& name, int* offPalette) {
    SixteenPatterns sixteen;
    for (int p = 1; p <= palettes::kPaletteCount; ++p) {
        const QImage image(ImPath(work, space, name, p));
        if (image.width() != 32 || image.height() != 32) return {};
        sixteen[size_t(p - 1)] = ImPattern(image, p, offPalette);
    }
    return sixteen;
}

QImage Enlarged(const Pattern& pattern) {
    QImage image(320, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < 1024; ++i)
        painter.fillRect(10 * (i % 32), 10 * (i / 32), 10, 10,
                         QColor(AsQRgb(PaletteColour(
                             pattern.palette, palettes::ColourOf(pattern.codes[i].toLatin1())))));
    return image;
}

// The reference, Closer and the refined Dithered side by side, each cell 8
// pixels wide.
void WriteSides(const QString& path, const LinearPicture& reference,
                const std::vector<Pattern>& patterns) {
    constexpr int kScale = 8, kSide = 32 * kScale, kGap = 8;
    QImage sheet(int(kSide + (kSide + kGap) * patterns.size()), kSide, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < 1024; ++i) {
        const likeness::Linear& c = reference[size_t(i)];
        painter.fillRect(kScale * (i % 32), kScale * (i / 32), kScale, kScale,
                         QColor(likeness::LinearToByte(c.r), likeness::LinearToByte(c.g),
                                likeness::LinearToByte(c.b)));
    }
    for (size_t k = 0; k < patterns.size(); ++k)
        painter.drawImage(int(kSide + kGap + (kSide + kGap) * k), 0,
                          Enlarged(patterns[k]).scaled(kSide, kSide));
    sheet.save(path);
}

void WritePreview(const QString& path, const QImage& picture,
                  const std::vector<Pattern>& patterns) {
    const int gap = 8;
    QImage sheet(int(320 + (320 + gap) * patterns.size()), 320, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    const QImage shown = picture.scaled(320, 320, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage((320 - shown.width()) / 2, (320 - shown.height()) / 2, shown);
    for (size_t i = 0; i < patterns.size(); ++i)
        painter.drawImage(int(320 + gap + (320 + gap) * i), 0, Enlarged(patterns[i]));
    sheet.save(path);
}

// The reference rounded to 8-bit sRGB, row by row, for image-q.
bool WriteReference(const QString& path, const LinearPicture& reference) {
    QByteArray bytes;
    for (const likeness::Linear& c : reference)
        for (const float v : {c.r, c.g, c.b}) bytes.append(char(likeness::LinearToByte(v)));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int Jobs(const QString& work, const QStringList& pictures) {
    QDir().mkpath(work + "/palettes");
    QDir().mkpath(work + "/reference");
    QDir().mkpath(work + "/imageq");
    {
        QFile list(work + "/palettes.txt");
        if (!list.open(QIODevice::WriteOnly)) return 1;
        for (int p = 1; p <= palettes::kPaletteCount; ++p) {
            QString line;
            for (int k = 1; k <= palettes::kColourCount; ++k)
                line += QStringLiteral("%1 ").arg(AsQRgb(PaletteColour(p, k)) & 0xFFFFFF, 6, 16,
                                                  QChar(u'0'));
            list.write((line.trimmed() + "\n").toLatin1());
        }
    }
    for (const char* space : kImSpaces) QDir().mkpath(work + "/im-" + space);
    for (int p = 1; p <= palettes::kPaletteCount; ++p) {
        QImage palette(15, 1, QImage::Format_RGB32);
        for (int k = 1; k <= palettes::kColourCount; ++k)
            palette.setPixel(k - 1, 0, AsQRgb(PaletteColour(p, k)));
        palette.save(QStringLiteral("%1/palettes/%2.png").arg(work).arg(p, 2, 10, QChar(u'0')));
    }
    for (const QString& path : pictures) {
        const QImage picture = Load(path);
        if (picture.isNull()) continue;
        const patterns::Placement at =
            patterns::Place(Fitting::AspectKept, float(picture.width()), float(picture.height()));
        if (!WriteReference(work + "/reference/" + Name(path) + ".rgb",
                            likeness::FitLinear(picture, Fitting::AspectKept, picture.size())))
            return 1;
        for (const char* space : kImSpaces)
            for (int p = 1; p <= palettes::kPaletteCount; ++p)
                std::printf(
                    "%s %d %d %d %d %s %s %s\n", qPrintable(path), at.width, at.height, at.x, at.y,
                    qPrintable(
                        QStringLiteral("%1/palettes/%2.png").arg(work).arg(p, 2, 10, QChar(u'0'))),
                    qPrintable(ImPath(work, QLatin1String(space), Name(path), p)), space);
    }
    return 0;
}

// One way of making a pattern of a picture; nothing when it has no result
// for the picture.
struct Mode {
    const char* name;
    std::function<std::optional<Pattern>(const QImage&, const likeness::FittedPicture&,
                                         const QString&)>
        run;
    bool timed = true;
};

Mode PerceptualMode(const char* name, Dither dither, Metric metric) {
    return {name, [=](const QImage&, const likeness::FittedPicture& fitted, const QString&) {
                return std::optional(Perceptual(fitted, dither, metric));
            }};
}

void PrintLightness(FILE* file, const char* name, double ssim, const LinearPicture& picture,
                    const likeness::Covered& covered) {
    const Lightness lightness = LightnessOf(picture, SsimArea(covered));
    std::fprintf(file, "%s %.9f %d %d", name, ssim, lightness.width, lightness.height);
    for (const double l : lightness.values) std::fprintf(file, " %.9f", l);
    std::fprintf(file, "\n");
}

// The anchors' means, all of them in WORK/anchors.txt; the dithered ones
// (those whose mean blurred score is below the undithered matching's less a
// third), the best of each score among them, and whether the refined
// dithering is at least as good as every one of them on all three at once.
void Anchors(const QString& work, const std::map<std::string, RuleMeans>& anchors,
             const Score& undithered, const Score& refined, double refinedIsolated) {
    struct Row {
        std::string name;
        Score mean;
        double isolated;
    };
    std::vector<Row> dithered;
    FILE* all = std::fopen(qPrintable(work + "/anchors.txt"), "w");
    for (const auto& [name, rules] : anchors)
        for (size_t r = 0; r < kRuleCount; ++r) {
            if (rules[r].pictures == 0) continue;
            const Row row{name + ", " + kRules[r], rules[r].Mean(),
                          rules[r].isolated / rules[r].pictures};
            if (all)
                std::fprintf(all, "%-58s %8.3f %8.3f %7.4f %6.1f%% %3d\n", row.name.c_str(),
                             row.mean.plain, row.mean.blurred, row.mean.ssim, 100 * row.isolated,
                             rules[r].pictures);
            if (row.mean.blurred < undithered.blurred * 2 / 3) dithered.push_back(row);
        }
    if (all) std::fclose(all);
    std::printf("\n%zu anchor variants and rules (all in %s); %zu dither (blurred below %.3f)\n",
                anchors.size() * kRuleCount, qPrintable(work + "/anchors.txt"), dithered.size(),
                undithered.blurred * 2 / 3);
    if (dithered.empty()) return;
    auto print = [](const char* what, const Row& row) {
        std::printf("  %-13s %-58s %8.3f %8.3f %7.4f %6.1f%%\n", what, row.name.c_str(),
                    row.mean.plain, row.mean.blurred, row.mean.ssim, 100 * row.isolated);
    };
    auto best = [&](auto better) {
        return *std::min_element(dithered.begin(), dithered.end(), better);
    };
    const Row plain = best([](const Row& a, const Row& b) { return a.mean.plain < b.mean.plain; });
    const Row blurred =
        best([](const Row& a, const Row& b) { return a.mean.blurred < b.mean.blurred; });
    const Row ssim = best([](const Row& a, const Row& b) { return a.mean.ssim > b.mean.ssim; });
    const Row calm = best([](const Row& a, const Row& b) { return a.isolated < b.isolated; });
    print("best plain", plain);
    print("best blurred", blurred);
    print("best SSIM", ssim);
    print("calmest", calm);
    for (const Row& row : dithered)
        if (row.name.rfind("imagemagick", 0) == 0) print("imagemagick", row);
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    std::printf("refined against every dithered anchor: plain %.3f / %.3f %s, blurred %.3f / "
                "%.3f %s, SSIM %.4f / %.4f %s, isolated %.1f %% (at most 15 %%) %s\n",
                refined.plain, plain.mean.plain, verdict(refined.plain <= plain.mean.plain),
                refined.blurred, blurred.mean.blurred,
                verdict(refined.blurred <= blurred.mean.blurred), refined.ssim, ssim.mean.ssim,
                verdict(refined.ssim >= ssim.mean.ssim), 100 * refinedIsolated,
                verdict(refinedIsolated <= 0.15));
}

int ScoreAll(const QString& work, const QStringList& pictures) {
    QDir().mkpath(work + "/previews");
    QDir().mkpath(work + "/lightness");
    QDir().mkpath(work + "/sides");
    int offPalette = 0;
    std::vector<Mode> modes = {
        {"library", [](const QImage& p, const likeness::FittedPicture&,
                       const QString&) { return std::optional(Library(p)); }},
        PerceptualMode("perceptual", Dither::None, Metric::Ciede2000),
        PerceptualMode("floyd-steinberg", Dither::FloydSteinberg, Metric::Ciede2000),
        PerceptualMode("ordered", Dither::Ordered, Metric::Ciede2000),
        PerceptualMode("oklab", Dither::None, Metric::OkLab),
        PerceptualMode("fs-oklab", Dither::FloydSteinberg, Metric::OkLab),
        PerceptualMode("refined", Dither::Refined, Metric::Ciede2000),
    };
    for (const char* space : kImSpaces)
        modes.push_back(
            {space == std::string_view("Lab") ? "imagemagick-lab" : "imagemagick",
             [&offPalette, work, space](const QImage&, const likeness::FittedPicture& reference,
                                        const QString& name) {
                 return ImageMagick(work, QLatin1String(space), name, reference, &offPalette);
             },
             false});
    // The columns of each table, and the patterns the previews show.
    enum {
        kLibrary,
        kPerceptual,
        kFloydSteinberg,
        kOrdered,
        kOkLab,
        kFsOkLab,
        kRefined,
        kIm,
        kImLab
    };
    const int shownModes[] = {kLibrary, kPerceptual, kFloydSteinberg, kRefined, kImLab};
    // Each anchor variant's means under each rule, by its name.
    std::map<std::string, RuleMeans> anchors;
    std::vector<double> isolated(modes.size(), 0);

    FILE* table = std::fopen(qPrintable(work + "/pictures.txt"), "w");
    if (!table) return 1;
    std::fprintf(table, "%-22s", "picture");
    for (const Mode& m : modes) std::fprintf(table, " %23s", m.name);
    std::fprintf(table, "\n%-22s", "");
    for (size_t i = 0; i < modes.size(); ++i)
        std::fprintf(table, " %7s %7s %7s", "plain", "blur", "ssim");
    std::fprintf(table, "\n");

    std::vector<std::vector<std::optional<Score>>> scores;
    std::vector<double> seconds(modes.size(), 0);
    for (const QString& path : pictures) {
        const QImage picture = Load(path);
        if (picture.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            continue;
        }
        const QString name = Name(path);
        // Fitted with the cells it covers, which the matching counts alone;
        // every pattern is scored on the whole square.
        const likeness::FittedPicture reference =
            likeness::FitLinear(picture, Fitting::AspectKept, picture.size());
        FILE* lightness = std::fopen(qPrintable(work + "/lightness/" + name + ".txt"), "w");
        if (!lightness) return 1;
        PrintLightness(lightness, "reference", 1, reference, reference.covered);
        std::vector<std::optional<Score>> row;
        std::map<int, Pattern> patterns;
        std::fprintf(table, "%-22s", qPrintable(name.left(22)));
        for (size_t m = 0; m < modes.size(); ++m) {
            const auto start = std::chrono::steady_clock::now();
            const std::optional<Pattern> pattern = modes[m].run(picture, reference, name);
            seconds[m] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!pattern) {
                row.emplace_back();
                std::fprintf(table, " %7s %7s %7s", "-", "-", "-");
                continue;
            }
            row.push_back(ScoreOf(reference, *pattern));
            isolated[m] += IsolatedShare(pattern->codes, reference.covered);
            std::fprintf(table, " %7.3f %7.3f %7.4f", row.back()->plain, row.back()->blurred,
                         row.back()->ssim);
            PrintLightness(lightness, modes[m].name, row.back()->ssim,
                           likeness::Drawn(pattern->codes, int16_t(pattern->palette)),
                           reference.covered);
            patterns[int(m)] = *pattern;
        }
        std::fclose(lightness);
        std::fprintf(table, "\n");
        scores.push_back(row);

        // The anchors: ImageMagick's two remaps and every variant of image-q,
        // the variants shared among the cores.
        std::vector<std::pair<std::string, SixteenPatterns>> variants;
        for (const char* space : kImSpaces)
            if (const auto sixteen =
                    ImageMagickSixteen(work, QLatin1String(space), name, &offPalette))
                variants.emplace_back(std::string("imagemagick -quantize ") + space, *sixteen);
        for (auto& [variant, sixteen] : ImageQ(work, name))
            variants.emplace_back("image-q " + variant, std::move(sixteen));
        std::vector<RuleMeans*> into;
        for (const auto& v : variants) into.push_back(&anchors[v.first]);
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        std::vector<std::thread> threads;
        for (int t = 0; t < cores; ++t)
            threads.emplace_back([&, t] {
                for (size_t v = size_t(t); v < variants.size(); v += size_t(cores))
                    AddAnchor(reference, variants[v].second, *into[v]);
            });
        for (std::thread& thread : threads) thread.join();

        std::vector<Pattern> shown;
        for (const int m : shownModes)
            if (patterns.count(m)) shown.push_back(patterns[m]);
        WritePreview(QStringLiteral("%1/previews/%2.png").arg(work, name), picture, shown);
        if (patterns.count(kPerceptual) && patterns.count(kRefined))
            WriteSides(QStringLiteral("%1/sides/%2.png").arg(work, name), reference,
                       {patterns[kPerceptual], patterns[kRefined]});
    }
    std::fclose(table);
    if (scores.empty()) return 1;

    // The means over the pictures that each mode has a result for.
    std::vector<Score> mean(modes.size());
    std::vector<int> counted(modes.size(), 0);
    for (size_t m = 0; m < modes.size(); ++m) {
        for (const auto& row : scores) {
            if (!row[m]) continue;
            mean[m].plain += row[m]->plain;
            mean[m].blurred += row[m]->blurred;
            mean[m].ssim += row[m]->ssim;
            ++counted[m];
        }
        if (counted[m] > 0)
            mean[m].plain /= counted[m], mean[m].blurred /= counted[m], mean[m].ssim /= counted[m];
    }
    std::printf("%zu pictures; each one's scores in %s\n\n", scores.size(),
                qPrintable(work + "/pictures.txt"));
    std::printf("%-18s %10s %12s %8s %9s %10s\n", "mean", "plain", "blurred", "SSIM L*", "isolated",
                "ms");
    for (size_t m = 0; m < modes.size(); ++m) {
        std::printf("%-18s %10.3f %12.3f %8.4f %8.1f%%", modes[m].name, mean[m].plain,
                    mean[m].blurred, mean[m].ssim,
                    counted[m] ? 100 * isolated[m] / counted[m] : 0.0);
        if (modes[m].timed) std::printf(" %10.2f", 1000 * seconds[m] / double(scores.size()));
        if (counted[m] != int(scores.size())) std::printf("  (%d pictures)", counted[m]);
        std::printf("\n");
    }
    std::printf("ms: per picture, all 16 palettes, the fitting left out\n");
    if (offPalette)
        std::printf("ImageMagick's pixels lie up to %d levels (summed over the channels) off "
                    "the palette's colours\n",
                    offPalette);
    std::printf("\n");

    auto below = [](double ours, double theirs) { return 100 * (1 - ours / theirs); };
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    const double p1 = below(mean[kPerceptual].plain, mean[kLibrary].plain);
    const double p2 = below(mean[kFloydSteinberg].blurred, mean[kLibrary].blurred);
    std::printf("perceptual vs library, plain:        %5.1f %% below (goal 15 %%)  %s\n", p1,
                verdict(p1 >= 15));
    std::printf("floyd-steinberg vs library, blurred: %5.1f %% below (goal 60 %%)  %s\n", p2,
                verdict(p2 >= 60));
    if (counted[kImLab] > 0) {
        const Score& fs = mean[kFloydSteinberg];
        const Score& im = mean[kImLab];
        std::printf("floyd-steinberg vs imagemagick-lab, at least as good on all three: plain "
                    "%.3f / %.3f %s, blurred %.3f / %.3f %s, SSIM %.4f / %.4f %s\n",
                    fs.plain, im.plain, verdict(fs.plain <= im.plain), fs.blurred, im.blurred,
                    verdict(fs.blurred <= im.blurred), fs.ssim, im.ssim,
                    verdict(fs.ssim >= im.ssim));
    }
    Anchors(work, anchors, mean[kPerceptual], mean[kRefined],
            counted[kRefined] ? isolated[kRefined] / counted[kRefined] : 1);
    std::printf("oklab vs perceptual (CIEDE2000), plain: %+.1f %%; fs-oklab vs floyd-steinberg, "
                "blurred: %+.1f %%\n",
                100 * (mean[kOkLab].plain / mean[kPerceptual].plain - 1),
                100 * (mean[kFsOkLab].blurred / mean[kFloydSteinberg].blurred - 1));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || (args[1] != "jobs" && args[1] != "score")) {
        std::fprintf(stderr, "usage: bench_quality jobs|score WORK PICTURE...\n");
        return 2;
    }
    const QStringList pictures = args.mid(3);
    return args[1] == "jobs" ? Jobs(args[2], pictures) : ScoreAll(args[2], pictures);
}
