// How close the patterns of each matching come to the pictures they are
// made from, on a corpus of real pictures; driven by bench/quality/run.sh.
//
//   bench_quality jobs WORK PICTURE...   writes the palettes as pictures into
//       WORK/palettes and prints one ImageMagick job per picture and palette:
//       "PICTURE WIDTH HEIGHT X Y PALETTE.png OUT.png"
//   bench_quality score WORK PICTURE...  prints the table, reading the
//       ImageMagick results from WORK/im, and writes WORK/previews/NAME.png:
//       the picture, then the library's, perceptual, Floyd-Steinberg,
//       ordered and ImageMagick's pattern, 10 times enlarged.
//
// Every pattern is scored against the same reference, the picture fitted
// with its aspect kept and area averaged in linear light into 32 x 32:
// "plain" is the mean CIEDE2000 of its pixels drawn in the palette's colours,
// "blurred" the same after a Gaussian blur of sigma 1 pixel on both, in
// linear light.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "library/quiltmark.h"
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
    double plain = 0, blurred = 0;
};

Score ScoreOf(const LinearPicture& reference, const Pattern& pattern) {
    const LinearPicture drawn = likeness::Drawn(pattern.codes, int16_t(pattern.palette));
    return {likeness::MeanCiede2000(reference, drawn),
            likeness::MeanCiede2000(likeness::Blurred(reference), likeness::Blurred(drawn))};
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

Pattern Perceptual(const LinearPicture& fitted, Dither dither, Metric metric) {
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

QString ImPath(const QString& work, const QString& name, int palette) {
    return QStringLiteral("%1/im/%2-%3.png").arg(work, name).arg(palette, 2, 10, QChar(u'0'));
}

// ImageMagick's remap read back as codes: every pixel is one of the
// palette's colours; one that is not (there should be none) takes the
// nearest by channel differences and is counted.
Pattern ImPattern(const QImage& image, int palette, int* strays) {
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
            if (bestDistance != 0) ++*strays;
            pattern.codes.append(QLatin1Char(palettes::ColourCode(best)));
        }
    return pattern;
}

// ImageMagick's best palette by the same blurred score; none without its
// results.
bool ImageMagick(const QString& work, const QString& name, const LinearPicture& reference,
                 Pattern* best, int* strays) {
    double bestBlurred = 0;
    for (int p = 1; p <= palettes::kPaletteCount; ++p) {
        const QImage image(ImPath(work, name, p));
        if (image.width() != 32 || image.height() != 32) return false;
        const Pattern pattern = ImPattern(image, p, strays);
        const double blurred = ScoreOf(reference, pattern).blurred;
        if (p == 1 || blurred < bestBlurred) {
            bestBlurred = blurred;
            *best = pattern;
        }
    }
    return true;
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

int Jobs(const QString& work, const QStringList& pictures) {
    QDir().mkpath(work + "/palettes");
    QDir().mkpath(work + "/im");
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
        for (int p = 1; p <= palettes::kPaletteCount; ++p)
            std::printf(
                "%s %d %d %d %d %s %s\n", qPrintable(path), at.width, at.height, at.x, at.y,
                qPrintable(
                    QStringLiteral("%1/palettes/%2.png").arg(work).arg(p, 2, 10, QChar(u'0'))),
                qPrintable(ImPath(work, Name(path), p)));
    }
    return 0;
}

struct Mode {
    const char* name;
    std::function<Pattern(const QImage&, const LinearPicture&)> run;
};

Mode PerceptualMode(const char* name, Dither dither, Metric metric) {
    return {name, [=](const QImage&, const LinearPicture& fitted) {
                return Perceptual(fitted, dither, metric);
            }};
}

int ScoreAll(const QString& work, const QStringList& pictures) {
    QDir().mkpath(work + "/previews");
    const std::vector<Mode> modes = {
        {"library", [](const QImage& p, const LinearPicture&) { return Library(p); }},
        PerceptualMode("perceptual", Dither::None, Metric::Ciede2000),
        PerceptualMode("floyd-steinberg", Dither::FloydSteinberg, Metric::Ciede2000),
        PerceptualMode("ordered", Dither::Ordered, Metric::Ciede2000),
        PerceptualMode("oklab", Dither::None, Metric::OkLab),
        PerceptualMode("fs-oklab", Dither::FloydSteinberg, Metric::OkLab),
    };
    const size_t im = modes.size(); // ImageMagick's column

    std::vector<std::vector<Score>> scores;
    std::vector<double> seconds(modes.size(), 0);
    int strays = 0, imMissing = 0;
    std::printf("%-22s", "picture");
    for (const Mode& m : modes) std::printf(" %15s", m.name);
    std::printf(" %15s\n%-22s", "imagemagick", "");
    for (size_t i = 0; i <= modes.size(); ++i) std::printf(" %7s %7s", "plain", "blur");
    std::printf("\n");

    for (const QString& path : pictures) {
        const QImage picture = Load(path);
        if (picture.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            continue;
        }
        const LinearPicture reference =
            likeness::FitLinear(picture, Fitting::AspectKept, picture.size());
        std::vector<Score> row;
        std::vector<Pattern> shown;
        std::printf("%-22s", qPrintable(Name(path).left(22)));
        for (size_t m = 0; m < modes.size(); ++m) {
            const auto start = std::chrono::steady_clock::now();
            const Pattern pattern = modes[m].run(picture, reference);
            seconds[m] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            row.push_back(ScoreOf(reference, pattern));
            std::printf(" %7.3f %7.3f", row.back().plain, row.back().blurred);
            if (m < 4) shown.push_back(pattern);
        }
        Pattern imBest;
        if (ImageMagick(work, Name(path), reference, &imBest, &strays)) {
            row.push_back(ScoreOf(reference, imBest));
            std::printf(" %7.3f %7.3f", row.back().plain, row.back().blurred);
            shown.push_back(imBest);
        } else {
            row.push_back({-1, -1});
            ++imMissing;
            std::printf(" %7s %7s", "-", "-");
        }
        std::printf("\n");
        scores.push_back(row);
        WritePreview(QStringLiteral("%1/previews/%2.png").arg(work, Name(path)), picture, shown);
    }
    if (scores.empty()) return 1;

    std::vector<Score> mean(modes.size() + 1);
    for (size_t m = 0; m <= modes.size(); ++m) {
        int n = 0;
        for (const auto& row : scores) {
            if (row[m].plain < 0) continue;
            mean[m].plain += row[m].plain;
            mean[m].blurred += row[m].blurred;
            ++n;
        }
        if (n > 0) mean[m].plain /= n, mean[m].blurred /= n;
    }
    std::printf("%-22s", "mean");
    for (const Score& s : mean) std::printf(" %7.3f %7.3f", s.plain, s.blurred);
    std::printf("\n\n%zu pictures", scores.size());
    if (imMissing) std::printf(" (ImageMagick missing for %d)", imMissing);
    if (strays) std::printf(", %d ImageMagick pixels off the palette", strays);
    std::printf("\nms per picture, all 16 palettes (fitting excluded):");
    for (size_t m = 0; m < modes.size(); ++m)
        std::printf(" %s %.2f", modes[m].name, 1000 * seconds[m] / double(scores.size()));
    std::printf("\n\n");

    auto below = [](double ours, double theirs) { return 100 * (1 - ours / theirs); };
    const double p1 = below(mean[1].plain, mean[0].plain);
    const double p2 = below(mean[2].blurred, mean[0].blurred);
    std::printf("perceptual vs library, plain:        %5.1f %% below (goal 15 %%)  %s\n", p1,
                p1 >= 15 ? "met" : "MISSED");
    std::printf("floyd-steinberg vs library, blurred: %5.1f %% below (goal 60 %%)  %s\n", p2,
                p2 >= 60 ? "met" : "MISSED");
    if (mean[im].plain > 0) {
        const double p3 = below(mean[2].blurred, mean[im].blurred);
        std::printf("floyd-steinberg vs ImageMagick, blurred: %5.1f %% below (goal 25 %%)  %s\n",
                    p3, p3 >= 25 ? "met" : "MISSED");
    }
    std::printf("oklab vs perceptual (CIEDE2000), plain: %+.1f %%; fs-oklab vs floyd-steinberg, "
                "blurred: %+.1f %%\n",
                100 * (mean[4].plain / mean[1].plain - 1),
                100 * (mean[5].blurred / mean[2].blurred - 1));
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
