/*
 * Turns the given paths into a list of jobs, settles which of them may write where, and then
 * converts them on a pool of threads. RunBatch leads: CollectJobs makes the jobs and marks those
 * that cannot run with a refusal, the report and the library are prepared, and Batch runs the
 * list. A refused job stays in the list, so it is counted, printed and reported like any other
 * failure. The workers share the job list, a memory budget, the console and the counts. The
 * report's name must be checked after the clashes are settled, as only jobs still unrefused are
 * compared with it.
 */
#include "convert/batch.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <unordered_map>

#include <unistd.h>

#include "convert/budget.h"
#include "convert/drawing.h"
#include "convert/files.h"
#include "convert/interrupt.h"
#include "convert/output_file.h"
#include "convert/pattern_commands.h"
#include "convert/report.h"
#include "patterns/pattern_writer.h"
#include "platform/core/binary_file.h"
#include "platform/core/native_name.h"
#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/picture_formats.h"

namespace convert {

namespace {

// The most standard input may bring: a picture at the decoder's size limit
// as an uncompressed BMP, and room for its headers.
constexpr qint64 kMaxStandardInputBytes = pictures::kMaxPicturePixels * 4 + 1024 * 1024;

// A picture's outputs, and what each is called in messages.
enum class Role { Pattern, Preview, Sheet, Chart };
// The word in `what` is a string literal, so RefuseClashes can keep the bare pointer after the
// list it came from is gone.
struct Output {
    QString path;
    Role role;
    const char* what;
};

// CollectJobs sets patternFile only for standard input or when one output file was asked for.
// Otherwise the name comes from the base: "out/photo" gives "out/photo.qmp".
QString PatternPath(const Job& job) {
    return job.patternFile.isEmpty() ? job.outputBase + QStringLiteral(".qmp") : job.patternFile;
}

// The pattern comes first and is there under any settings. The order matters to messages:
// OutputsAllow and RefuseClashes name the first output that is in the way. This is also the one
// place that derives output names, so the checks and the writing agree on them.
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

// Text for standard error, undecodable bytes as \xNN.
QByteArray Shown(const QString& text) {
    return core::ShownName(text).toUtf8();
}

// Standard error, shared by the workers: failure and warning lines, and the
// progress bar, which each line clears and the next update redraws.
class Console {
  public:
    // The bar needs a terminal, since its carriage returns and escape codes would litter a
    // redirected log. The clock starts here, so the rate shown is an average since the console was
    // made.
    Console(bool quiet, qint64 total)
        : m_quiet(quiet), m_bar(!quiet && isatty(STDERR_FILENO)), m_total(total) {
        m_clock.start();
    }

    // One lock covers clearing and printing, so that a bar update from another thread cannot land
    // between the two and leave text on the line.
    void Line(const QString& text) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ClearBar();
        std::fprintf(stderr, "%s\n", Shown(text).constData());
        std::fflush(stderr);
    }

    // Quiet silences warnings only; failures go straight to Line. m_quiet is const, so it is read
    // without the lock.
    void Warning(const QString& text) {
        if (!m_quiet) Line(text);
    }

    void Progress(qint64 done) {
        if (!m_bar) return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        constexpr int kWidth = 30;
        // With 30 of 120 done after 15 seconds the rate is 2 a second, the time left is 90 / 2 =
        // 45 seconds, shown as 0:45, and 30 * 30 / 120 fills 7 of the 30 cells.
        const double seconds = m_clock.elapsed() / 1000.0;
        const double rate = seconds > 0 ? done / seconds : 0;
        // Multiplying before dividing keeps the fraction from being cut to 0. An empty batch shows
        // a full bar and is not divided by.
        const int filled = m_total > 0 ? int(kWidth * done / m_total) : kWidth;
        QString left = QStringLiteral("--:--");
        // Until a first picture is done there is no rate to divide by, and the dashes stay.
        if (rate > 0) {
            const qint64 remaining = qint64((m_total - done) / rate + 0.5);
            // Minutes are not carried into hours: 3700 seconds show as 61:40.
            left = QStringLiteral("%1:%2")
                       .arg(remaining / 60)
                       .arg(remaining % 60, 2, 10, QLatin1Char('0'));
        }
        // The carriage return draws over the previous bar, and the closing escape wipes what a
        // longer one left at the end of the line.
        const QString bar =
            QStringLiteral("\r[%1%2] %3/%4  %5/s  %6 left\033[K")
                .arg(QString(filled, QLatin1Char('#')), QString(kWidth - filled, QLatin1Char('.')))
                .arg(done)
                .arg(m_total)
                .arg(rate, 0, 'f', 1)
                .arg(left);
        std::fputs(qPrintable(bar), stderr);
        std::fflush(stderr);
        m_drawn = true;
    }

