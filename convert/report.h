// The report of a batch: per picture what became of it, the fitting, the
// palette chosen and the 16 totals; written as the pictures finish, so it
// holds nothing per picture in memory.
#ifndef QUILTMARK_CONVERT_REPORT_H
#define QUILTMARK_CONVERT_REPORT_H

#include <QByteArray>
#include <QString>

#include <optional>

#include "convert/job.h"
#include "convert/settings.h"
#include "platform/core/safe_file.h"

namespace convert {

// How many pictures of a batch were converted, failed and skipped.
struct Counts {
    qint64 converted = 0;
    qint64 failed = 0;
    qint64 skipped = 0;
};

// What the 16 totals measure for these settings; smaller is always closer.
QString TotalMeasure(const Settings& settings);

// The report at settings.report: JSON when it ends in .json, else CSV (a
// header row, then one row per picture); "-" writes CSV to standard output
// as it goes. A file is written to a temporary file beside it and put in
// place by Finish, kept or replaced as settings.existing says; until then
// nothing is at its name. A failed or skipped picture has its error and no
// palette or totals. Names show undecodable bytes as \xNN.
class Report {
  public:
    // Opens the report; raises kErrPathFileAccess (75) when its temporary
    // file cannot be made.
    explicit Report(const Settings& settings);

    // The row of one picture, written at once.
    void Add(const Job& job, const JobResult& result);

    // Ends the report with the counts and puts it in place. Raises 75 when it
    // cannot be written, or exists (without --force).
    void Finish(const Counts& counts);

  private:
    void Write(const QByteArray& bytes);

    const Settings& m_settings;
    const bool m_json;
    std::optional<core::StagedFile> m_file; // nothing for standard output
    bool m_first = true;
};

} // namespace convert

#endif
