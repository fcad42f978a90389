// The designer's one error trap, around each command that opens, writes or
// takes a pattern (Open, Save, Copy, Paste, the chart's export and print):
// whatever the command, or anything it calls, raises ends in one message,
//     "<heading>\r\n<number>: <description>"
// (a name's bytes that are not UTF-8 written \xNN, core::ShownName), and a
// cancelled dialog ends it without a word.
#ifndef QUILTMARK_DESIGNER_FILES_COMMAND_TRAP_H
#define QUILTMARK_DESIGNER_FILES_COMMAND_TRAP_H

#include <QString>

#include <functional>

#include "platform/core/runtime_error.h"

// Runs `command` under the trap; gives whether it ran to its end.
bool RunTrapped(const QString& heading, const std::function<void()>& command);

// The trap's message for an error that a command was given rather than
// raised; nothing for a cancelled dialog.
void ShowTrappedError(const QString& heading, const core::RuntimeError& error);

#endif
