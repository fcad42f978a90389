/*
 * Lets a stored script or Qt's dialog decide whether to print, and turns a refusal from either
 * into the same raised error, so a normal return means print.
 */
#include "platform/forms/print_dialog.h"

#include <QPrintDialog>
#include <QPrinter>

#include <utility>

#include "platform/core/runtime_error.h"

namespace forms {

namespace {

// Made at first use and empty until set, so it is ready even during static initialisation.
std::function<bool(QPrinter&)>& ActiveScript() {
    static std::function<bool(QPrinter&)> script;
    return script;
}

} // namespace

void SetPrintDialogScript(std::function<bool(QPrinter& printer)> script) {
    ActiveScript() = std::move(script);
}

void ShowPrintDialog(QPrinter& printer, QWidget* owner) {
    bool print = false;
    if (ActiveScript()) {
        print = ActiveScript()(printer);
    } else {
        QPrintDialog dialog(&printer, owner);
        print = dialog.exec() == QDialog::Accepted;
    }
    if (!print) core::Raise(core::kErrCancel);
}

} // namespace forms
