#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QList>
#include <QString>

#include "ServerScript.h"

namespace skyvane::test {

// The real Gopher server and HTTP/0.9 server of tests/servers/test-servers.sh,
// running on 127.0.0.1 for the lifetime of this object, with their state in a
// temporary folder. Both serve copies of tests/fixtures, and both record the
// exact bytes every connection sent them.
//
// Starting needs the packages gophernicus, socat and nginx-light. Where they
// are missing the servers do not run and skipReason() says why; under CI
// (the CI environment variable is set) that is an error instead, so the
// end-to-end tests cannot pass there without running. Use
// SKYVANE_REQUIRE_TEST_SERVERS in a test function.
class TestServers {
public:
    enum class Server { Gopher, Http };

    TestServers();

    bool isRunning() const { return script.isRunning(); }
    QString skipReason() const { return script.skipReason(); }
    QString error() const { return script.error(); }

    static QString host() { return QStringLiteral("127.0.0.1"); }
    quint16 gopherPort() const { return gopher; }
    quint16 httpPort() const { return http; }

    // The bytes each connection to the server sent, in order of arrival.
    QList<QByteArray> requestsSeen(Server server) const;
    // The bytes of the latest connection; empty when there was none.
    QByteArray lastRequest(Server server) const;

    // A fixture file, byte for byte: fixture("gopher/0/Severe/Tornado_Warnings").
    static QByteArray fixture(const QString &relativePath);

private:
    ServerScript script;
    quint16 gopher = 0;
    quint16 http = 0;
};

} // namespace skyvane::test

Q_DECLARE_METATYPE(skyvane::test::TestServers::Server)

// Skips the test when the servers' packages are missing, fails it when they
// could not start for another reason.
#define SKYVANE_REQUIRE_TEST_SERVERS(servers)                                      \
    do {                                                                           \
        if (!(servers).skipReason().isEmpty())                                     \
            QSKIP(qPrintable((servers).skipReason()));                             \
        QVERIFY2((servers).isRunning(), qPrintable((servers).error()));            \
    } while (false)
