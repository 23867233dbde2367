/*
 * Starts the weather service script, which only needs https.port to count as started. It builds
 * request addresses from that port and reads nginx's access log out of the state folder.
 */
#include "WeatherService.h"

namespace skyvane::test {

namespace {

constexpr int scriptTimeoutMs = 120000;
const QString portFile = QStringLiteral("https.port");

} // namespace

WeatherService::WeatherService()
    : script(QStringLiteral(SKYVANE_WEATHER_SERVICE_SCRIPT), QStringLiteral("weather service stand-in"),
             scriptTimeoutMs, {portFile})
{
}

quint16 WeatherService::port() const
{
    // Read from the port file on every call; 0 when the file is absent.
    return script.port(portFile);
}

QUrl WeatherService::address(const QString &trouble) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    if (!trouble.isEmpty())
        url.setPath(QLatin1Char('/') + trouble);
    return url;
}

QList<QByteArray> WeatherService::accessLog() const
{
    QList<QByteArray> lines = script.read(QStringLiteral("access.log")).split('\n');
    // Drops the empty piece after the final newline and any blank lines; a missing log gives an
    // empty list.
    lines.removeAll(QByteArray());
    return lines;
}

QList<QByteArray> WeatherService::requestsFrom(qsizetype from) const
{
    QList<QByteArray> requests;
    const QList<QByteArray> lines = accessLog();
    // A from at or past the end gives no requests.
    for (qsizetype i = from; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype open = line.indexOf('"');
        const qsizetype close = line.indexOf('"', open + 1);
        // Takes the first quoted span, which is the request line; lines without both quotes are
        // skipped, so there can be fewer results than lines.
        if (open >= 0 && close > open)
            requests << line.mid(open + 1, close - open - 1);
    }
    return requests;
}

} // namespace skyvane::test
