#include "CustomRequest.h"

#include <limits>

namespace skyvane {

namespace {

constexpr int gopherText = 1;
constexpr int gopherImage = 2;
constexpr int httpText = 3;
constexpr int httpImage = 4;

bool isGopher(int linkType)
{
    return linkType == gopherText || linkType == gopherImage;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
        || c == QLatin1Char('\r');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

qint64 portNumber(QStringView text)
{
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };

    skipBlanks();
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }

    qint64 value = 0;
    for (skipBlanks(); i < n && isDigit(text[i]); ++i, skipBlanks()) {
        const int digit = text[i].unicode() - '0';
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }

    // A fraction rounds to the nearest whole port, a half to the even one.
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        int first = -1;
        bool restNonZero = false;
        for (skipBlanks(); i < n && isDigit(text[i]); ++i, skipBlanks()) {
            const int digit = text[i].unicode() - '0';
            if (first < 0)
                first = digit;
            else
                restNonZero = restNonZero || digit != 0;
        }
        const bool up = first > 5 || (first == 5 && (restNonZero || value % 2 == 1));
        if (up && value < limit)
            ++value;
    }
    return negative ? -value : value;
}

CustomLink ParseCustomLink(const QString &link, int linkType)
{
    CustomLink result;
    result.endpoint.port = isGopher(linkType) ? 70 : 80;

    QString path;
    const qsizetype slash = link.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        QString host = link.left(slash);
        const qsizetype colon = host.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            result.endpoint.port = portNumber(QStringView(host).mid(colon + 1));
            host.truncate(colon);
        }
        result.endpoint.host = host;
        path = link.mid(slash);
    }

    // A Gopher path starts with "/" and the item type, which the server does
    // not take as part of the selector.
    const QString request = isGopher(linkType) ? path.mid(2) : QStringLiteral("GET ") + path;
    result.requestText = request.toLatin1();
    return result;
}

void customRequestStep(const Choices &choices, Request &request)
{
    const CustomChoice custom = choices.customReport();
    switch (custom.linkType) {
    case gopherImage:
    case httpImage:
        request.imageFile = true;
        request.fileName = QStringLiteral("Custom.gif");
        break;
    case gopherText:
    case httpText:
        break;
    default:
        return;
    }
    request.customRequest = true;

    const CustomLink parsed = ParseCustomLink(custom.link, custom.linkType);
    request.endpoint = parsed.endpoint;
    request.requestText = parsed.requestText;

    // An entry number left beyond the list by a deletion has no title of its
    // own; the box still shows the one it had.
    const QString title = custom.title.value_or(choices.reportText(5));
    request.headerLine = title;
    request.statusText = title;
}

} // namespace skyvane
