// Standard error as the batch writes to it: one line per failure or
// warning, and the progress bar on a terminal.
#ifndef QUILTMARK_CONVERT_CONSOLE_H
#define QUILTMARK_CONVERT_CONSOLE_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <mutex>

#include "convert/report.h"

namespace convert {

// Text for standard error, undecodable bytes as \xNN.
QByteArray Shown(const QString& text);

// Standard error, shared by the workers: failure and warning lines, and the
// progress bar, which each line clears and the next update redraws.
class Console {
  public:
    // A bar only on a terminal, and never when quiet.
    Console(bool quiet, qint64 total);

    // A line of its own, the bar cleared first.
    void Line(const QString& text);

    // A line, unless quiet.
    void Warning(const QString& text);

    // The bar redrawn for `done` of the total pictures.
    void Progress(qint64 done);

    // Ends the bar with the counts; nothing when no bar was drawn.
    void Finish(const Counts& counts);

  private:
    void ClearBar();

    std::mutex m_mutex;
    const bool m_quiet;
    const bool m_bar;
    const qint64 m_total;
    bool m_drawn = false;
    QElapsedTimer m_clock;
};

} // namespace convert

#endif
