#include "NumberText.h"

#include <cmath>
#include <limits>

namespace skyvane {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

double numericValue(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };

    skipBlanks();
    double sign = 1.0;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-'))
            sign = -1.0;
        ++i;
    }

    double value = 0.0;
    double scale = 0.0; // 0 while reading the whole part
    for (skipBlanks(); i < n; ++i, skipBlanks()) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && scale == 0.0) {
            scale = 0.1;
        } else if (c.isDigit() && c.unicode() < 128) {
            const int digit = c.unicode() - '0';
            if (scale == 0.0) {
                value = value * 10.0 + digit;
            } else {
                value += digit * scale;
                scale /= 10.0;
            }
        } else {
            break;
        }
    }
    return sign * value;
}

qint64 roundHalfEven(double value)
{
    constexpr double limit = 9.2e18;
    if (!(value < limit))
        return value != value ? 0 : std::numeric_limits<qint64>::max();
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::nearbyint(value)); // default rounding mode: half to even
}

QString numberText(qint64 value)
{
    const QString digits = QString::number(value);
    return value >= 0 ? QLatin1Char(' ') + digits : digits;
}

} // namespace skyvane
