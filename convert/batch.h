// A batch of pictures converted in parallel, each failure reported and the
// rest converted.
#ifndef QUILTMARK_CONVERT_BATCH_H
#define QUILTMARK_CONVERT_BATCH_H

#include <QString>
#include <QStringList>

#include <vector>

#include "convert/conversion.h"
#include "convert/job.h"
#include "convert/settings.h"

namespace convert {

// The pictures of the batch, in order: each input as given ("-" is standard
// input), and for a folder the files in it whose names end in a dot and the
// ending of a format decoded here (pictures::PictureEndingNames, in any
// case), sub-folders too with `recursive`, sorted by the bytes of their
// paths. PNGs the converter wrote itself (previews, sheets, renderings;
// IsConverterPng) are passed over. A picture found in a folder keeps its
// place below it in the output folder; every output is named after its
// picture's base name, taken literally, inside the output folder.
//
// What cannot be converted is a job with a refusal, in its place: a path
// that names nothing ("File not found"), a folder that cannot be read, a
// folder that holds no picture, and a picture one of whose outputs would be
// an output of an earlier one, or would replace a picture of the batch.
std::vector<Job> CollectJobs(const QStringList& inputs, const Settings& settings);

// The whole converter run: collect, convert on settings.jobs threads (one
// per core when 0), write each picture's outputs and the report. Each
// failure is written to standard error as one line that starts with the
// picture's path as given, and the others go on; rows and lines come in the
// order the pictures finish (input order with one job). On a terminal,
// unless quiet, a progress bar is drawn on standard error. The workers share
// a memory budget (budget.h). After an interrupt no new picture is started.
// Returns the exit status: 0 when every picture was converted or skipped, 1
// when some failed, 128 plus the signal's number when interrupted.
int RunBatch(const QStringList& inputs, const Settings& settings);

} // namespace convert

#endif
