#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A table as CSV: UTF-8 with a byte-order mark, records ending in CRLF, and a field quoted (its quotes doubled)
// when it holds a comma, a quote or a line break.
QByteArray CsvDocument(const QList<QStringList>& records);

// Writes the table to path, replacing a file there only once the new one is complete.
// Empty on success, otherwise why it failed.
QString WriteCsvFile(const QString& path, const QList<QStringList>& records);
