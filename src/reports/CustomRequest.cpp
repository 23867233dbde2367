#include "CustomRequest.h"

#include "NumberText.h"

namespace skyvane {

namespace {

constexpr int gopherText = 1;
constexpr int gopherImage = 2;
constexpr int httpText = 3;
constexpr int httpImage = 4;

const char linkNotOneLine[] = "Custom Link holds a line break or NUL and cannot be sent!";

bool isGopher(int linkType)
{
    return linkType == gopherText || linkType == gopherImage;
}

} // namespace

qint64 portNumber(QStringView text)
{
    // Far beyond any TCP port the value saturates; the connection refuses it.
    return roundHalfEven(numericValue(text));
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
    // A line break or NUL would end the request early and send the rest as
    // a request of its own (a TAB stays: it writes a Gopher search).
    if (custom.link.contains(QLatin1Char('\r')) || custom.link.contains(QLatin1Char('\n'))
        || custom.link.contains(QChar(u'\0'))) {
        request.imageFile = false;
        request.fileName.clear();
        request.refused = true;
        request.refusal = QString::fromLatin1(linkNotOneLine);
        request.statusText = request.refusal;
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
