// One picture of a batch, where its outputs go and what became of it: what
// the batch hands to the report.
#ifndef QUILTMARK_CONVERT_JOB_H
#define QUILTMARK_CONVERT_JOB_H

#include <QString>

#include <optional>

#include "convert/conversion.h"

namespace convert {

// One picture of a batch and where its outputs go.
struct Job {
    QString picture;
    QString outputBase; // the outputs' path without ".qmp", ".png", "-palettes.png"
};

// What became of a job.
struct JobResult {
    std::optional<Conversion> conversion; // when it was converted
    QString pattern;                      // the pattern file written
    QString error;                        // why not, when it failed
};

} // namespace convert

#endif
