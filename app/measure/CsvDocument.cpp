/*
 * Turns a table of strings into CSV text and writes it to disk; WriteCsvFile gets its bytes from
 * CsvDocument, which passes every field through CsvField.
 */
#include "CsvDocument.h"

#include <QSaveFile>

namespace {

QString CsvField(const QString& field)
{
    const bool needsQuotes = field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) ||
                             field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return field;
    // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
    // too: 5" becomes "5""".
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QByteArray CsvDocument(const QList<QStringList>& records)
{
    QString document;
    for (const QStringList& record : records) {
        QStringList fields;
        for (const QString& field : record)
            fields << CsvField(field);
        document += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    // The byte-order mark is what makes common spreadsheets read the file as UTF-8.
    return QByteArray("\xEF\xBB\xBF") + document.toUtf8();
}

QString WriteCsvFile(const QString& path, const QList<QStringList>& records)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray document = CsvDocument(records);
    // A failed or short write skips commit(), and without a commit QSaveFile leaves an existing
    // file at the path untouched.
    if (file.write(document) != document.size() || !file.commit())
        return file.errorString();
    return {};
}
