// The report of a batch: per picture the fitting, the palette chosen and
// the 16 totals.
#ifndef QUILTMARK_CONVERT_REPORT_H
#define QUILTMARK_CONVERT_REPORT_H

#include <QByteArray>
#include <QString>

#include <vector>

#include "convert/job.h"
#include "convert/settings.h"

namespace convert {

// The report's bytes, JSON when `file` ends in .json, else CSV (a header
// row, then one row per picture). A failed picture has its error and no
// palette or totals.
QByteArray ReportBytes(const QString& file, const std::vector<Job>& jobs,
                       const std::vector<JobResult>& results, const Settings& settings);

} // namespace convert

#endif
