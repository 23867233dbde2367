#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace skyvane {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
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
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }

    // The digits are gathered without the blanks between them and converted
    // once, correctly rounded: however long the fraction, it never touches
    // the whole part.
    std::string digits = "0";
    bool wholeDigits = false; // a nonzero digit before the point
    bool point = false;
    // A whole number of up to 15 digits is exact as a double: it is counted
    // here, and the general conversion is left for the rest.
    constexpr int exactDigits = 15;
    qint64 whole = 0;
    for (skipBlanks(); i < n; ++i, skipBlanks()) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && !point) {
            point = true;
            digits += '.';
        } else if (isDigit(c)) {
            wholeDigits = wholeDigits || (!point && c != QLatin1Char('0'));
            digits += char(c.unicode());
            if (digits.size() <= 1 + exactDigits)
                whole = whole * 10 + (c.unicode() - '0');
        } else {
            break;
        }
    }

    double value = 0.0;
    if (!point && digits.size() <= 1 + exactDigits) {
        value = double(whole);
    } else {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc::result_out_of_range)
            value = wholeDigits ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

qint64 roundHalfEven(double value)
{
    constexpr double limit = 9.2e18;
    if (!(value < limit))
        return value != value ? 0 : std::numeric_limits<qint64>::max();
    if (!(value > -limit))
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::nearbyint(value)); // default rounding mode: half to even
}

QString numberText(qint64 value)
{
    const QString digits = QString::number(value);
    return value >= 0 ? QLatin1Char(' ') + digits : digits;
}

} // namespace skyvane
