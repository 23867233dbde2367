#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include "ServerScript.h"

namespace skyvane::test {

// The stand-in for the National Weather Service's web API of
// tests/servers/weather-service.sh: nginx with TLS and HTTP/2 on 127.0.0.1,
// its certificate from a test CA made for this run, answering as the
// service does from tests/fixtures/weather-service; stopped with this
// object. Where openssl or nginx is missing, skipReason() says so (an error
// under CI instead). Use SKYVANE_REQUIRE_WEATHER_SERVICE in a test function.
class WeatherService {
public:
    WeatherService();

    bool isRunning() const { return script.isRunning(); }
    QString skipReason() const { return script.skipReason(); }
    QString error() const { return script.error(); }

    quint16 port() const;
    // The service's address; `trouble` names a path below which it answers
    // in trouble: "busy" (503), "problem" (500 problem+json), "slow",
    // "huge" (600 MB), "malformed".
    QUrl address(const QString &trouble = QString()) const;
    // The folder the server answers from (answers of tests/fixtures/
    // weather-service); a benchmark may put a larger answer in it.
    QString rootFolder() const { return script.filePath(QStringLiteral("web-root")); }
    // The test CA's certificate (PEM), which the server's chains to.
    QString caFile() const { return script.filePath(QStringLiteral("tls/ca.pem")); }

    // nginx's line for each request so far: "PORT PROTOCOL \"REQUEST\"
    // accept=\"...\" agent=\"...\" status=N".
    QList<QByteArray> accessLog() const;
    // The request lines ("GET /points/... HTTP/2.0") from the line `from` on.
    QList<QByteArray> requestsFrom(qsizetype from) const;

private:
    ServerScript script;
};

} // namespace skyvane::test

#define SKYVANE_REQUIRE_WEATHER_SERVICE(service)                                   \
    do {                                                                           \
        if (!(service).skipReason().isEmpty())                                     \
            QSKIP(qPrintable((service).skipReason()));                             \
        QVERIFY2((service).isRunning(), qPrintable((service).error()));            \
    } while (false)
