/*
 * Writes a batch's report piece by piece, as JSON or CSV, to standard output or into a staged
 * file. The constructor settles the format and the destination and writes the head, Add appends
 * one picture, and Finish closes the JSON and puts the file in place, so the calls must come in
 * that order, with Finish once at the end. The row functions only build bytes; all output passes
 * through Report::Write.
 */
#include "convert/report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "convert/files.h"
#include "convert/output_file.h"
#include "palettes/palettes.h"
#include "platform/core/native_name.h"
#include "platform/core/runtime_error.h"

namespace convert {

namespace {

// Failed leaves the switch for the last line, so a value outside the enum would read as failed
// too.
QString OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Converted:
        return QStringLiteral("converted");
    case Outcome::Skipped:
        return QStringLiteral("skipped");
    case Outcome::Failed:
        break;
    }
    return QStringLiteral("failed");
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a,"b" becomes "a,""b""".
QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The columns must agree with CsvRow in number and order: 8 named ones, 16 totals and the error,
// 25 in all.
QByteArray CsvHeader() {
    QStringList header{QStringLiteral("picture"), QStringLiteral("outcome"),
                       QStringLiteral("pattern"), QStringLiteral("fitting"),
                       QStringLiteral("match"),   QStringLiteral("dither"),
                       QStringLiteral("palette"), QStringLiteral("total_measure")};
    for (int p = 1; p <= palettes::kPaletteCount; ++p) header << QStringLiteral("total%1").arg(p);
    header << QStringLiteral("error");
    return (header.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
}

QByteArray CsvRow(const Job& job, const JobResult& result, const Settings& settings) {
    QStringList row{
        CsvField(core::ShownName(job.picture)),    OutcomeName(result.outcome),
        CsvField(core::ShownName(result.pattern)), ChoiceName(kFittings, settings.fitting),
        ChoiceName(kMatches, settings.match),      ChoiceName(kDithers, settings.dither)};
    if (result.conversion) {
        // The measure's text goes through CsvField because one of its wordings has a comma ("the
        // red, green and blue").
        row << QString::number(result.conversion->palette) << CsvField(TotalMeasure(settings));
        // Rounded to ten significant digits, so 1234.56789012 is written 1234.56789; JsonRow hands
        // over the double itself.
        for (double total : result.conversion->totals) row << QString::number(total, 'g', 10);
    } else {
        // Blanks for the palette, the measure and the totals, 2 + 16 = 18 fields, keep the error
        // under its own heading.
        for (int i = 0; i < 2 + palettes::kPaletteCount; ++i) row << QString();
    }
    row << CsvField(core::ShownName(result.error));
    return (row.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
}

QByteArray JsonRow(const Job& job, const JobResult& result, const Settings& settings) {
    // QJsonObject keeps its keys sorted, so the order of insertion does not show in the output.
    QJsonObject row{{QStringLiteral("picture"), core::ShownName(job.picture)},
                    {QStringLiteral("outcome"), OutcomeName(result.outcome)},
                    {QStringLiteral("fitting"), ChoiceName(kFittings, settings.fitting)},
                    {QStringLiteral("match"), ChoiceName(kMatches, settings.match)},
                    {QStringLiteral("dither"), ChoiceName(kDithers, settings.dither)}};
    // Unlike a CSV row, whose columns are fixed, an entry has either the pattern, palette and
    // totals or the error, and a reader must expect the other keys to be absent.
    if (result.conversion) {
        row.insert(QStringLiteral("pattern"), core::ShownName(result.pattern));
        row.insert(QStringLiteral("palette"), result.conversion->palette);
        QJsonArray totals;
        for (double total : result.conversion->totals) totals.append(total);
        row.insert(QStringLiteral("totals"), totals);
    } else {
        row.insert(QStringLiteral("error"), core::ShownName(result.error));
    }
    return QJsonDocument(row).toJson(QJsonDocument::Compact);
}

QByteArray JsonText(const QString& text) {
    // A one-element array's compact form, less its brackets: the text quoted
    // and escaped as JSON has it.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // For the text a, the array is ["a"], 5 bytes, and the 3 from the second on are "a" with its
    // quotes.
    return array.mid(1, array.size() - 2);
}

} // namespace

QString TotalMeasure(const Settings& settings) {
    // The match is tested first, so the dither setting has no say in this wording. The 765 is 3
    // channels of 255 each, which puts the largest total at 1024 x 765 = 783360.
    if (settings.match == Match::Library)
        return QStringLiteral("the sum over the 1024 cells of the red, green and blue "
                              "differences (0 to 765 a cell); smaller is closer");
    // The margins a fitting leaves are not counted (nor, dithered, blurred in).
    if (settings.dither != Dither::None)
        return QStringLiteral("the sum over the picture's cells (the 1024 less any margins) of "
                              "the CIEDE2000 colour difference, picture and rendering both "
                              "blurred (sigma 1 cell); smaller is closer");
    return QStringLiteral("the sum over the picture's cells (the 1024 less any margins) of the "
                          "CIEDE2000 colour difference; smaller is closer");
}

// Only a reference to `settings` is kept, and Add and Finish still read it, so the settings must
// outlive the report.
Report::Report(const Settings& settings)
    : m_settings(settings),
      m_json(settings.report.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
    if (!IsStandardStream(settings.report)) {
        MakeFolders(FolderOf(settings.report));
        m_file = core::StagedFile::Begin(settings.report);
    }
    // The outer object is written as text because its array grows one picture at a time; it stays
    // open until Finish writes the closing bracket and brace.
    if (m_json)
        Write("{\"total_measure\": " + JsonText(TotalMeasure(settings)) + ",\n \"pictures\": [");
    else
        Write(CsvHeader());
}

void Report::Write(const QByteArray& bytes) {
    if (m_file)
        m_file->Append(bytes);
    else
        WriteStandardOutput(bytes);
}

void Report::Add(const Job& job, const JobResult& result) {
    if (m_json) {
        // The comma goes before an entry, not after it, because Add cannot know which picture is
        // the last and JSON allows no trailing comma.
        Write((m_first ? "\n  " : ",\n  ") + JsonRow(job, result, m_settings));
        m_first = false;
    } else {
        Write(CsvRow(job, result, m_settings));
    }
}

void Report::Finish(const Counts& counts) {
    // Only JSON carries the counts; a CSV report ends with its last row.
    if (m_json)
        Write(QStringLiteral("\n ],\n \"converted\": %1, \"failed\": %2, \"skipped\": %3}\n")
                  .arg(counts.converted)
                  .arg(counts.failed)
                  .arg(counts.skipped)
                  .toUtf8());
    if (!m_file) return;
    const QString target = m_file->Target();
    // With Keep, a name that is already taken makes Place return false, and the error is raised
    // only now, after the rows have been written.
    if (!m_file->Place(m_settings.existing == ExistingOutputs::Replaced ? core::Existing::Replace
                                                                        : core::Existing::Keep))
        core::RaiseAbout(core::kErrPathFileAccess, target,
                         QStringLiteral("exists (--force replaces it)"));
    m_file.reset();
}

} // namespace convert
