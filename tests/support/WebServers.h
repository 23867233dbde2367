#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTemporaryDir>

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
    ~WebServers();
    WebServers(const WebServers &) = delete;
    WebServers &operator=(const WebServers &) = delete;

    bool isRunning() const { return running; }
    QString skipReason() const { return skip; }
    QString error() const { return failure; }

    quint16 port(Port which) const;
    // The test CA's certificate (PEM), which the servers' good certificate chains to.
    QString caFile() const { return state.filePath(QStringLiteral("tls/ca.pem")); }
    // A certificate folder holding the test CA under its hashed name.
    QString caFolder() const { return state.filePath(QStringLiteral("tls/ca-folder")); }
    // Where a test may put files the servers serve under /bench/.
    QString benchFolder() const { return state.filePath(QStringLiteral("web-root/bench")); }

    // nginx's line for each request so far: "PORT PROTOCOL \"REQUEST\" host=\"...\"
    // agent=\"...\" status=N transfer=\"...\" encoding=\"...\"".
    QList<QByteArray> accessLog() const;

private:
    bool runScript(const QString &command, int *exitCode, QString *output) const;
    QByteArray read(const QString &name) const;

    QTemporaryDir state;
    bool running = false;
    QString skip;
    QString failure;
};

} // namespace skyvane::test

Q_DECLARE_METATYPE(skyvane::test::WebServers::Port)

#define SKYVANE_REQUIRE_WEB_SERVERS(servers)                                       \
    do {                                                                           \
        if (!(servers).skipReason().isEmpty())                                     \
            QSKIP(qPrintable((servers).skipReason()));                             \
        QVERIFY2((servers).isRunning(), qPrintable((servers).error()));            \
    } while (false)
