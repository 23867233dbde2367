#include "CustomRequest.h"

#include "LinkUrl.h"
#include "NumberText.h"

namespace skyvane {

namespace {

constexpr int gopherText = 1;
constexpr int gopherImage = 2;
constexpr int httpText = 3;
constexpr int httpImage = 4;

const char linkNotOneLine[] = "Custom Link holds a line break or NUL and cannot be sent!";
const char linkNotAnAddress[] = "Custom Link is not a valid URL and cannot be sent!";
const char linkCut[] = "Custom Link is longer than 1023 characters and cannot be sent!";

bool isGopher(int linkType)
{
    return linkType == gopherText || linkType == gopherImage;
}

// A line break or NUL would end the request early and send the rest as a
// request of its own (a TAB stays: it writes a Gopher search).
template<typename Text>
bool holdsLineBreak(const Text &text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

CustomLink gopherLink(const QString &link)
{
    const GopherUrl url = readGopherUrl(link);
    CustomLink result;
    if (!url.valid) {
        result.refusal = QString::fromLatin1(linkNotAnAddress);
        return result;
    }
    // Escapes are decoded only now, so they are checked only now.
    if (holdsLineBreak(url.selector)) {
        result.refusal = QString::fromLatin1(linkNotOneLine);
        return result;
    }
    result.endpoint = Endpoint{url.host, url.port};
    result.requestText = url.selector;
    return result;
}

CustomLink webLink(const QString &link)
{
    CustomLink result;
    result.webUrl = readWebUrl(link);
    if (result.webUrl.isEmpty())
        result.refusal = QString::fromLatin1(linkNotAnAddress);
    return result;
}

// host[:port] of a link without a scheme. A host that begins with "[" (an
// IPv6 address, whose colons are no port's) runs to the first "]"; the
// port's colon is looked for after it.
Endpoint splitHost(QString host, qint64 defaultPort)
{
    Endpoint endpoint{QString(), defaultPort};
    const qsizetype close = host.startsWith(QLatin1Char('[')) ? host.indexOf(QLatin1Char(']')) : -1;
    const qsizetype colon = host.indexOf(QLatin1Char(':'), close + 1);
    if (colon >= 0) {
        endpoint.port = portNumber(QStringView(host).mid(colon + 1));
        host.truncate(colon);
    }
    // The connection takes the address without its brackets.
    if (close >= 0 && close == host.size() - 1)
        host = host.mid(1, close - 1);
    endpoint.host = host;
    return endpoint;
}

void refuse(Request &request, const QString &refusal)
{
    request.imageFile = false;
    request.fileName.clear();
    request.refused = true;
    request.refusal = refusal;
    request.statusText = refusal;
}

} // namespace

qint64 portNumber(QStringView text)
{
    // Far beyond any TCP port the value saturates; the connection refuses it.
    return roundHalfEven(numericValue(text));
}

CustomLink parseCustomLink(const QString &link, int linkType)
{
    switch (linkScheme(link)) {
    case LinkScheme::Gopher:
        return gopherLink(link);
    case LinkScheme::Web:
        return webLink(link);
    case LinkScheme::None:
        break;
    }

    CustomLink result;
    result.endpoint.port = isGopher(linkType) ? 70 : 80;

    QString path;
    const qsizetype slash = link.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        result.endpoint = splitHost(link.left(slash), result.endpoint.port);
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
    if (holdsLineBreak(custom.link)) {
        refuse(request, QString::fromLatin1(linkNotOneLine));
        return;
    }
    // Only the start of it was read: an address nobody gave.
    if (custom.linkCut) {
        refuse(request, QString::fromLatin1(linkCut));
        return;
    }
    const CustomLink parsed = parseCustomLink(custom.link, custom.linkType);
    if (!parsed.refusal.isEmpty()) {
        refuse(request, parsed.refusal);
        return;
    }
    request.customRequest = true;
    request.endpoint = parsed.endpoint;
    request.requestText = parsed.requestText;
    request.webUrl = parsed.webUrl;

    // An entry number left beyond the list by a deletion has no title of its
    // own; the box still shows the one it had.
    const QString title = custom.title.value_or(choices.reportText(5));
    request.headerLine = title;
    request.statusText = title;
}

} // namespace skyvane
