// Standard error as the batch writes to it: one line per failure or
// warning, and the progress bar on a terminal.
#ifndef QUILTMARK_CONVERT_CONSOLE_H
#define QUILTMARK_CONVERT_CONSOLE_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <mutex>

#include <unistd.h>

#include "convert/report.h"

namespace convert {

// Text for standard error, undecodable bytes as \xNN.
QByteArray Shown(const QString& text);

// Standard error, shared by the workers: failure and warning lines, and the
// progress bar, which each line clears and the next update redraws.
class Console {
  public:
    Console(bool quiet, qint64 total)
        : m_quiet(quiet), m_bar(!quiet && isatty(STDERR_FILENO)), m_total(total) {
        m_clock.start();
    }

    void Line(const QString& text) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ClearBar();
        std::fprintf(stderr, "%s\n", Shown(text).constData());
        std::fflush(stderr);
    }

    void Warning(const QString& text) {
        if (!m_quiet) Line(text);
    }

    void Progress(qint64 done) {
        if (!m_bar) return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        constexpr int kWidth = 30;
        const double seconds = m_clock.elapsed() / 1000.0;
        const double rate = seconds > 0 ? done / seconds : 0;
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

    // Ends the bar with the counts; nothing when no bar was drawn.
    void Finish(const Counts& counts) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bar) return;
        ClearBar();
        std::fprintf(stderr, "%lld converted, %lld failed, %lld skipped\n",
                     static_cast<long long>(counts.converted),
                     static_cast<long long>(counts.failed), static_cast<long long>(counts.skipped));
    }

  private:
    void ClearBar() {
        if (m_drawn) std::fputs("\r\033[K", stderr);
        m_drawn = false;
    }

    std::mutex m_mutex;
    const bool m_quiet;
    const bool m_bar;
    const qint64 m_total;
    bool m_drawn = false;
    QElapsedTimer m_clock;
};

} // namespace convert

#endif
