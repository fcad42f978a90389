// Export Chart and Print: Ctrl+E and Ctrl+P.
#include "designer/files/chart_commands.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include "chart/chart.h"
#include "designer/files/command_trap.h"
#include "designer/files/save_command.h"
#include "designer/state/current_file.h"
#include "designer/state/main_window.h"
#include "designer/state/modGlobals.h"
#include "platform/core/runtime_error.h"
#include "platform/core/safe_file.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/print_dialog.h"
#include "platform/forms/runtime.h"

using modGlobals::Main;

namespace {

// The dialog's entries, in this order.
const QString kChartFilter = QStringLiteral(
    "PDF (*.pdf)|*.pdf|PDF, ink-saving (*.pdf)|*.pdf|SVG (*.svg)|*.svg|PNG (*.png)|*.png|");
// Positions in kChartFilter, counted from 0, so they must move with its entries. Entry 0, the
// ordinary PDF, needs no constant: it is what remains when none of these match.
constexpr int kPlainPdfEntry = 1;
constexpr int kSvgEntry = 2;
constexpr int kPngEntry = 3;

const QString kChartEnding = QStringLiteral("-chart.pdf");

// The chart of the pattern on show; nothing, with the message given, for
// one that cannot be drawn.
std::optional<chart::Chart> ChartNow() {
    using namespace modGlobals;
    chart::Chart now;
    now.name = Main().NameBox().Text();
    // Only the last ending goes: with an empty name box, star.v2.qmp names the chart "star.v2".
    if (now.name.isEmpty() && !CurFile.isEmpty()) now.name = QFileInfo(CurFile).completeBaseName();
    now.codes = CurPattern.Image.Value();
    now.palette = CurPattern.Palette;
    // Both commands call this before their dialog, so a refused pattern never gets as far as
    // asking for a file or a printer.
    if (const std::optional<QString> refusal = chart::Refusal(now)) {
        forms::MsgBox(QStringLiteral("This pattern's chart cannot be drawn: %1.").arg(*refusal));
        return std::nullopt;
    }
    return now;
}

} // namespace

QString ProposedChartFileName(const QString& s_CurFile, const QString& s_Name) {
    if (!s_CurFile.isEmpty()) {
        const QFileInfo file(s_CurFile);
        return file.dir().filePath(file.completeBaseName() + kChartEnding);
    }
    // The Save dialog's proposal for the name, less its ending.
    QString name = ProposedFileName(QString(), s_Name);
    // The cut is by length, unchecked, so it relies on ProposedFileName ending its result in .qmp:
    // star.qmp becomes star, then star-chart.pdf.
    name.chop(QStringLiteral(".qmp").size());
    return name + kChartEnding;
}

bool ExportChartCommand() {
    using namespace modGlobals;
    // Set only after the write. RunTrapped's own result would not do, since it is true as well
    // when the command returns early on a refused pattern.
    bool written = false;
    RunTrapped(QStringLiteral("There was an error saving your file."), [&] {
        std::optional<chart::Chart> chart = ChartNow();
        if (!chart) return;

        forms::CommonDialog& dlgMain = Main().OpenDialog();
        dlgMain.Filter = kChartFilter;
        const int entry = dlgMain.ShowSave(ProposedChartFileName(CurFile, Main().NameBox().Text()),
                                           0, forms::CommonDialog::SaveEnding::OfEntry);
        // Entries 0 and 1 both give the Pdf form below; this flag alone tells them apart.
        chart->plain = entry == kPlainPdfEntry;
        const chart::Form form = entry == kSvgEntry   ? chart::Form::Svg
                                 : entry == kPngEntry ? chart::Form::Png
                                                      : chart::Form::Pdf;
        const QByteArray bytes = chart::Bytes(*chart, form);
        // Checked before the write, so that an empty result cannot replace a file already at the
        // name.
        if (bytes.isEmpty()) core::Raise(core::kErrOutOfMemory);
        core::WriteFileSafely(dlgMain.FileName, bytes);
        written = true;
    });
    return written;
}

bool PrintChartCommand() {
    bool printed = false;
    RunTrapped(QStringLiteral("There was an error printing the chart."), [&] {
        const std::optional<chart::Chart> chart = ChartNow();
        if (!chart) return;

        QPrinter printer(QPrinter::HighResolution);
        // The job is titled with the proposed file's base name: star-chart.pdf gives "star-chart".
        printer.setDocName(
            QFileInfo(ProposedChartFileName(modGlobals::CurFile, Main().NameBox().Text()))
                .completeBaseName());
        // Must come before the painting, as it settles the printer and paper that PaintPage draws
        // on. A cancel leaves by an exception, so nothing is painted and `printed` stays false.
        forms::ShowPrintDialog(printer, &Main());
        // A printer or file that cannot be painted on: the file's folder
        // cannot be written, say.
        if (!chart::PaintPage(printer, *chart)) core::Raise(core::kErrPathFileAccess);
        printed = true;
    });
    return printed;
}
