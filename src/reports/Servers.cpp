#include "Servers.h"

namespace skyvane {

namespace {

constexpr qint64 gopherPort = 70;
constexpr qint64 trackPort = 80;

} // namespace

Servers builtInServers()
{
    return Servers{};
}

Servers serversFromTexts(const QString &gopherText, const QString &trackText, const QString &weatherText)
{
    Servers servers;
    servers.gopher = endpointFromText(gopherText, gopherPort);
    servers.track = endpointFromText(trackText, trackPort);
    const QString weather = weatherText.trimmed();
    if (!weather.isEmpty())
        servers.weather = QUrl(weather);
    return servers;
}

Endpoint endpointFromText(const QString &text, qint64 usualPort)
{
    const QString authority = text.trimmed();
    if (authority.isEmpty())
        return Endpoint{};

    QUrl url;
    url.setAuthority(authority, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        // Not a host[:port] we can split: pass the text on as the host name,
        // so the connection reports the bad name instead of going elsewhere.
        return Endpoint{authority, usualPort};
    }
    return Endpoint{url.host(), url.port(static_cast<int>(usualPort))};
}

} // namespace skyvane
