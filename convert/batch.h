// A batch of pictures converted in parallel, each failure reported and the
// rest converted.
#ifndef QUILTMARK_CONVERT_BATCH_H
#define QUILTMARK_CONVERT_BATCH_H

#include <QStringList>

#include "convert/settings.h"

namespace convert {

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
