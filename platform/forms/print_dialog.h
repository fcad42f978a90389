// The print dialog: Qt's own, for a printer the caller made and then prints
// on. With no printer installed it still offers printing to a PDF file.
#ifndef QUILTMARK_PLATFORM_FORMS_PRINT_DIALOG_H
#define QUILTMARK_PLATFORM_FORMS_PRINT_DIALOG_H

#include <functional>

class QPrinter;
class QWidget;

namespace forms {

// Shows the print dialog for `printer`, modal over `owner`, and waits for
// it to close. On Print the printer is set as the dialog left it (which
// printer or file, the paper, the copies); on cancel raises the runtime's
// cancel error (kErrCancel, 32755).
void ShowPrintDialog(QPrinter& printer, QWidget* owner);

// Test seam: while a script is set, ShowPrintDialog calls it instead of
// showing the dialog. It may set the printer up as the dialog would (a PDF
// file to print to, say) and returns true for Print, false for a cancel. An
// empty function shows the real dialog again.
void SetPrintDialogScript(std::function<bool(QPrinter& printer)> script);

} // namespace forms

#endif
