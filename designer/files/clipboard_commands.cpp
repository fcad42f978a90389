/*
 * Runs the clipboard functions of modAPIs under RunTrapped, whose result is dropped because the
 * message already reports a failure.
 */
#include "designer/files/clipboard_commands.h"

#include "designer/files/command_trap.h"
#include "designer/files/modAPIs.h"

void CopyCommand() {
    RunTrapped(QStringLiteral("There was an error copying the pattern."), modAPIs::CopyPattern);
}

void PasteCommand() {
    RunTrapped(QStringLiteral("There was an error pasting."), modAPIs::PastePattern);
}
