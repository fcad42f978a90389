/*
 * Turns SIGINT and SIGTERM into a number kept in one atomic, which ordinary code polls where it
 * can stop and then reports as a raised error, so that the handler itself does nothing but store.
 */
#include "convert/interrupt.h"

#include "platform/core/runtime_error.h"

#include <atomic>
#include <csignal>

namespace convert {

namespace {

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void OnSignal(int signal) {
    g_signal.store(signal);
}

} // namespace

void CatchInterrupts() {
    // The zeroed flags leave SA_RESTART out, so a blocking system call can end with EINTR when a
    // signal comes, instead of resuming.
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int InterruptSignal() {
    return g_signal.load();
}

void RaiseInterrupted() {
    core::Raise(kErrInterrupted, core::DefaultDescription(core::kErrPathFileAccess) +
                                     QStringLiteral(" (interrupted)"));
}

void RaiseInterruptedAbout(const QString& subject) {
    core::Raise(kErrInterrupted,
                core::Describe(core::kErrPathFileAccess, subject, QStringLiteral("(interrupted)")));
}

void SetInterruptForTesting(int signal) {
    g_signal.store(signal);
}

} // namespace convert
