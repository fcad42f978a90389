// The clipboard's commands: Ctrl+C and Ctrl+V on the main window while the
// name box has not the focus (there they are the box's own). Each runs under
// the error trap (command_trap.h): Copy's message begins "There was an error
// copying the pattern.", Paste's "There was an error pasting.".
#ifndef QUILTMARK_DESIGNER_FILES_CLIPBOARD_COMMANDS_H
#define QUILTMARK_DESIGNER_FILES_CLIPBOARD_COMMANDS_H

// Puts the pattern on the clipboard twice over: as a picture, the zoomed
// grid as the main window shows it (321 x 321 pixels, drawn as the
// converter's --preview draws it), and as text (patterns/pattern_text.h).
void CopyCommand();

// Takes what the clipboard holds: a pattern's text replaces the pattern's
// codes and palette (the name box keeps its text), which then has no
// current file; else a picture is imported as an opened picture is, through
// the fitting chooser (modAPIs::LoadPastedImage), from the bytes of the
// first picture format offered (PNG, BMP, GIF, WebP, TIFF, JPEG, then any
// other), decoded as a file is: a picture that a file could bring in, a
// paste brings in, and one that a file could not gets the file's error
// (481); else nothing changes. A changed pattern is asked about first
// (AskToSaveChanges), and stays if that says no.
void PasteCommand();

#endif
