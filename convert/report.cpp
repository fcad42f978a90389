#include "convert/report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "palettes/palettes.h"

namespace convert {

namespace {

QByteArray Json(const std::vector<Job>& jobs, const std::vector<JobResult>& results,
                const Settings& settings) {
    QJsonArray pictures;
    for (size_t i = 0; i < jobs.size(); ++i) {
        QJsonObject row{{QStringLiteral("picture"), jobs[i].picture},
                        {QStringLiteral("fitting"), ChoiceName(kFittings, settings.fitting)},
                        {QStringLiteral("match"), ChoiceName(kMatches, settings.match)},
                        {QStringLiteral("dither"), ChoiceName(kDithers, settings.dither)}};
        const JobResult& result = results[i];
        if (result.conversion) {
            row.insert(QStringLiteral("pattern"), result.pattern);
            row.insert(QStringLiteral("palette"), result.conversion->palette);
            QJsonArray totals;
            for (double total : result.conversion->totals) totals.append(total);
            row.insert(QStringLiteral("totals"), totals);
        } else {
            row.insert(QStringLiteral("error"), result.error);
        }
        pictures.append(row);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("pictures"), pictures}}).toJson();
}

QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray Csv(const std::vector<Job>& jobs, const std::vector<JobResult>& results,
               const Settings& settings) {
    QStringList header{QStringLiteral("picture"), QStringLiteral("pattern"),
                       QStringLiteral("fitting"), QStringLiteral("match"),
                       QStringLiteral("dither"),  QStringLiteral("palette")};
    for (int p = 1; p <= palettes::kPaletteCount; ++p) header << QStringLiteral("total%1").arg(p);
    header << QStringLiteral("error");
    QString csv = header.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (size_t i = 0; i < jobs.size(); ++i) {
        const JobResult& result = results[i];
        QStringList row{CsvField(jobs[i].picture), CsvField(result.pattern),
                        ChoiceName(kFittings, settings.fitting),
                        ChoiceName(kMatches, settings.match),
                        ChoiceName(kDithers, settings.dither)};
        if (result.conversion) {
            row << QString::number(result.conversion->palette);
            for (double total : result.conversion->totals) row << QString::number(total, 'g', 10);
        } else {
            row << QString();
            for (int p = 1; p <= palettes::kPaletteCount; ++p) row << QString();
        }
        row << CsvField(result.error);
        csv += row.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return csv.toUtf8();
}

} // namespace

QByteArray ReportBytes(const QString& file, const std::vector<Job>& jobs,
                       const std::vector<JobResult>& results, const Settings& settings) {
    return file.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
               ? Json(jobs, results, settings)
               : Csv(jobs, results, settings);
}

} // namespace convert
