/*
 * Starts the web servers script and names the port file for each Port. Starting requires only the
 * HTTPS and HTTP port files, so the other ports can read 0.
 */
#include "WebServers.h"

namespace skyvane::test {

namespace {

constexpr int scriptTimeoutMs = 120000;

QString portFile(WebServers::Port which)
{
    switch (which) {
    case WebServers::Port::Https: return QStringLiteral("https.port");
    case WebServers::Port::Expired: return QStringLiteral("expired.port");
    case WebServers::Port::OtherHost: return QStringLiteral("otherhost.port");
    case WebServers::Port::SelfSigned: return QStringLiteral("selfsigned.port");
    case WebServers::Port::Http: return QStringLiteral("http.port");
    }
    // Reached only for a value outside the enumerators, giving an empty name.
    return {};
}

} // namespace

WebServers::WebServers()
    : script(QStringLiteral(SKYVANE_WEB_SERVERS_SCRIPT), QStringLiteral("web test servers"),
             scriptTimeoutMs, {portFile(Port::Https), portFile(Port::Http)})
{
}

quint16 WebServers::port(Port which) const
{
    return script.port(portFile(which));
}

QList<QByteArray> WebServers::accessLog() const
{
    // Blank lines and the empty piece after the last newline are dropped; a missing log gives an
    // empty list.
    QList<QByteArray> lines = script.read(QStringLiteral("access.log")).split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

} // namespace skyvane::test
