/*
 * Matches a file name against the snapshot pattern and rebuilds its digits as a clock time.
 */
#include "StripCaption.h"

#include <QRegularExpression>

QString stripCaption(const QString& fileName)
{
    static const QRegularExpression snapshot(
        QStringLiteral("^(IMG|EDF)\\d{6}(\\d\\d)(\\d\\d)(\\d\\d)(\\d{1,3})(_\\d+)?\\.[A-Za-z]+$"));
    const QRegularExpressionMatch match = snapshot.match(fileName);
    if (!match.hasMatch())
        return fileName;
    // The six date digits are skipped; 140709 and 42 become 14:07:09.042, the milliseconds padded
    // to three digits.
    QString caption = QStringLiteral("%1:%2:%3.%4")
                          .arg(match.captured(2), match.captured(3), match.captured(4))
                          .arg(match.captured(5).toInt(), 3, 10, QLatin1Char('0'));
    if (match.captured(1) == QLatin1String("EDF"))
        caption.prepend(QStringLiteral("EDF "));
    return caption + match.captured(6);
}
