/*
 * Turns the inputs the user named into one ordered list of jobs, each either ready to convert or
 * carrying the reason it is refused. CollectJobs walks the inputs and hands folders to
 * CollectFolder; once the whole list stands, RefuseClashes goes through it, because an output may
 * collide with a picture that comes later. Output paths are derived by OutputsOf for both clash
 * checks, so they judge a job by the same names. ReportClash works on a list already collected and
 * skips refused jobs.
 */
#include "convert/collecting.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "convert/drawing.h"
#include "convert/files.h"
#include "convert/output_file.h"
#include "platform/core/binary_file.h"
#include "platform/core/native_name.h"
#include "platform/core/runtime_error.h"
#include "platform/pictures/picture_formats.h"

namespace convert {

namespace {

// A PNG the converter wrote, found in a folder: never taken for a picture.
bool IsOwnOutput(const QString& path) {
    // The ending is tested first, so only files named as PNGs are opened and read.
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) return false;
    try {
        return IsConverterPng(core::ReadFileStart(path, 4096, 4096).Bytes);
    } catch (const core::RuntimeError&) {
        return false; // the conversion names what is wrong with it
    }
}

struct FileIdHash {
    std::size_t operator()(const FileId& id) const noexcept {
        // Unsigned arithmetic wraps harmlessly on large inodes; inode 10 on device 3 gives 10 * 31
        // + 3 = 313.
        return std::hash<quint64>()(quint64(id.inode) * 31 + quint64(id.device));
    }
};

// Each picture found below a folder, or the folder's refusal.
void CollectFolder(const QString& input, const Settings& settings, std::vector<Job>& jobs) {
    struct Found {
        QByteArray key; // the path's bytes, which sort the batch
        QString path;
        QString refusal;
    };
    std::vector<Found> found;
    // Both callbacks only append, so the order in which the search visits folders does not matter:
    // the sort below settles it.
    SearchFolder(
        input, settings.recursive,
        [&](const QString& path) {
            if (pictures::HasPictureEnding(NameOf(path), Qt::CaseInsensitive, pictures::Dot::Needed,
                                           pictures::Formats::Decoded) &&
                !IsOwnOutput(path))
                found.push_back({core::EncodeNativeName(path), path, {}});
        },
        [&](const QString& folder, const QString& why) {
            found.push_back({core::EncodeNativeName(folder), folder,
                             QStringLiteral("the folder cannot be read (%1)").arg(why)});
        });
    // A folder that could not be read is in the list too, so this message is kept for searches
    // that met neither a picture nor a refusal.
    if (found.empty()) {
        jobs.push_back({input,
                        {},
                        {},
                        settings.recursive
                            ? QStringLiteral("no pictures in this folder or below it")
                            : QStringLiteral("no pictures in this folder (-r searches its "
                                             "sub-folders)")});
        return;
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.key < b.key; });
    // The length of the input with its separator, measured by joining a one-letter name: if that
    // gives photos/x, 8 - 1 = 7, and photos/sub/a.jpg is cut to sub/a.jpg.
    const qsizetype prefix = Joined(input, QStringLiteral("x")).size() - 1;
    for (Found& picture : found) {
        if (!picture.refusal.isEmpty()) {
            jobs.push_back({picture.path, {}, {}, picture.refusal});
            continue;
        }
        const QString below = picture.path.mid(prefix); // "sub/photo.jpg"
        const QString folder = FolderOf(below);
        const QString base = BaseName(NameOf(below));
        // The folder "." marks a picture directly in the input, whose output gets no sub-folder.
        // The empty third field lets PatternPath build the name from the output base.
        jobs.push_back(
            {picture.path,
             Joined(settings.outputFolder,
                    folder == QLatin1String(".") ? base : folder + QLatin1Char('/') + base),
             {},
             {}});
    }
}

