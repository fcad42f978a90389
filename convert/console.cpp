/*
 * Writes messages and a progress bar to standard error from several threads, one mutex keeping
 * their output apart. m_drawn remembers whether a bar stands on the current line, so a message
 * wipes it first and the next Progress call draws it again. The clock starts with the object, so
 * rate and time left are averages over the whole run.
 */
#include "convert/console.h"

#include <cstdio>

#include <unistd.h>

#include "platform/core/native_name.h"

namespace convert {

QByteArray Shown(const QString& text) {
    return core::ShownName(text).toUtf8();
}

Console::Console(bool quiet, qint64 total)
    : m_quiet(quiet), m_bar(!quiet && isatty(STDERR_FILENO)), m_total(total) {
    m_clock.start();
}

void Console::Line(const QString& text) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    ClearBar();
    std::fprintf(stderr, "%s\n", Shown(text).constData());
    std::fflush(stderr);
}

// Takes no lock itself: Line locks the mutex, which is not recursive.
void Console::Warning(const QString& text) {
    if (!m_quiet) Line(text);
}

void Console::Progress(qint64 done) {
    if (!m_bar) return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    constexpr int kWidth = 30;
    const double seconds = m_clock.elapsed() / 1000.0;
    const double rate = seconds > 0 ? done / seconds : 0;
    // Division rounds down: 5 of 20 fills 30 * 5 / 20 = 7 cells. A total of zero shows a full bar.
    const int filled = m_total > 0 ? int(kWidth * done / m_total) : kWidth;
    QString left = QStringLiteral("--:--");
    if (rate > 0) {
        const qint64 remaining = qint64((m_total - done) / rate + 0.5);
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

void Console::Finish(const Counts& counts) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bar) return;
    ClearBar();
    std::fprintf(stderr, "%lld converted, %lld failed, %lld skipped\n",
                 static_cast<long long>(counts.converted), static_cast<long long>(counts.failed),
                 static_cast<long long>(counts.skipped));
}

// Callers must hold m_mutex, which guards m_drawn.
void Console::ClearBar() {
    if (m_drawn) std::fputs("\r\033[K", stderr);
    m_drawn = false;
}

} // namespace convert
