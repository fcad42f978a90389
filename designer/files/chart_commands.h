// The chart of the pattern on show (chart/chart.h): Export Chart (Ctrl+E)
// writes it as a file, Print (Ctrl+P) prints it.
//
// The chart's name is the name box's text, else the current file's base
// name. Export Chart shows the Save dialog with four entries, "PDF" (A4),
// "PDF, ink-saving", "SVG" and "PNG"; the name's ending follows the entry
// chosen, and the entry gives the form. The file is written through the safe
// writer, so a failed write leaves what was at the name whole. Print shows
// the print dialog, which chooses the printer (or a PDF file) and its paper,
// and prints the chart on one page.
//
// Refused with a message, nothing written or printed: a palette outside 1
// to 16 (a failed load can leave one). An error gives one message, "There
// was an error saving your file." (or "There was an error printing the
// chart.") with the runtime's number and description. Cancel does nothing.
#ifndef QUILTMARK_DESIGNER_FILES_CHART_COMMANDS_H
#define QUILTMARK_DESIGNER_FILES_CHART_COMMANDS_H

#include <QString>

// Export Chart. Gives whether a chart was written.
bool ExportChartCommand();

// Print. Gives whether the chart was printed.
bool PrintChartCommand();

// The file Export Chart proposes: the current file s_CurFile's folder and
// base name (the name without its last ending) with "-chart.pdf"; without
// a current file, the name s_Name with the characters a file name cannot
// hold as '_' (as the Save dialog's proposal has it), and "-chart.pdf";
// else "pattern-chart.pdf".
QString ProposedChartFileName(const QString& s_CurFile, const QString& s_Name);

#endif
