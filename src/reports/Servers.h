#pragma once

#include "Request.h"

#include <QString>

namespace skyvane {

// The two built-in servers: the weather Gopher server (tabs 0 to 2, the
// "Advisory" kind, the Custom tab with no custom report current) and the
// hurricane-track HTTP server ("Track-Data" kinds).
struct Servers {
    Endpoint gopher;
    Endpoint track;
    bool operator==(const Servers &) const = default;
};

// The servers built into the program.
Servers builtInServers();

// The built-in servers with the user's overrides applied. Each text is "host"
// or "host:port" ("[::1]:70" for an IPv6 address); an empty text keeps that
// built-in server, a missing port its usual one (70 for Gopher, 80 for the
// track server).
Servers serversFromTexts(const QString &gopherText, const QString &trackText);

// One override text against the server it replaces.
Endpoint endpointFromText(const QString &text, const Endpoint &builtIn);

} // namespace skyvane
