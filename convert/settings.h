// What the command line asks of one run of the converter.
#ifndef QUILTMARK_CONVERT_SETTINGS_H
#define QUILTMARK_CONVERT_SETTINGS_H

#include <QString>
#include <QStringList>

#include <optional>

#include "convert/choices.h"
#include "likeness/perceptual.h"
#include "patterns/fitting.h"
#include "patterns/pattern_writer.h"

namespace convert {

enum class Match { Library, Perceptual };
using likeness::Dither;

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
    QString report; // empty: none
    QString outputFolder = QStringLiteral(".");
    bool recursive = false;
    bool force = false;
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

} // namespace convert

#endif
