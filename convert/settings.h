// What the command line asks of one run of the converter.
#ifndef QUILTMARK_CONVERT_SETTINGS_H
#define QUILTMARK_CONVERT_SETTINGS_H

#include <QString>
#include <QStringList>

#include <optional>

#include "chart/chart.h"
#include "convert/choices.h"
#include "likeness/perceptual.h"
#include "patterns/fitting.h"
#include "patterns/pattern_writer.h"

namespace convert {

enum class Match { Library, Perceptual };
using likeness::Dither;

// What becomes of a picture whose outputs exist already.
enum class ExistingOutputs {
    Refused,  // kept, and the picture counts as failed
    Replaced, // --force
    Skipped,  // --skip-existing: kept, and the picture is passed over
};

// How a batch of pictures is converted and what it writes.
struct Settings {
    patterns::Fitting fitting = patterns::Fitting::AspectKept;
    int16_t palette = 0; // 1 to 16, or 0 for the best
    Match match = Match::Perceptual;
    Dither dither = Dither::None;
    patterns::PatternForm form = patterns::PatternForm::Binary;
    std::optional<QString> name; // the pattern's name; the picture's base name without it
    bool preview = false;
    bool sheet = false;
    bool charts = false; // NAME-chart.pdf too
    // The chart's form, for --chart and --charts.
    bool plain = false;
    chart::Page page = chart::Page::A4;
    QString report; // empty: none; "-": standard output, as CSV
    QString outputFolder = QStringLiteral(".");
    QString outputFile; // -o NAME.qmp: the one picture's pattern file; empty otherwise
    bool recursive = false;
    ExistingOutputs existing = ExistingOutputs::Refused;
    bool quiet = false;
    int jobs = 0; // 0: one per core
};

// The words --fit, --match, --dither and --form take, which the reports
// show too.
inline constexpr Choice<patterns::Fitting> kFittings[] = {
    {"centred", patterns::Fitting::Centred},
    {"centered", patterns::Fitting::Centred}, // an alias: taken, never printed
    {"stretched", patterns::Fitting::Stretched},
    {"aspect", patterns::Fitting::AspectKept},
};
inline constexpr Choice<Match> kMatches[] = {
    {"perceptual", Match::Perceptual},
    {"library", Match::Library},
};
inline constexpr Choice<Dither> kDithers[] = {
    {"none", Dither::None},
    {"floyd-steinberg", Dither::FloydSteinberg},
    {"ordered", Dither::Ordered},
};
inline constexpr Choice<patterns::PatternForm> kForms[] = {
    {"binary", patterns::PatternForm::Binary},
    {"xml", patterns::PatternForm::Xml},
};

// The papers --page takes.
inline constexpr Choice<chart::Page> kPages[] = {
    {"a4", chart::Page::A4},
    {"letter", chart::Page::Letter},
};

// The options that say what becomes of existing outputs, by their words
// (the default, Refused, has none).
inline constexpr Choice<ExistingOutputs> kExistingOutputs[] = {
    {"force", ExistingOutputs::Replaced},
    {"skip-existing", ExistingOutputs::Skipped},
};

} // namespace convert

#endif
