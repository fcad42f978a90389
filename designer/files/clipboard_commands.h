// The clipboard's commands: Ctrl+C and Ctrl+V on the main window while the
// name box has not the focus (there they are the box's own). Each is its own
// error trap (command_trap.h): Copy's message begins "There was an error
// copying the pattern.", Paste's "There was an error pasting.".
#ifndef QUILTMARK_DESIGNER_FILES_CLIPBOARD_COMMANDS_H
#define QUILTMARK_DESIGNER_FILES_CLIPBOARD_COMMANDS_H

// modAPIs::CopyPattern: the pattern as a picture and as text.
void CopyCommand();

// modAPIs::PastePattern: a pattern's text replaces the pattern, a picture
// opens the fitting chooser.
void PasteCommand();

#endif
