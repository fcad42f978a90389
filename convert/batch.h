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

// The pictures of the batch: each file as given, and the files of each
// folder whose names end in a dot and one of the picture endings
// (pictures::kPictureFormats: .bmp, .jpg, .jpeg, .gif, in any case),
// sub-folders too with `recursive`, sorted by path. A picture found in a
// folder keeps its place below it in the output folder. A path that names
// nothing, and a second picture with the outputs of another, are added to
// `failures`.
std::vector<Job> CollectJobs(const QStringList& inputs, const Settings& settings,
                             QStringList& failures);

// Converts the jobs on settings.jobs threads (one per core when 0) and
// writes their outputs; a failure is written to standard error as one line
// and the others go on. On a terminal, unless quiet, a progress bar is drawn
// on standard error. After an interrupt no new picture is started.
std::vector<JobResult> RunJobs(const std::vector<Job>& jobs, const Settings& settings,
                               const LibraryExports& library);

// The whole converter run: collect, convert, report. Returns the exit
// status: 0 when every picture was converted, 1 when some failed, 128 plus
// the signal's number when interrupted.
int RunBatch(const QStringList& inputs, const Settings& settings);

} // namespace convert

#endif
