// The custom link parser against its steps: the first byte picks the link
// type (0 to 5), the rest is the link as read from the INI file (8-bit).
#include "Reference.h"
#include "reports/CustomRequest.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int linkType = data[0] % 6;
    const std::string link(reinterpret_cast<const char *>(data + 1), size - 1);

    // The steps, on bytes.
    const bool gopher = linkType == 1 || linkType == 2;
    int64_t port = gopher ? 70 : 80;
    std::string host;
    std::string path;
    const size_t slash = link.find('/');
    if (slash != std::string::npos) {
        host = link.substr(0, slash);
        const size_t colon = host.find(':');
        if (colon != std::string::npos) {
            port = reference::rounded(reference::numericValue(host.substr(colon + 1)));
            host.resize(colon);
        }
        path = link.substr(slash);
    }
    const std::string request = gopher ? (path.size() > 2 ? path.substr(2) : std::string()) : "GET " + path;

    const skyvane::CustomLink parsed =
        skyvane::ParseCustomLink(QString::fromLatin1(link.data(), qsizetype(link.size())), linkType);
    const bool same = parsed.endpoint.host.toLatin1() == QByteArray::fromStdString(host)
        && parsed.endpoint.port == port && parsed.requestText == QByteArray::fromStdString(request);
    if (!same) {
        std::fprintf(stderr, "host %s port %lld request %s\n", parsed.endpoint.host.toLatin1().constData(),
                     static_cast<long long>(parsed.endpoint.port), parsed.requestText.constData());
        std::abort();
    }
    return 0;
}
