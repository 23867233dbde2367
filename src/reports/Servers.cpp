#include "Servers.h"

#include <QUrl>

namespace skyvane {

namespace {

// The one place that names the built-in hosts.
const char gopherHost[] = "gopher.skyvane.org";
const char trackHost[] = "tracks.skyvane.org";
constexpr int gopherPort = 70;
constexpr int trackPort = 80;

} // namespace

Servers builtInServers()
{
    return Servers{Endpoint{QString::fromLatin1(gopherHost), gopherPort},
                   Endpoint{QString::fromLatin1(trackHost), trackPort}};
}

Servers serversFromTexts(const QString &gopherText, const QString &trackText)
{
    const Servers builtIn = builtInServers();
    return Servers{endpointFromText(gopherText, builtIn.gopher),
                   endpointFromText(trackText, builtIn.track)};
}

Endpoint endpointFromText(const QString &text, const Endpoint &builtIn)
{
    const QString authority = text.trimmed();
    if (authority.isEmpty())
        return builtIn;

    QUrl url;
    url.setAuthority(authority, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        // Not a host[:port] we can split: pass the text on as the host name,
        // so the connection reports the bad name instead of going elsewhere.
        return Endpoint{authority, builtIn.port};
    }
    return Endpoint{url.host(), url.port(static_cast<int>(builtIn.port))};
}

} // namespace skyvane
