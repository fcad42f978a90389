/*
 * Runs a command and turns a RuntimeError or a failed allocation into a message box and a false
 * result; exceptions of other types pass through to the caller.
 */
#include "designer/files/command_trap.h"

#include <new>

#include "platform/core/native_name.h"
#include "platform/forms/runtime.h"

namespace {

void ShowError(const QString& heading, int32_t number, const QString& description) {
    forms::MsgBox(
        QStringLiteral("%1\r\n%2: %3").arg(heading).arg(number).arg(core::ShownName(description)));
}

} // namespace

void ShowTrappedError(const QString& heading, const core::RuntimeError& error) {
    if (error.Number() != core::kErrCancel) ShowError(heading, error.Number(), error.Description());
}

bool RunTrapped(const QString& heading, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const core::RuntimeError& error) {
        // A cancelled dialog ends here too: no message, yet the result is still false.
        ShowTrappedError(heading, error);
    } catch (const std::bad_alloc&) {
        ShowError(heading, core::kErrOutOfMemory, core::DefaultDescription(core::kErrOutOfMemory));
    }
    return false;
}
