// One picture of a batch, where its outputs go and what became of it: what
// the batch hands to the report.
#ifndef QUILTMARK_CONVERT_JOB_H
#define QUILTMARK_CONVERT_JOB_H

#include <QString>

#include <optional>

#include "convert/conversion.h"

namespace convert {

// One picture of a batch and where its outputs go. Its paths keep the bytes
// of the names they came from (core::DecodeNativeName).
struct Job {
    QString picture;     // as given or found; "-" for standard input
    QString outputBase;  // the outputs' path without ".qmp", ".png", "-palettes.png"
    QString patternFile; // the pattern file's path when -o names it; empty otherwise
    QString refusal;     // why it is refused before it is converted; empty otherwise
};

enum class Outcome { Converted, Failed, Skipped };

// What became of a job.
struct JobResult {
    Outcome outcome = Outcome::Failed;
    std::optional<Conversion> conversion; // when it was converted
    QString pattern;                      // the pattern file written
    QString error;                        // why not, when it failed or was skipped
};

} // namespace convert

#endif
