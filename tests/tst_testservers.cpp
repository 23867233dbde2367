/*
 * Checks the shared test servers. Each row sends one request over a real TCP connection the way
 * the program does and expects back exactly the bytes of a named fixture. It also expects the
 * server's request log to grow by exactly that request with its LF. The servers are built once in
 * initTestCase and shared by every row, so counts are taken relative to their state before the
 * row.
 */
#include "TestServers.h"

#include <QTcpSocket>
#include <QtTest>

#include <memory>

using skyvane::test::TestServers;
using Server = TestServers::Server;

namespace {

// One exchange the way the program makes it: the request and one LF, then
// everything until the server closes.
QByteArray fetch(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(TestServers::host(), port);
    // A failed connect returns a readable text instead of a reply; it cannot equal a non-empty
    // fixture, so the comparison fails and shows the reason.
    if (!socket.waitForConnected(30000))
        return "connect failed: " + socket.errorString().toLatin1();
    socket.write(request + '\n');
    QByteArray reply;
    // Reading continues until the server closes; the final readAll picks up bytes that arrived
    // together with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(30000))
        reply += socket.readAll();
    return reply + socket.readAll();
}

} // namespace

class TestTestServers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void servesFixturesExactly_data();
    void servesFixturesExactly();

private:
    std::unique_ptr<TestServers> servers;
};

void TestTestServers::initTestCase()
{
    servers = std::make_unique<TestServers>();
    SKYVANE_REQUIRE_TEST_SERVERS(*servers);
}

void TestTestServers::servesFixturesExactly_data()
{
    QTest::addColumn<Server>("server");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("fixture");

    QTest::newRow("gopher, blank in the selector, LF only")
        << Server::Gopher << QByteArray("0/Weather_Text/U.S._City_Forecasts/Florida/Key West")
        << "gopher/0/Weather_Text/U.S._City_Forecasts/Florida/Key West";
    QTest::newRow("gopher, blanks in the selector, CR LF")
        << Server::Gopher << QByteArray("0/Hurricane Advisories and Images/Atlantic-Outlook")
        << "gopher/0/Hurricane Advisories and Images/Atlantic-Outlook";
    QTest::newRow("gopher, 8-bit bytes") << Server::Gopher << QByteArray("0/Severe/Tornado_Warnings")
                                         << "gopher/0/Severe/Tornado_Warnings";
    QTest::newRow("gopher, image") << Server::Gopher << QByteArray("/maps/radar")
                                   << "gopher/maps/radar";
    QTest::newRow("http, track data")
        << Server::Http << QByteArray("GET /maps/hurricane/1995/OPAL/track.dat")
        << "http/maps/hurricane/1995/OPAL/track.dat";
    QTest::newRow("http, image") << Server::Http << QByteArray("GET /maps/current.gif")
                                 << "http/maps/current.gif";
}

void TestTestServers::servesFixturesExactly()
{
    QFETCH(Server, server);
    QFETCH(QByteArray, request);
    QFETCH(QString, fixture);

    const QByteArray expected = TestServers::fixture(fixture);
    QVERIFY(!expected.isEmpty());
    // Earlier rows' requests are already in the shared log, so the size is compared against its
    // value before this exchange.
    const qsizetype before = servers->requestsSeen(server).size();

    const quint16 port = server == Server::Gopher ? servers->gopherPort() : servers->httpPort();
    QCOMPARE(fetch(port, request), expected);

    QCOMPARE(servers->requestsSeen(server).size(), before + 1);
    // The server must record the request with the single LF that fetch appends.
    QCOMPARE(servers->lastRequest(server), request + '\n');
}

QTEST_GUILESS_MAIN(TestTestServers)
#include "tst_testservers.moc"
