// The custom link parser. The first byte picks the link type (its value
// modulo 6, 0 to 5) and the form of the rest (its value divided by 6, odd or
// even):
// - even: the rest is the link as read from the INI file (8-bit). A link
//   without a scheme is held against the link rule's steps; an address
//   against what any address must give.
// - odd: the rest is a Gopher selector, written into a gopher:// address
//   partly escaped; the selector must come back byte for byte.
#include "Reference.h"
#include "reports/CustomRequest.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const QString notOneLine = QStringLiteral("Custom Link holds a line break or NUL and cannot be sent!");

void fail(const char *what, const skyvane::CustomLink &parsed)
{
    std::fprintf(stderr, "%s: host %s port %lld request %s url %s refusal %s\n", what,
                 parsed.endpoint.host.toLatin1().constData(), static_cast<long long>(parsed.endpoint.port),
                 parsed.requestText.toPercentEncoding().constData(), parsed.webUrl.toEncoded().constData(),
                 parsed.refusal.toLatin1().constData());
    std::abort();
}

bool startsWithNoCase(const std::string &text, const std::string &prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i])
            return false;
    }
    return true;
}

bool holdsLineBreak(const std::string &text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

skyvane::CustomLink parse(const std::string &link, int linkType)
{
    return skyvane::parseCustomLink(QString::fromLatin1(link.data(), qsizetype(link.size())), linkType);
}

// The link rule's steps, on bytes: host[:port]/path, a host in brackets
// running to its "]".
void checkSplitAsTyped(const std::string &link, int linkType)
{
    const bool gopher = linkType == 1 || linkType == 2;
    int64_t port = gopher ? 70 : 80;
    std::string host;
    std::string path;
    const size_t slash = link.find('/');
    if (slash != std::string::npos) {
        host = link.substr(0, slash);
        const size_t close = host.rfind('[', 0) == 0 ? host.find(']') : std::string::npos;
        const size_t colon = host.find(':', close == std::string::npos ? 0 : close + 1);
        if (colon != std::string::npos) {
            port = reference::rounded(reference::numericValue(host.substr(colon + 1)));
            host.resize(colon);
        }
        if (close != std::string::npos && close + 1 == host.size())
            host = host.substr(1, close - 1);
        path = link.substr(slash);
    }
    const std::string request = gopher ? (path.size() > 2 ? path.substr(2) : std::string()) : "GET " + path;

    const skyvane::CustomLink parsed = parse(link, linkType);
    if (parsed.endpoint.host.toLatin1() != QByteArray::fromStdString(host) || parsed.endpoint.port != port
        || parsed.requestText != QByteArray::fromStdString(request) || !parsed.webUrl.isEmpty()
        || !parsed.refusal.isEmpty())
        fail("split as typed", parsed);
}

// What any address gives: either a refusal and nothing else, or a Gopher
// request that stays one line, or a web address of its own scheme.
void checkAddress(const std::string &link, int linkType)
{
    const bool gopher = startsWithNoCase(link, "gopher://");
    const skyvane::CustomLink parsed = parse(link, linkType);
    if (!parsed.refusal.isEmpty()) {
        if (!parsed.endpoint.host.isEmpty() || !parsed.requestText.isEmpty() || !parsed.webUrl.isEmpty())
            fail("refused, yet something to send", parsed);
        return;
    }
    if (gopher) {
        const qint64 port = parsed.endpoint.port;
        if (parsed.endpoint.host.isEmpty() || port < 0 || port > 65535 || !parsed.webUrl.isEmpty()
            || holdsLineBreak(parsed.requestText.toStdString()))
            fail("gopher address", parsed);
        return;
    }
    const QString scheme = parsed.webUrl.scheme();
    const bool https = startsWithNoCase(link, "https://");
    if (!parsed.webUrl.isValid() || parsed.webUrl.host().isEmpty()
        || scheme != (https ? QLatin1String("https") : QLatin1String("http")) || !parsed.endpoint.host.isEmpty()
        || !parsed.requestText.isEmpty())
        fail("web address", parsed);
}

// A selector written into an address, letters, digits and 8-bit bytes as
// they are, everything else escaped, comes back byte for byte.
void checkSelectorRoundTrip(const std::string &selector, int linkType)
{
    std::string link = "gopher://gopher.example:7070/0";
    for (const char c : selector) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || byte >= 0x80) {
            link += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            link += escape;
        }
    }
    const skyvane::CustomLink parsed = parse(link, linkType);
    if (holdsLineBreak(selector)) {
        if (parsed.refusal != notOneLine || !parsed.requestText.isEmpty())
            fail("line break let through", parsed);
        return;
    }
    if (!parsed.refusal.isEmpty() || parsed.endpoint.host != QLatin1String("gopher.example")
        || parsed.endpoint.port != 7070 || parsed.requestText != QByteArray::fromStdString(selector))
        fail("selector round trip", parsed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int linkType = data[0] % 6;
    const bool selectorOnly = (data[0] / 6) % 2 == 1;
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);

    if (selectorOnly)
        checkSelectorRoundTrip(rest, linkType);
    else if (startsWithNoCase(rest, "gopher://") || startsWithNoCase(rest, "http://")
             || startsWithNoCase(rest, "https://"))
        checkAddress(rest, linkType);
    else
        checkSplitAsTyped(rest, linkType);
    return 0;
}