    // Ends the bar with the counts; nothing when no bar was drawn.
    void Finish(const Counts& counts) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Run draws the bar just before it calls this, so m_bar alone tells whether there is one
        // to end.
        if (!m_bar) return;
        ClearBar();
        std::fprintf(stderr, "%lld converted, %lld failed, %lld skipped\n",
                     static_cast<long long>(counts.converted),
                     static_cast<long long>(counts.failed), static_cast<long long>(counts.skipped));
    }

  private:
    // The caller must hold m_mutex, which cannot be locked twice by one thread. Without a drawn
    // bar nothing is written, which keeps escape codes out of redirected output.
    void ClearBar() {
        if (m_drawn) std::fputs("\r\033[K", stderr);
        m_drawn = false;
    }

    std::mutex m_mutex;
    const bool m_quiet;
    const bool m_bar;
    const qint64 m_total;
    // Whether a bar stands on the current line; guarded by m_mutex.
    bool m_drawn = false;
    QElapsedTimer m_clock;
};

// ---- Collecting ----------------------------------------------------------------

// A PNG the converter wrote, found in a folder: never taken for a picture.
bool IsOwnOutput(const QString& path) {
    // The ending is tested first, so that other files are not opened at all. The start of a PNG is
    // enough to tell, which spares reading large pictures whole just to sort them out.
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) return false;
    try {
        return IsConverterPng(core::ReadFileStart(path, 4096, 4096).Bytes);
    } catch (const core::RuntimeError&) {
        return false; // the conversion names what is wrong with it
    }
}

// An inode number is unique only within one device, so both go in. Different files may share a
// hash, as inode 1 on device 31 and inode 2 on device 0 both give 62 before hashing; the map then
// tells them apart by comparing the ids.
struct FileIdHash {
    std::size_t operator()(const FileId& id) const noexcept {
        return std::hash<quint64>()(quint64(id.inode) * 31 + quint64(id.device));
    }
};

