// Ctrl-C and termination: a batch ends at its next safe point, and every
// file being written is dropped, not left half-written.
#ifndef QUILTMARK_CONVERT_INTERRUPT_H
#define QUILTMARK_CONVERT_INTERRUPT_H

#include <QString>

#include <cstdint>

namespace convert {

// The number of the error an interrupt raises, so that it is told apart from
// a file that could not be read or written (75). Its description still reads
// as the file error it cut short.
inline constexpr int32_t kErrInterrupted = 18;

// Raises kErrInterrupted, "Path/File access error (interrupted)".
[[noreturn]] void RaiseInterrupted();

// Raises kErrInterrupted about one file:
// "Path/File access error: <subject> (interrupted)".
[[noreturn]] void RaiseInterruptedAbout(const QString& subject);

// From now on SIGINT and SIGTERM only set the interrupt flag.
void CatchInterrupts();

// The signal that arrived, or 0.
int InterruptSignal();

// Test seam: as if `signal` had arrived (0 clears).
void SetInterruptForTesting(int signal);

} // namespace convert

#endif
