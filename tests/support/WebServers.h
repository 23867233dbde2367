#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include "ServerScript.h"

namespace skyvane::test {

// The HTTP and HTTPS servers of tests/servers/web-servers.sh: nginx on
// 127.0.0.1 and ::1 with certificates made for this run from a test CA of
// its own; stopped with this object.
// Where openssl or nginx is missing, skipReason() says so (an error under
// CI instead). Use SKYVANE_REQUIRE_WEB_SERVERS in a test function.
class WebServers {
public:
    enum class Port { Https, Expired, OtherHost, SelfSigned, Http };

    WebServers();

    bool isRunning() const { return script.isRunning(); }
    QString skipReason() const { return script.skipReason(); }
    QString error() const { return script.error(); }

    quint16 port(Port which) const;
    // The test CA's certificate (PEM), which the servers' good certificate chains to.
    QString caFile() const { return script.filePath(QStringLiteral("tls/ca.pem")); }
    // A certificate folder holding the test CA under its hashed name.
    QString caFolder() const { return script.filePath(QStringLiteral("tls/ca-folder")); }
    // Where a test may put files the servers serve under /bench/.
    QString benchFolder() const { return script.filePath(QStringLiteral("web-root/bench")); }

    // nginx's line for each request so far: "PORT PROTOCOL \"REQUEST\" host=\"...\"
    // agent=\"...\" status=N transfer=\"...\" encoding=\"...\"".
    QList<QByteArray> accessLog() const;

private:
    ServerScript script;
};

} // namespace skyvane::test

Q_DECLARE_METATYPE(skyvane::test::WebServers::Port)

#define SKYVANE_REQUIRE_WEB_SERVERS(servers)                                       \
    do {                                                                           \
        if (!(servers).skipReason().isEmpty())                                     \
            QSKIP(qPrintable((servers).skipReason()));                             \
        QVERIFY2((servers).isRunning(), qPrintable((servers).error()));            \
    } while (false)
