#pragma once

#include "Request.h"

#include <QString>
#include <QUrl>

namespace skyvane {

// Where the built-in reports come from. A Gopher server named by the user
// answers tabs 0 to 2, the "Advisory" kind and the Custom tab with no
// custom report current, byte for byte; with none named, the weather
// service answers them over its web API. The hurricane-track HTTP server
// answers the "Track-Data" kinds; with none named they cannot be asked.
struct Servers {
    Endpoint gopher; // empty host: none named
    Endpoint track;  // empty host: none named
    QUrl weather = defaultWeatherService();
    bool operator==(const Servers &) const = default;

    bool gopherNamed() const { return !gopher.host.isEmpty(); }
    bool trackNamed() const { return !track.host.isEmpty(); }

    // The National Weather Service's public API.
    static QUrl defaultWeatherService() { return QUrl(QStringLiteral("https://api.weather.gov")); }
};

// The servers a user starts with: no Gopher server, no track server, the
// National Weather Service's API.
Servers builtInServers();

// The built-in servers with the user's texts applied. The Gopher and track
// texts are "host" or "host:port" ("[::1]:70" for an IPv6 address); a
// missing port is the usual one (70 for Gopher, 80 for the track server),
// an empty text names no server. The weather text is the web address of the
// service's API; an empty one keeps the built-in address.
Servers serversFromTexts(const QString &gopherText, const QString &trackText,
                         const QString &weatherText = QString());

// One server text against the usual port of its kind. An empty text is no
// server (an empty host).
Endpoint endpointFromText(const QString &text, qint64 usualPort);

} // namespace skyvane
