/*
 * Checks the CSV export from quoting rules up to a whole results table. Tables are written with
 * WriteCsvFile into a temporary folder and parsed again by Python, so that writer and reader share
 * no code. One test compares the raw bytes of CsvDocument instead, as a parser would hide the byte
 * order mark, the line ends and needless quotes. The table test runs the full path: mouse events
 * make shapes, CollectMeasurementRows turns them into rows, and ResultsTableModel adds headings,
 * units and the picture's name.
 */
#include "CsvDocument.h"
#include "GVLElemMgr.h"
#include "MeasurementRows.h"
#include "ResultsTableModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads a CSV file back with Python's csv module, an independent parser, as rows of strings.
QList<QStringList> ParsedByPython(const QString& path)
{
    // An empty newline setting hands the csv module the line ends as they are in the file,
    // utf-8-sig drops the byte order mark, and strict turns malformed quoting into an error. JSON
    // carries the cells back because it escapes line breaks and non-ASCII characters. A failed
    // script gives an empty list.
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
        "    print(json.dumps(list(csv.reader(f, strict=True))))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished() || python.exitCode() != 0)
        return {};
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

QString WrittenAndParsed(const QList<QStringList>& table, QList<QStringList>* parsed)
{
    // The folder is deleted on return, so the file has to be parsed within this function. The
    // returned text is the writer's error, empty on success.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("results.csv"));
    const QString error = WriteCsvFile(path, table);
    *parsed = ParsedByPython(path);
    return error;
}

TEST(ResultsCsv, AwkwardFieldsSurviveAParser)
{
    // Covers separators, quotes, both kinds of line break, an empty cell, outer blanks and
    // characters beyond Latin-1.
    const QList<QStringList> table = {
        {QStringLiteral("Length (µm)"), QStringLiteral("Kind, with comma"), QStringLiteral("say \"cheese\"")},
        {QStringLiteral("two\nlines"), QString(), QStringLiteral("Ünïcödé 直线 ,\"\r\n")},
        {QStringLiteral(" padded "), QStringLiteral("\""), QStringLiteral(",")}};
    QList<QStringList> parsed;
    EXPECT_TRUE(WrittenAndParsed(table, &parsed).isEmpty());
    EXPECT_EQ(parsed, table);
}

TEST(ResultsCsv, RecordsEndInCrLfAndOnlyNeedyFieldsAreQuoted)
{
    const QByteArray document = CsvDocument({{QStringLiteral("a"), QStringLiteral("b,c")}, {QStringLiteral("µm")}});
    // The literal is split after the byte order mark because the "a" would otherwise be read as
    // another hex digit of the escape. Only "b,c" needs quotes, and the last record ends in a line
    // break too.
    EXPECT_EQ(document, QByteArray("\xEF\xBB\xBF" "a,\"b,c\"\r\n\xC2\xB5m\r\n"));
}

TEST(ResultsCsv, TableOfAViewWithUnitsInTheHeader)
{
    CGVLElemMgr mgr;
    // The line spans 30 by 40 pixels, so it is 50 pixels long and measures 10.000 at 0.2 per
    // pixel. The circle has a radius of 50 pixels, also 10.000, and an area of 314.159.
    mgr.SetDrawType(DrawType::Line);
    mgr.OnLButtonDown({10, 10});
    mgr.OnMouseMove({20, 20});
    mgr.OnMouseMove({40, 50});
    mgr.OnLButtonUp({40, 50});
    mgr.SetDrawType(DrawType::Circle);
    mgr.OnLButtonDown({300, 300});
    mgr.OnMouseMove({350, 300});
    mgr.OnLButtonUp({350, 300});

    ResultsTableModel model;
    ResultsTexts texts;
    texts.strNumber = QStringLiteral("No.");
    texts.strKind = QStringLiteral("Kind");
    texts.strLength = QStringLiteral("Length, (%1)");
    texts.strArea = QStringLiteral("Area (%1)");
    texts.kinds[static_cast<size_t>(MeasurementKind::Circle)] = QStringLiteral("Circle, \"round\"");
    model.SetTexts(texts);
    model.SetResults(CollectMeasurementRows(mgr), {QStringLiteral("um"), QStringLiteral("X10"), 0.2, QStringLiteral("Camera, 1")});

    QList<QStringList> parsed;
    EXPECT_TRUE(WrittenAndParsed(model.AllCells(), &parsed).isEmpty());
    ASSERT_EQ(parsed.size(), 3);
    // The model shows the unit "um" as "µm" and squares it for areas. The radius heading is left
    // at its default text, so the expectation is built from the same template.
    EXPECT_EQ(parsed[0].mid(0, 5), (QStringList{QStringLiteral("No."), QStringLiteral("Kind"),
                                                QStringLiteral("Length, (µm)"), texts.strRadius.arg(QStringLiteral("µm")),
                                                QStringLiteral("Area (µm²)")}));
    EXPECT_EQ(parsed[1], (QStringList{QStringLiteral("1"), texts.kinds[0], QStringLiteral("10.000"), QString(),
                                      QString(), QString(), QStringLiteral("X10"), QStringLiteral("0.2"),
                                      QStringLiteral("(10,10) (40,50)"), QStringLiteral("Camera, 1")}));
    EXPECT_EQ(parsed[2], (QStringList{QStringLiteral("2"), QStringLiteral("Circle, \"round\""), QString(),
                                      QStringLiteral("10.000"), QStringLiteral("314.159"), QString(),
                                      QStringLiteral("X10"), QStringLiteral("0.2"),
                                      QStringLiteral("(300,300) (350,300)"), QStringLiteral("Camera, 1")}));
}

TEST(ResultsCsv, UnwritableFolderReportsWhy)
{
    const QString error = WriteCsvFile(QStringLiteral("/nonexistent-folder/results.csv"), {{QStringLiteral("a")}});
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
