#include "convert/batch.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>

#include <unistd.h>

#include "convert/drawing.h"
#include "convert/interrupt.h"
#include "convert/output_file.h"
#include "convert/report.h"
#include "patterns/pattern_writer.h"
#include "platform/core/runtime_error.h"
#include "platform/pictures/picture_formats.h"

namespace convert {

namespace {

QString PatternPath(const Job& job) {
    return job.outputBase + QStringLiteral(".qmp");
}
QString PreviewPath(const Job& job) {
    return job.outputBase + QStringLiteral(".png");
}
QString SheetPath(const Job& job) {
    return job.outputBase + QStringLiteral("-palettes.png");
}

// Standard error, shared by the workers: failure and warning lines, and the
// progress bar, which each line clears and the next update redraws.
class Console {
  public:
    Console(bool quiet, int total)
        : m_quiet(quiet), m_bar(!quiet && isatty(STDERR_FILENO)), m_total(total) {
        m_clock.start();
    }

    void Line(const QString& text) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ClearBar();
        std::fprintf(stderr, "%s\n", qPrintable(text));
        std::fflush(stderr);
    }

    void Warning(const QString& text) {
        if (!m_quiet) Line(text);
    }

    void Progress(int done) {
        if (!m_bar) return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        constexpr int kWidth = 30;
        const double seconds = m_clock.elapsed() / 1000.0;
        const double rate = seconds > 0 ? done / seconds : 0;
        const int filled = m_total > 0 ? kWidth * done / m_total : kWidth;
        QString left = QStringLiteral("--:--");
        if (rate > 0) {
            const int remaining = int((m_total - done) / rate + 0.5);
            left = QStringLiteral("%1:%2")
                       .arg(remaining / 60)
                       .arg(remaining % 60, 2, 10, QLatin1Char('0'));
        }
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

    void Finish() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_drawn) std::fputs("\n", stderr);
        m_drawn = false;
    }

  private:
    void ClearBar() {
        if (m_drawn) std::fputs("\r\033[K", stderr);
        m_drawn = false;
    }

    std::mutex m_mutex;
    const bool m_quiet;
    const bool m_bar;
    const int m_total;
    bool m_drawn = false;
    QElapsedTimer m_clock;
};

// A failure's line: the description, which names the picture when it comes
// from reading it; otherwise the picture goes first.
QString FailureLine(const Job& job, const QString& description) {
    if (description.contains(QFileInfo(job.picture).fileName())) return description;
    return job.picture + QStringLiteral(": ") + description;
}

void ConvertJob(const Job& job, const Settings& settings, const LibraryExports& library,
                Console& console, JobResult& result) {
    QStringList outputs{PatternPath(job)};
    if (settings.preview) outputs << PreviewPath(job);
    if (settings.sheet) outputs << SheetPath(job);
    for (const QString& output : outputs) {
        if (SameFile(output, job.picture))
            core::RaiseAbout(core::kErrPathFileAccess, output + QLatin1Char(':'),
                             QStringLiteral("the output would be the input"));
        if (!settings.force && QFileInfo::exists(output))
            core::RaiseAbout(core::kErrPathFileAccess, output + QLatin1Char(':'),
                             QStringLiteral("it exists (--force replaces it)"));
    }

    Conversion conversion = ConvertPicture(job.picture, settings, library);
    patterns::PatternRecord pattern;
    pattern.Image = conversion.codes[conversion.palette - 1];
    pattern.Palette = conversion.palette;
    pattern.Name = settings.name.value_or(QFileInfo(job.picture).completeBaseName());
    const patterns::PatternBytes file = patterns::WritePattern(pattern, settings.form);
    if (!file.warning.isEmpty())
        console.Warning(job.picture + QStringLiteral(": warning: ") + file.warning);

    WriteOutputFile(PatternPath(job), file.bytes, settings.force);
    result.pattern = PatternPath(job);
    if (settings.preview)
        WriteOutputFile(PreviewPath(job),
                        PngBytes(GridImage(pattern.Image.Value(), pattern.Palette)),
                        settings.force);
    if (settings.sheet)
        WriteOutputFile(SheetPath(job), PngBytes(SheetImage(conversion, settings.match)),
                        settings.force);
    result.conversion = std::move(conversion);
}

} // namespace

