// The error trap of the commands that write or take a pattern (Save, Copy,
// Paste): whatever the command, or anything it calls, raises ends in one
// message, laid out as the Open command's:
//     "<heading>\r\n<number>: <description>"
// and a cancelled dialog ends it without a word.
#ifndef QUILTMARK_DESIGNER_FILES_COMMAND_TRAP_H
#define QUILTMARK_DESIGNER_FILES_COMMAND_TRAP_H

#include <QString>

#include <functional>

// Runs `command` under the trap; gives whether it ran to its end.
bool RunTrapped(const QString& heading, const std::function<void()>& command);

#endif