// Each picture found below a folder, or the folder's refusal.
void CollectFolder(const QString& input, const Settings& settings, std::vector<Job>& jobs) {
    // An entry is a picture when `refusal` is empty, and otherwise a folder that could not be
    // read.
    struct Found {
        QByteArray key; // the path's bytes, which sort the batch
        QString path;
        QString refusal;
    };
    std::vector<Found> found;
    SearchFolder(
        input, settings.recursive,
        [&](const QString& path) {
            // The name is tested before IsOwnOutput, which opens the file.
            if (pictures::HasPictureEnding(NameOf(path), Qt::CaseInsensitive, pictures::Dot::Needed,
                                           pictures::Formats::Decoded) &&
                !IsOwnOutput(path))
                found.push_back({core::EncodeNativeName(path), path, {}});
        },
        [&](const QString& folder, const QString& why) {
            // Kept in the same list as the pictures, so that the folder's failure takes its sorted
            // place and the pictures elsewhere are still converted.
            found.push_back({core::EncodeNativeName(folder), folder,
                             QStringLiteral("the folder cannot be read (%1)").arg(why)});
        });
    // An unreadable folder counts as found, so this message is not added to its own. The folder
    // becomes a refused job, and an empty search thus ends as a failure and not in silence.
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
    // Sorting makes the job order independent of the order in which the search finds files.
    // RefuseClashes depends on that order: the earlier of two clashing pictures keeps the name.
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.key < b.key; });
    // The length of the input with its separator, measured by joining a one-letter name and taking
    // that letter off, so it follows whatever Joined does with a trailing slash. If "pics" joins
    // to "pics/x", the prefix is 5.
    const qsizetype prefix = Joined(input, QStringLiteral("x")).size() - 1;
    for (Found& picture : found) {
        if (!picture.refusal.isEmpty()) {
            jobs.push_back({picture.path, {}, {}, picture.refusal});
            continue;
        }
        const QString below = picture.path.mid(prefix); // "sub/photo.jpg"
        const QString folder = FolderOf(below);
        const QString base = BaseName(NameOf(below));
        // The sub-folder is kept below the output folder, so "a/photo.jpg" and "b/photo.jpg" found
        // under one input do not compete for a name.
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
    // Filled from the whole list before any output is looked at, so that an output is also caught
    // when it would replace a picture that comes later. A picture listed twice keeps its first
    // index.
    std::unordered_map<FileId, qsizetype, FileIdHash> pictures;
    for (qsizetype i = 0; i < qsizetype(jobs.size()); ++i)
        if (jobs[i].refusal.isEmpty() && !IsStandardStream(jobs[i].picture))
            if (const std::optional<FileId> id = IdOf(jobs[i].picture)) pictures.emplace(*id, i);

    struct Owner {
        qsizetype job;
        const char* what;
    };
    // Keyed by path and not by file id, because outputs mostly do not exist yet and so have no id.
    QHash<QString, Owner> owners;
    for (qsizetype i = 0; i < qsizetype(jobs.size()); ++i) {
        Job& job = jobs[i];
        if (!job.refusal.isEmpty()) continue;
        const std::vector<Output> outputs = OutputsOf(job, settings);
        for (const Output& output : outputs) {
            // Two inputs "a/photo.jpg" and "b/photo.jpg" given by name both lead to the same base
            // in the output folder; the first keeps it and the second is refused here.
            if (const auto owner = owners.constFind(output.path); owner != owners.constEnd()) {
                job.refusal = QStringLiteral("its %1 %2 would be the %3 of %4")
                                  .arg(QLatin1String(output.what), output.path,
                                       QLatin1String(owner->what), jobs[owner->job].picture);
                break;
            }
            // An output that exists is compared by file id, so a picture is recognised even when
            // its path is spelt differently.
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
        if (!job.refusal.isEmpty()) continue;
        // Names are claimed only once all of the job's outputs have passed. A refused job writes
        // nothing and must not block later ones.
        for (const Output& output : outputs) owners.insert(output.path, {i, output.what});
    }
}

// Why the report cannot be written where it is asked: it would be a picture
// of the batch, or one of their outputs.
QString ReportClash(const std::vector<Job>& jobs, const Settings& settings) {
    // An empty result means there is no clash. Standard output has no file that could coincide
    // with a picture.
    if (settings.report.isEmpty() || IsStandardStream(settings.report)) return {};
    for (const Job& job : jobs) {
        // A refused job is neither read nor written, so its paths are free for the report.
        if (!job.refusal.isEmpty()) continue;
        if (!IsStandardStream(job.picture) && SameFile(job.picture, settings.report))
            return QStringLiteral("it is the picture %1").arg(job.picture);
        for (const Output& output : OutputsOf(job, settings))
            if (SameFile(output.path, settings.report))
                return QStringLiteral("it would be the %1 of %2")
                    .arg(QLatin1String(output.what), job.picture);
    }
    return {};
}

// ---- Converting ----------------------------------------------------------------

// Whether the picture's outputs let it be converted: none exists, or they
// are to be replaced. Otherwise the job ends here, skipped or failed.
bool OutputsAllow(const std::vector<Output>& outputs, const Settings& settings, JobResult& result) {
    // With replacement asked for, the disk is not looked at. On a true return `result` is
    // untouched.
    if (settings.existing == ExistingOutputs::Replaced) return true;
    std::vector<const Output*> taken;
    for (const Output& output : outputs)
        if (NameTaken(output.path)) taken.push_back(&output);
    if (taken.empty()) return true;
    // A picture is skipped only when its full set exists. If the pattern is there but a newly
    // requested preview is not, one of two is taken, and the job ends with the error below instead
    // of passing as done.
    if (settings.existing == ExistingOutputs::Skipped && taken.size() == outputs.size()) {
        result.outcome = Outcome::Skipped;
        result.error = QStringLiteral("its outputs exist");
        return false;
    }
    // The outcome keeps the value that JobResult starts with, as it does for a refusal in Process.
    result.error = core::Describe(core::kErrPathFileAccess, taken.front()->path,
                                  QStringLiteral("exists (--force replaces it)"));
    return false;
}

// Runs one list of jobs once: the next index and the counts are not reset. The jobs, settings,
// library and report are held by reference or pointer and must outlive it.
class Batch {
  public:
    Batch(const std::vector<Job>& jobs, const Settings& settings, const LibraryExports& library,
          Report* report)
        : m_jobs(jobs), m_settings(settings), m_library(library), m_report(report),
          m_console(settings.quiet, qint64(jobs.size())), m_budget(kBatchMemoryBytes) {}

    // Runs every job; gives the counts.
    Counts Run() {
        const int threads = m_settings.jobs > 0 ? m_settings.jobs : QThread::idealThreadCount();
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        // No more workers than jobs: three pictures on eight threads start three.
        for (size_t w = 0; w < std::min(size_t(threads), m_jobs.size()); ++w)
            pool.start([this] { Work(); });
        while (!pool.waitForDone(100)) m_console.Progress(m_done);
        // The loop ends without drawing once the pool is done, so the last pictures are shown
        // here. All workers have ended by now, which is why m_counts is read without the lock.
        m_console.Progress(m_done);
        m_console.Finish(m_counts);
        return m_counts;
    }

    // The report's first error, when writing it failed.
    const QString& ReportError() const { return m_reportError; }

  private:
    // What one worker thread keeps from picture to picture: its surface,
    // and the part of the budget it holds.
    struct Worker {
        KeptSurface surface;
        // Bytes taken from m_budget in this worker's name. Between pictures it equals the size of
        // the kept surface.
        qint64 held = 0;
    };

    // One worker: the jobs in order, each taken by the first worker free,
    // until none is left or an interrupt comes.
    void Work() {
        Worker worker;
        // An interrupt is looked at between pictures, so one already being converted may still
        // finish.
        while (InterruptSignal() == 0) {
            // The atomic increment hands each index to one worker. The counter runs past the end,
            // once for each worker that finds nothing left.
            const size_t i = m_next++;
            if (i >= m_jobs.size()) break;
            Finished(m_jobs[i], Process(m_jobs[i], worker));
        }
        // Workers still waiting for memory can use what this one kept.
        ReleaseSurface(worker);
    }

    // The memory is freed before its charge is given back, so that a waiting worker does not start
    // allocating while it is still in use.
    void ReleaseSurface(Worker& worker) {
        worker.surface.Release();
        if (worker.held > 0) m_budget.Give(worker.held);
        worker.held = 0;
    }

    // Turns a refusal, a runtime error or a lack of memory into the result of this one job, so
    // that the worker goes on to the next.
    JobResult Process(const Job& job, Worker& worker) {
        JobResult result;
        if (!job.refusal.isEmpty()) {
            result.error = job.refusal;
            return result;
        }
        try {
            Convert(job, worker, result);
        } catch (const core::RuntimeError& error) {
            result.conversion.reset();
            result.error = error.Description();
        } catch (const std::bad_alloc&) {
            result.conversion.reset();
            result.error = core::DefaultDescription(core::kErrOutOfMemory);
        }
        return result;
    }

    // Writes nothing until every output has been built in memory. An exception on the way leaves
    // the outcome as it began, and Process adds the error.
    void Convert(const Job& job, Worker& worker, JobResult& result) {
        const std::vector<Output> outputs = OutputsOf(job, m_settings);
        // Asked before decoding, so that a skipped picture costs no memory or time.
        if (!OutputsAllow(outputs, m_settings, result)) return;

        Conversion conversion = Decode(job, worker);
        patterns::PatternRecord pattern;
        // Palettes are numbered from 1 and the codes from 0: palette 3 is codes[2].
        pattern.Image = conversion.codes[conversion.palette - 1];
        pattern.Palette = conversion.palette;
        // Standard input has no name: its pattern is named after its output.
        pattern.Name = m_settings.name.value_or(core::ReadableName(
            BaseName(NameOf(IsStandardStream(job.picture) ? job.patternFile : job.picture))));
        const patterns::PatternBytes file = patterns::WritePattern(pattern, m_settings.form);
        // A warning does not stop the picture; the outputs are still written.
        if (!file.warning.isEmpty())
            m_console.Warning(job.picture + QStringLiteral(": warning: ") + file.warning);

        OutputSet set;
        for (const Output& output : outputs) {
            switch (output.role) {
            case Role::Pattern:
                set.Add(output.path, file.bytes);
                break;
            case Role::Preview:
                set.Add(output.path, PngBytes(GridImage(pattern.Image.Value(), pattern.Palette)));
                break;
            case Role::Sheet:
                set.Add(output.path, PngBytes(SheetImage(conversion, m_settings.match)));
                break;
            case Role::Chart:
                set.Add(output.path,
                        ChartFileBytes(ChartOf(pattern, PatternPath(job), m_settings.plain),
                                       chart::Form::Pdf, m_settings.page));
                break;
            }
        }
        // Reached only when all outputs were made, so a chart that fails to build leaves no
        // pattern behind on its own.
        set.Place(m_settings.existing == ExistingOutputs::Replaced);
        result.outcome = Outcome::Converted;
        result.pattern = PatternPath(job);
        // Moved last, because the sheet above still reads it. Finished passes it on to the report.
        result.conversion = std::move(conversion);
    }

    // A report and a sheet show all 16 palettes; the pattern and its
    // preview, the chosen one alone.
    Kept KeptRenderings() const {
        return m_settings.report.isEmpty() && !m_settings.sheet ? Kept::Chosen : Kept::All;
    }

    // The picture converted, its memory taken from the batch's budget for
    // as long as it is decoded. The worker's kept surface stays charged to
    // the budget from one picture to the next; it is freed, and its charge
    // given back, before a picture that it would not take, and whenever
    // another request waits.
    Conversion Decode(const Job& job, Worker& worker) {
        // Held by pointer so that `settle` can free the picture before its share of the budget is
        // returned.
        std::unique_ptr<pictures::PictureFile> file;
        if (IsStandardStream(job.picture)) {
            QString why;
            const std::optional<QByteArray> bytes = ReadStandardInput(kMaxStandardInputBytes, why);
            if (!bytes)
                core::RaiseAbout(core::kErrInvalidPicture, QStringLiteral("standard input:"), why);
            file = std::make_unique<pictures::PictureFile>(*bytes, QStringLiteral("-"));
        } else {
            file = std::make_unique<pictures::PictureFile>(job.picture);
        }
        // Never more than the whole budget, so that every part given back
        // is what was taken.
        const qint64 bytes = qMin(ConversionBytes(*file, m_settings), kBatchMemoryBytes);
        const qint64 inSurface = SurfaceBytes(*file, m_settings);
        // What is needed beyond the surface. Capping `bytes` can make it smaller than `inSurface`,
        // hence the floor of 0.
        const qint64 rest = qMax<qint64>(0, bytes - inSurface);
        // The kept surface is large enough and already charged, so only the rest is asked for,
        // without waiting. With 200 MiB kept and a picture needing 300, of which 150 in the
        // surface, 150 more are taken and 350 are held.
        if (inSurface > 0 && inSurface <= worker.surface.Bytes() && m_budget.TryTake(rest)) {
            worker.held += rest;
        } else {
            // Everything held is returned before waiting. Two workers that each waited while
            // holding a surface could block each other for good.
            ReleaseSurface(worker);
            // When an interrupt ends the wait nothing was taken, and `held` is still the 0 that
            // ReleaseSurface left.
            if (!m_budget.Take(bytes, [] { return InterruptSignal() != 0; }))
                core::RaiseAbout(core::kErrPathFileAccess, job.picture,
                                 QStringLiteral("(interrupted)"));
            worker.held = bytes;
        }
        // What the worker holds from here on is its surface's.
        const auto settle = [&] {
            file.reset();
            // A surface that outgrew its charge is freed, so the amount given back below cannot be
            // negative. With 350 MiB held and a surface of 200, 150 go back and 200 stay charged.
            if (worker.surface.Bytes() > worker.held) worker.surface.Release();
            m_budget.Give(worker.held - worker.surface.Bytes());
            worker.held = worker.surface.Bytes();
        };
        try {
            Conversion conversion =
                ConvertPicture(*file, m_settings, m_library, worker.surface, KeptRenderings());
            settle();
            return conversion;
        } catch (...) {
            // A failed picture must return its share too; otherwise the budget would shrink with
            // each failure until large requests waited without end.
            settle();
            throw;
        }
    }

    // Called by the workers; the lock keeps counts and report rows whole. The console's own lock
    // is taken inside this one, and Console does not call back into Batch, so the two cannot be
    // taken in opposite order.
    void Finished(const Job& job, const JobResult& result) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        switch (result.outcome) {
        case Outcome::Converted:
            ++m_counts.converted;
            break;
        case Outcome::Skipped:
            ++m_counts.skipped;
            break;
        case Outcome::Failed:
            ++m_counts.failed;
            // A picture stopped by an interrupt did not fail; the batch says
            // it was interrupted.
            if (InterruptSignal() == 0)
                m_console.Line(job.picture + QStringLiteral(": ") + result.error);
            break;
        }
        // After the first error no more rows are added, but the pictures are still converted.
        // RunBatch turns the stored error into the exit status.
        if (m_report && m_reportError.isEmpty()) {
            try {
                m_report->Add(job, result);
            } catch (const core::RuntimeError& error) {
                m_reportError = error.Description();
            }
        }
        ++m_done;
    }

    const std::vector<Job>& m_jobs;
    const Settings& m_settings;
    const LibraryExports& m_library;
    // Null when no report was asked for.
    Report* m_report;
    Console m_console;
    MemoryBudget m_budget;
    std::mutex m_mutex; // the counts and the report
    Counts m_counts;
    QString m_reportError;
    // Raised under m_mutex but read by Run without it, hence atomic.
    std::atomic<qint64> m_done{0};
    std::atomic<size_t> m_next{0}; // the next job to start
};

