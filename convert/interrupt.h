// Ctrl-C and termination: a batch ends at its next safe point, and every
// file being written is dropped, not left half-written.
#ifndef QUILTMARK_CONVERT_INTERRUPT_H
#define QUILTMARK_CONVERT_INTERRUPT_H

namespace convert {

// From now on SIGINT and SIGTERM only set the interrupt flag.
void CatchInterrupts();

// The signal that arrived, or 0.
int InterruptSignal();

// Test seam: as if `signal` had arrived (0 clears).
void SetInterruptForTesting(int signal);

} // namespace convert

#endif
