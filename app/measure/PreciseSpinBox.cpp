/*
 * Trims trailing zeros from a number box's text, down to three decimals.
 */
#include "PreciseSpinBox.h"

#include <QLocale>

QString PreciseSpinBox::textFromValue(double dValue) const
{
    constexpr int kMinDecimals = 3;
    QString text = locale().toString(dValue, 'f', decimals());
    text.remove(locale().groupSeparator());
    const int nPoint = text.indexOf(locale().decimalPoint());
    if (nPoint < 0)
        return text;
    int nEnd = text.size();
    // With six decimals, 0.25 arrives as "0.250000" and leaves as "0.250".
    while (nEnd > nPoint + 1 + kMinDecimals && text.at(nEnd - 1) == QLatin1Char('0'))
        --nEnd;
    return text.left(nEnd);
}
