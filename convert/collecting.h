// The batch's pictures, collected from the inputs, and the outputs each
// will write, with the clashes between them refused.
#ifndef QUILTMARK_CONVERT_COLLECTING_H
#define QUILTMARK_CONVERT_COLLECTING_H

#include <QString>
#include <QStringList>

#include <vector>

#include "convert/job.h"
#include "convert/settings.h"

namespace convert {

// A picture's outputs, and what each is called in messages.
enum class Role { Pattern, Preview, Sheet, Chart };
struct Output {
    QString path;
    Role role;
    const char* what;
};

// The pattern file the job writes.
QString PatternPath(const Job& job);

// The job's outputs in the order they are written, the pattern file first.
std::vector<Output> OutputsOf(const Job& job, const Settings& settings);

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

// Why the report cannot be written where it is asked: it would be a picture
// of the batch, or one of their outputs. Empty when it can.
QString ReportClash(const std::vector<Job>& jobs, const Settings& settings);

} // namespace convert

#endif