// Refuses each picture one of whose outputs would be an earlier picture's
// output, or would replace a picture of the batch.
void RefuseClashes(std::vector<Job>& jobs, const Settings& settings) {
    // Filled for the whole batch before any output is checked, so an output that would replace a
    // later picture is caught too; emplace keeps the first job when a file is given twice.
    std::unordered_map<FileId, qsizetype, FileIdHash> pictures;
    std::vector<std::optional<FileId>> ids(jobs.size());
    for (qsizetype i = 0; i < qsizetype(jobs.size()); ++i)
        if (jobs[i].refusal.isEmpty())
            if ((ids[i] = PictureId(jobs[i].picture))) pictures.emplace(*ids[i], i);

    struct Owner {
        qsizetype job;
        const char* what;
    };
    QHash<QString, Owner> owners;
    for (qsizetype i = 0; i < qsizetype(jobs.size()); ++i) {
        Job& job = jobs[i];
        if (!job.refusal.isEmpty()) continue;
        const std::vector<Output> outputs = OutputsOf(job, settings);
        for (const Output& output : outputs) {
            if (const auto owner = owners.constFind(output.path); owner != owners.constEnd()) {
                // The same file named twice (by name and in a folder given too) is
                // taken once; the repeat says so rather than clash with itself.
                job.refusal = ids[i] && ids[i] == ids[owner->job]
                                  ? QStringLiteral("it is given twice (first as %1)")
                                        .arg(jobs[owner->job].picture)
                                  : QStringLiteral("its %1 %2 would be the %3 of %4")
                                        .arg(QLatin1String(output.what), output.path,
                                             QLatin1String(owner->what), jobs[owner->job].picture);
                break;
            }
            // No file stands behind a standard stream, so there is nothing it could replace.
            if (IsStandardStream(output.path)) continue;
            if (const std::optional<FileId> id = IdOf(output.path)) {
                if (const auto picture = pictures.find(*id); picture != pictures.end()) {
                    job.refusal = picture->second == i
                                      ? QStringLiteral("its %1 %2 would be the picture itself")
                                            .arg(QLatin1String(output.what), output.path)
                                      : QStringLiteral("its %1 %2 would replace the picture %3")
                                            .arg(QLatin1String(output.what), output.path,
                                                 jobs[picture->second].picture);
                    break;
                }
            }
        }
        // Paths are claimed only once all of a job's outputs have passed, so a refused picture
        // holds none of them and a later one may still use them.
        if (!job.refusal.isEmpty()) continue;
        for (const Output& output : outputs) owners.insert(output.path, {i, output.what});
    }
}

} // namespace

// With outputBase out/rose and no patternFile this is out/rose.qmp.
QString PatternPath(const Job& job) {
    return job.patternFile.isEmpty() ? job.outputBase + QStringLiteral(".qmp") : job.patternFile;
}

// The pattern file may have a name of its own; the others build on outputBase. RefuseClashes keeps
// the `what` pointers after this vector is gone, which works because they point to string
// literals.
std::vector<Output> OutputsOf(const Job& job, const Settings& settings) {
    std::vector<Output> outputs{{PatternPath(job), Role::Pattern, "pattern file"}};
    if (settings.preview)
        outputs.push_back({job.outputBase + QStringLiteral(".png"), Role::Preview, "preview"});
    if (settings.sheet)
        outputs.push_back({job.outputBase + QStringLiteral("-palettes.png"), Role::Sheet, "sheet"});
    if (settings.charts)
        outputs.push_back({job.outputBase + QStringLiteral("-chart.pdf"), Role::Chart, "chart"});
    return outputs;
}

std::vector<Job> CollectJobs(const QStringList& inputs, const Settings& settings) {
    std::vector<Job> jobs;
    for (const QString& input : inputs) {
        // Standard input has no name of its own, so its outputs are named after
        // settings.outputFile, which ReadOutput demands for it.
        if (IsStandardStream(input)) {
            jobs.push_back({input, BaseName(settings.outputFile), settings.outputFile, {}});
            continue;
        }
        switch (KindAt(input)) {
        case Kind::Nothing:
            jobs.push_back({input, {}, {}, core::DefaultDescription(core::kErrFileNotFound)});
            break;
        case Kind::Folder:
            CollectFolder(input, settings, jobs);
            break;
        case Kind::File:
        case Kind::Other: // refused when it is opened, with what it is
            // ReadOutput sets outputFile only for a single picture, so no two jobs are given it.
            if (!settings.outputFile.isEmpty())
                jobs.push_back({input, BaseName(settings.outputFile), settings.outputFile, {}});
            else
                jobs.push_back(
                    {input, Joined(settings.outputFolder, BaseName(NameOf(input))), {}, {}});
            break;
        }
    }
    RefuseClashes(jobs, settings);
    return jobs;
}

QString ReportClash(const std::vector<Job>& jobs, const Settings& settings) {
    if (settings.report.isEmpty() || IsStandardStream(settings.report)) return {};
    for (const Job& job : jobs) {
        if (!job.refusal.isEmpty()) continue;
        const std::optional<FileId> picture = PictureId(job.picture);
        // With an id the report is compared as a file; without one SameFile compares the two
        // paths, unless the picture is standard input.
        if (picture ? picture == IdOf(settings.report)
                    : !IsStandardStream(job.picture) && SameFile(job.picture, settings.report))
            return QStringLiteral("it is the picture %1").arg(job.picture);
        for (const Output& output : OutputsOf(job, settings))
            if (!IsStandardStream(output.path) && SameFile(output.path, settings.report))
                return QStringLiteral("it would be the %1 of %2")
                    .arg(QLatin1String(output.what), job.picture);
    }
    return {};
}

} // namespace convert
