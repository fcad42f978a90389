#include "convert/batch.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <optional>

#include "convert/budget.h"
#include "convert/collecting.h"
#include "convert/console.h"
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

// Whether the picture's outputs let it be converted: none exists, or they
// are to be replaced. Otherwise the job ends here, skipped or failed.
// With --skip-existing only a file (or a link) is an output that exists: a
// folder at its name is refused as --force refuses it.
bool OutputsAllow(const std::vector<Output>& outputs, const Settings& settings, JobResult& result) {
    if (settings.existing == ExistingOutputs::Replaced) return true;
    const bool skipping = settings.existing == ExistingOutputs::Skipped;
    std::vector<const Output*> taken;
    for (const Output& output : outputs)
        if (!IsStandardStream(output.path) &&
            (skipping ? FileNameTaken(output.path) : NameTaken(output.path)))
            taken.push_back(&output);
    if (taken.empty()) return true;
    if (settings.existing == ExistingOutputs::Skipped && taken.size() == outputs.size()) {
        result.outcome = Outcome::Skipped;
        result.error = QStringLiteral("its outputs exist");
        return false;
    }
    result.error = core::Describe(core::kErrPathFileAccess, taken.front()->path,
                                  QStringLiteral("exists (--force replaces it)"));
    return false;
}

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
        for (size_t w = 0; w < std::min(size_t(threads), m_jobs.size()); ++w)
            pool.start([this] { Work(); });
        while (!pool.waitForDone(100)) m_console.Progress(m_done);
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
        qint64 held = 0;
    };

    // One worker: the jobs in order, each taken by the first worker free,
    // until none is left or an interrupt comes.
    void Work() {
        Worker worker;
        while (InterruptSignal() == 0) {
            const size_t i = m_next++;
            if (i >= m_jobs.size()) break;
            Finished(m_jobs[i], Process(m_jobs[i], worker));
        }
        ReleaseSurface(worker);
    }

    void ReleaseSurface(Worker& worker) {
        worker.surface.Release();
        if (worker.held > 0) m_budget.Give(worker.held);
        worker.held = 0;
    }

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

    // With --skip-existing, the outputs are looked at and placed under the
    // folder's lock, so that a converter running beside this one is seen to
    // have placed a picture's outputs all or none: those it placed first
    // are outputs that exist, and the picture is skipped here.
    std::optional<FolderLock> SkipLock(const std::vector<Output>& outputs) const {
        if (m_settings.existing != ExistingOutputs::Skipped) return {};
        return std::optional<FolderLock>(std::in_place, FolderOf(outputs.front().path));
    }

    void Convert(const Job& job, Worker& worker, JobResult& result) {
        const std::vector<Output> outputs = OutputsOf(job, m_settings);
        {
            const std::optional<FolderLock> lock = SkipLock(outputs);
            if (!OutputsAllow(outputs, m_settings, result)) return;
        }

        Conversion conversion = Decode(job, worker);
        patterns::PatternRecord pattern;
        pattern.Image = conversion.codes[conversion.palette - 1];
        pattern.Palette = conversion.palette;
        // Standard input has no name: its pattern is named after its output,
        // and has none when that is standard output too.
        const QString named = IsStandardStream(job.picture) ? job.patternFile : job.picture;
        pattern.Name = m_settings.name.value_or(
            IsStandardStream(named) ? QString() : core::ReadableName(BaseName(NameOf(named))));
        const patterns::PatternBytes file = patterns::WritePattern(pattern, m_settings.form);
        if (!file.warning.isEmpty())
            m_console.Warning(job.picture + QStringLiteral(": warning: ") + file.warning);

        OutputSet set;
        for (const Output& output : outputs) {
            switch (output.role) {
            case Role::Pattern:
                if (!IsStandardStream(output.path)) set.Add(output.path, file.bytes);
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
        const std::optional<FolderLock> lock = SkipLock(outputs);
        if (lock && !OutputsAllow(outputs, m_settings, result)) return;
        set.Place(m_settings.existing == ExistingOutputs::Replaced);
        if (IsStandardStream(outputs.front().path)) WriteStandardOutput(file.bytes); // -o -
        result.outcome = Outcome::Converted;
        result.pattern = PatternPath(job);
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
        const qint64 rest = qMax<qint64>(0, bytes - inSurface);
        if (inSurface > 0 && inSurface <= worker.surface.Bytes() && m_budget.TryTake(rest)) {
            worker.held += rest;
        } else {
            ReleaseSurface(worker);
            if (!m_budget.Take(bytes, [] { return InterruptSignal() != 0; }))
                RaiseInterruptedAbout(job.picture);
            worker.held = bytes;
        }
        // What the worker holds from here on is its surface's.
        const auto settle = [&] {
            file.reset();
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
            settle();
            throw;
        }
    }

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
    Report* m_report;
    Console m_console;
    MemoryBudget m_budget;
    std::mutex m_mutex; // the counts and the report
    Counts m_counts;
    QString m_reportError;
    std::atomic<qint64> m_done{0};
    std::atomic<size_t> m_next{0}; // the next job to start
};

void Complain(const QString& text) {
    std::fprintf(stderr, "%s\n", Shown(text).constData());
}

} // namespace

int RunBatch(const QStringList& inputs, const Settings& settings) {
    const std::vector<Job> jobs = CollectJobs(inputs, settings);

    std::optional<Report> report;
    if (!settings.report.isEmpty()) {
        if (const QString clash = ReportClash(jobs, settings); !clash.isEmpty()) {
            Complain(settings.report + QStringLiteral(": ") + clash);
            return 1;
        }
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

    if (const int signal = InterruptSignal(); signal != 0) {
        std::fprintf(stderr, "interrupted: no file was left half-written\n");
        return 128 + signal;
    }
    if (report) {
        try {
            if (!batch.ReportError().isEmpty())
                throw core::RuntimeError(core::kErrPathFileAccess, batch.ReportError());
            report->Finish(counts);
        } catch (const core::RuntimeError& error) {
            Complain(error.Description());
            return 1;
        }
    }
    return counts.failed == 0 ? 0 : 1;
}

} // namespace convert