// Writes without Console's lock, which is enough because RunBatch calls it only before the workers
// start or after they have ended.
void Complain(const QString& text) {
    std::fprintf(stderr, "%s\n", Shown(text).constData());
}

} // namespace

// Problems with an input become refused jobs instead of exceptions, so one bad path does not stop
// the others.
std::vector<Job> CollectJobs(const QStringList& inputs, const Settings& settings) {
    std::vector<Job> jobs;
    for (const QString& input : inputs) {
        if (IsStandardStream(input)) {
            // With no name of its own, standard input takes its output base from the output file.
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
            // Each file input gets the same output file here, so when several are given
            // RefuseClashes lets only the first unrefused one have it.
            if (!settings.outputFile.isEmpty())
                jobs.push_back({input, BaseName(settings.outputFile), settings.outputFile, {}});
            else
                jobs.push_back(
                    {input, Joined(settings.outputFolder, BaseName(NameOf(input))), {}, {}});
            break;
        }
    }
    // Needs the finished list, as a clash may be between pictures from different inputs.
    RefuseClashes(jobs, settings);
    return jobs;
}

int RunBatch(const QStringList& inputs, const Settings& settings) {
    const std::vector<Job> jobs = CollectJobs(inputs, settings);

    std::optional<Report> report;
    // Whatever is wrong with the report is found before any picture is converted, so a long run is
    // not spent on one that cannot be written.
    if (!settings.report.isEmpty()) {
        if (const QString clash = ReportClash(jobs, settings); !clash.isEmpty()) {
            Complain(settings.report + QStringLiteral(": ") + clash);
            return 1;
        }
        // An existing report is refused under the skipping setting as well; skipping applies to
        // pictures.
        if (settings.existing != ExistingOutputs::Replaced && !IsStandardStream(settings.report) &&
            NameTaken(settings.report)) {
            Complain(settings.report + QStringLiteral(": it exists (--force replaces it)"));
            return 1;
        }
        try {
            report.emplace(settings);
        } catch (const core::RuntimeError& error) {
            Complain(error.Description());
            return 1;
        }
    }

    LibraryExports library;
    // When every job is refused, the library is not bound, and its errors cannot hide the
    // refusals.
    const bool converts =
        std::any_of(jobs.begin(), jobs.end(), [](const Job& job) { return job.refusal.isEmpty(); });
    if (settings.match == Match::Library && converts) {
        try {
            library = BindLibrary();
        } catch (const core::RuntimeError& error) {
            Complain(error.Description());
            return 1;
        }
    }

    Batch batch(jobs, settings, library, report ? &*report : nullptr);
    const Counts counts = batch.Run();

    // Comes before the report is finished, so an interrupted run returns without calling Finish on
    // it. An interrupt by signal 2 gives status 130.
    if (const int signal = InterruptSignal(); signal != 0) {
        std::fprintf(stderr, "interrupted: no file was left half-written\n");
        return 128 + signal;
    }
    if (report) {
        try {
            // Thrown so that an error from adding rows and one from finishing the report end in
            // the same handler.
            if (!batch.ReportError().isEmpty())
                throw core::RuntimeError(core::kErrPathFileAccess, batch.ReportError());
            report->Finish(counts);
        } catch (const core::RuntimeError& error) {
            Complain(error.Description());
            return 1;
        }
    }
    // Skipped pictures do not count against the run.
    return counts.failed == 0 ? 0 : 1;
}

} // namespace convert
