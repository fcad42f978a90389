// Services of the forms runtime that are not tied to one window: the screen's
// twips per pixel, the program's folder, the message box, the one event
// dispatcher and the end of the program.
//
// All of it runs on the user-interface thread, after the QApplication has
// been made.
#ifndef QUILTMARK_PLATFORM_FORMS_RUNTIME_H
#define QUILTMARK_PLATFORM_FORMS_RUNTIME_H

#include <QString>

#include <functional>
#include <utility>

#include "platform/core/program_folder.h"

namespace forms {

// ---- Screen -----------------------------------------------------------------

// Twips (1/1440 inch) per pixel of the primary screen: 1440 divided by its
// logical dots per inch (15 at 96 dpi, 12 at 120, 7.5 at 192). The pixels are
// Qt's device-independent pixels, those in which widgets are placed. All
// conversions between twips and pixels in this layer use these values.
float TwipsPerPixelX();
float TwipsPerPixelY();

// Pixels for a length or position in twips, rounded to the nearest pixel,
// ties to even.
int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);

// ---- Program folder ---------------------------------------------------------

// ProgramFolder() and its test seam: platform/core/program_folder.h.

// ---- Message box ------------------------------------------------------------

// Shows `prompt` in a modal message box with an OK button only, no icon and
// the caption "Quiltmark", and returns when OK is pressed. Its text can be
// selected with the mouse (and so copied; on X11 a selection is also the
// primary selection).
void MsgBox(const QString& prompt);

// Test seam: while a script is set, MsgBox calls it with the prompt instead
// of showing a box (and returns when it returns). An empty function shows
// real boxes again.
void SetMessageBoxScript(std::function<void(const QString& prompt)> script);

// ---- Question box -----------------------------------------------------------

// The buttons of a question box, and the one pressed.
enum class Buttons { SaveCancel, SaveDiscardCancel };
enum class Answer { Save, Discard, Cancel };

// Shows `prompt` in a modal box captioned "Quiltmark", no icon, with the
// buttons of `buttons`, and returns the one pressed. Save is the default
// button (Return); Escape and the box's close button are Cancel. The
// buttons' letters (S, D) press them too.
Answer QuestionBox(const QString& prompt, Buttons buttons);

// Test seam: while a script is set, QuestionBox calls it instead of showing
// a box and returns its answer. An empty function shows real boxes again.
void SetQuestionBoxScript(std::function<Answer(const QString& prompt, Buttons buttons)> script);

// ---- Events and errors ------------------------------------------------------

// Runs an event handler. Every Qt event that reaches a designer handler comes
// through here, so no exception ever crosses Qt's event loop: a RuntimeError
// that the handler lets out is reported with the runtime's own message box,
//   "Run-time error '<number>':\n\n<description>",
// and the program ends at once with exit status 1. Any other exception is
// reported the same way as kErrOutOfMemory (7, std::bad_alloc) or
// kErrInternal (51, anything else, its what() as description).
void Dispatch(const std::function<void()>& handler) noexcept;

// The text that Dispatch shows for an error.
QString RuntimeErrorMessage(int number, const QString& description);

// Ends the program at once with exit status 0: every window goes away, no
// Unload event runs, nothing is asked and nothing is saved. Buffered output
// is flushed first.
[[noreturn]] void End();

} // namespace forms

#endif
