/*
 * Turns the storm year box's text into the year used in the track server's path.
 */
#include "StormYear.h"

namespace skyvane {

namespace {

bool allDigits(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

} // namespace

QString trackPathYear(const QString &yearText)
{
    if (allDigits(yearText)) {
        if (yearText.size() == 4)
            return yearText;
        // "126" gives 1900 + 126 = 2026; "096" starts with 0 and falls through to "19096".
        if (yearText.size() == 3 && yearText.front() == QLatin1Char('1'))
            return QString::number(1900 + yearText.toInt());
    }
    return QStringLiteral("19") + yearText;
}

} // namespace skyvane