std::vector<Job> CollectJobs(const QStringList& inputs, const Settings& settings,
                             QStringList& failures) {
    std::vector<Job> jobs;
    const QDir output(settings.outputFolder);
    auto add = [&](const QString& picture, const QString& below) {
        const QFileInfo info(picture);
        QString base = info.completeBaseName();
        if (!below.isEmpty() && below != QLatin1String(".")) base = below + QLatin1Char('/') + base;
        jobs.push_back({picture, QDir::cleanPath(output.filePath(base))});
    };
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (!info.exists()) {
            failures << core::Describe(core::kErrFileNotFound, input);
        } else if (!info.isDir()) {
            add(input, {});
        } else {
            const QDir folder(info.absoluteFilePath());
            QDirIterator::IteratorFlags flags = QDirIterator::NoIteratorFlags;
            if (settings.recursive) flags |= QDirIterator::Subdirectories;
            QStringList found;
            QDirIterator it(input, QDir::Files | QDir::Readable | QDir::Hidden, flags);
            while (it.hasNext()) {
                const QString path = it.next();
                if (pictures::HasPictureEnding(path, Qt::CaseInsensitive, pictures::Dot::Needed))
                    found << path;
            }
            found.sort();
            for (const QString& path : found)
                add(path, folder.relativeFilePath(QFileInfo(path).absolutePath()));
        }
    }
    // One picture per set of outputs: a second one would overwrite the first.
    QHash<QString, QString> owners;
    std::vector<Job> unique;
    for (Job& job : jobs) {
        if (const auto owner = owners.constFind(job.outputBase); owner != owners.constEnd()) {
            failures << QStringLiteral("%1: its outputs would be those of %2")
                            .arg(job.picture, owner.value());
            continue;
        }
        owners.insert(job.outputBase, job.picture);
        unique.push_back(std::move(job));
    }
    return unique;
}

std::vector<JobResult> RunJobs(const std::vector<Job>& jobs, const Settings& settings,
                               const LibraryExports& library) {
    std::vector<JobResult> results(jobs.size());
    Console console(settings.quiet, int(jobs.size()));
    std::atomic<int> done{0};
    QThreadPool pool;
    pool.setMaxThreadCount(settings.jobs > 0 ? settings.jobs : QThread::idealThreadCount());
    for (size_t i = 0; i < jobs.size(); ++i) {
        pool.start([&, i] {
            if (InterruptSignal() != 0) return;
            JobResult& result = results[i];
            try {
                ConvertJob(jobs[i], settings, library, console, result);
            } catch (const core::RuntimeError& error) {
                result.error = error.Description();
            } catch (const std::bad_alloc&) {
                result.error = core::DefaultDescription(core::kErrOutOfMemory);
            }
            if (!result.conversion) console.Line(FailureLine(jobs[i], result.error));
            ++done;
        });
    }
    while (!pool.waitForDone(100)) {
        if (InterruptSignal() != 0) pool.clear();
        console.Progress(done);
    }
    console.Progress(done);
    console.Finish();
    return results;
}

int RunBatch(const QStringList& inputs, const Settings& settings) {
    QStringList failures;
    const std::vector<Job> jobs = CollectJobs(inputs, settings, failures);
    for (const QString& failure : failures) std::fprintf(stderr, "%s\n", qPrintable(failure));
    if (!settings.report.isEmpty() && !settings.force && QFileInfo::exists(settings.report)) {
        std::fprintf(stderr, "%s: it exists (--force replaces it)\n", qPrintable(settings.report));
        return 1;
    }

    LibraryExports library;
    if (settings.match == Match::Library && !jobs.empty()) {
        try {
            library = BindLibrary();
        } catch (const core::RuntimeError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }

    const std::vector<JobResult> results = RunJobs(jobs, settings, library);
    bool allConverted = failures.isEmpty();
    for (const JobResult& result : results) allConverted = allConverted && result.conversion;

    if (const int signal = InterruptSignal(); signal != 0) {
        std::fprintf(stderr, "interrupted: no file was left half-written\n");
        return 128 + signal;
    }
    if (!settings.report.isEmpty()) {
        try {
            WriteOutputFile(settings.report, ReportBytes(settings.report, jobs, results, settings),
                            settings.force);
        } catch (const core::RuntimeError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    return allConverted ? 0 : 1;
}

} // namespace convert
