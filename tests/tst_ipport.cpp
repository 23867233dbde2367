/*
 * Tests IPPort, which opens a TCP connection to a host and port, sends bytes and reports back
 * through three signals. The servers are all local: a shared echo server, FaultServers whose
 * behaviour each test picks, and a raw listener fed from another thread. A Recorder logs every
 * signal in arrival order, and most checks compare its folded shape, such as "RDX" for a result, a
 * run of data and a disconnection. Each test opens by setting the host and port and then calling
 * setConnected(true), and closes with setConnected(false). The checks cover signals raised only
 * from the event loop, opens that fail or are cancelled, bounded reads and the TCP_NODELAY option.
 */
#include "FaultServer.h"
#include "LoopbackListener.h"
#include "platform/IPPort.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using skyvane::IPPort;
using skyvane::test::FaultServer;
using skyvane::test::LoopbackListener;

namespace {

// Everything the component raised, in order.
struct Event {
    // Result, Data and Disconnected index the string "RDX" in shape(), so their order here fixes
    // the letters.
    enum Kind { Result, Data, Disconnected } kind;
    // For a result or disconnection this is its description as Latin-1, "OK" on success; for data
    // it is the bytes as received.
    QByteArray text;
};

// Every connection uses the port as its context object, so each lambda runs in the port's thread
// and is disconnected once the port is destroyed.
class Recorder {
public:
    explicit Recorder(IPPort &port)
    {
        QObject::connect(&port, &IPPort::connectionResult, &port,
                         [this](int, const QString &text) { add(Event::Result, text.toLatin1()); });
        QObject::connect(&port, &IPPort::dataArrived, &port,
                         [this](const QByteArray &bytes, int) { add(Event::Data, bytes); });
        QObject::connect(&port, &IPPort::disconnected, &port,
                         [this](int, const QString &text) { add(Event::Disconnected, text.toLatin1()); });
    }

    // All signals in the order they were raised; tests read it directly to see that nothing has
    // arrived yet, or what came after a given point.
    QList<Event> events;

    // Number of recorded events of one kind; waitFor polls it.
    int count(Event::Kind kind) const
    {
        return int(std::count_if(events.cbegin(), events.cend(),
                                 [kind](const Event &event) { return event.kind == kind; }));
    }
    // Returns the text of the earliest event of the kind, or an empty array when there is none,
    // which then fails any comparison with "OK".
    QByteArray first(Event::Kind kind) const
    {
        for (const Event &event : events)
            if (event.kind == kind)
                return event.text;
        return {};
    }
    // All data pieces joined, so the whole stream can be compared however it was split.
    QByteArray data() const
    {
        QByteArray all;
        for (const Event &event : events)
            if (event.kind == Event::Data)
                all += event.text;
        return all;
    }
    // Kinds in order, one letter each, runs of data folded: "RD*X".
    QByteArray shape() const
    {
        QByteArray letters;
        for (const Event &event : events) {
            // The kind indexes the letters directly: Result gives R, Data gives D, Disconnected
            // gives X.
            const char letter = "RDX"[event.kind];
            // Only a D after a D is dropped, so RDDDX becomes RDX, while repeated results stay
            // visible as RR.
            if (!(letter == 'D' && letters.endsWith('D')))
                letters += letter;
        }
        return letters;
    }

private:
    void add(Event::Kind kind, const QByteArray &text) { events.append({ kind, text }); }
};

// The 256 byte values 0 to 255 in order, NUL and every high byte included, so any byte the
// component altered or dropped shows up in the echo.
QByteArray allByteValues()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes += char(value);
    return bytes;
}

bool waitFor(const Recorder &recorder, Event::Kind kind)
{
    // Runs the event loop for up to 30 seconds until at least one event of the kind is recorded,
    // and returns false on timeout.
    return QTest::qWaitFor([&] { return recorder.count(kind) > 0; }, 30000);
}

} // namespace

class TestIPPort : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void echoesEveryByteValue_data();
    void echoesEveryByteValue();
    void addressNeedsNoLookup_data();
    void addressNeedsNoLookup();
    void failedOpen_data();
    void failedOpen();
    void serverCloseEndsConnection_data();
    void serverCloseEndsConnection();
    void closeAtOnceRaisesNothing_data();
    void closeAtOnceRaisesNothing();
    void closeDropsPendingNotifications();
    void fastSenderComesInBoundedPieces();
    void lowDelaySetsNoDelay_data();
    void lowDelaySetsNoDelay();

private:
    void open(IPPort &port, const QString &host, qint64 portNumber);

    // Echo server shared by all tests and started once in initTestCase.
    FaultServer echo;
    // Listens on the port that a wrapped port number would reach.
    QTcpServer bystander;
    // Port of a server that listened only during initTestCase; used wherever a refused connection
    // is wanted.
    quint16 refusedPort = 0;
};

void TestIPPort::initTestCase()
{
    echo.setBehaviour(FaultServer::Behaviour::Echo);
    QVERIFY(echo.start());
    QVERIFY(bystander.listen(QHostAddress::LocalHost, 0));

    // This server is destroyed when initTestCase returns, so its port stops listening and opens to
    // it are expected to be refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    refusedPort = closed.serverPort();
}

void TestIPPort::open(IPPort &port, const QString &host, qint64 portNumber)
{
    // Host and port are set before setConnected(true) starts the open that uses them.
    port.setRemoteHost(host);
    port.setRemotePort(portNumber);
    port.setConnected(true);
}

void TestIPPort::echoesEveryByteValue_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("address") << QStringLiteral("127.0.0.1");
    // Looked up off the event thread: the open returns before the answer.
    QTest::newRow("host name") << QStringLiteral("localhost");
}

void TestIPPort::echoesEveryByteValue()
{
    QFETCH(QString, host);
    IPPort port;
    Recorder recorder(port);
    open(port, host, echo.port());
    QVERIFY(recorder.events.isEmpty()); // raised from the event loop only
    QVERIFY(waitFor(recorder, Event::Result));
    QCOMPARE(recorder.first(Event::Result), QByteArray("OK"));
    QVERIFY(port.connected());

    // 257 bytes: each byte value once, then the line end.
    const QByteArray request = allByteValues() + '\n';
    port.setDataToSend(request);
    // The test waits for the disconnection so that all echoed data has arrived; the shape check
    // below confirms the data came before it.
    QVERIFY(waitFor(recorder, Event::Disconnected));

    QCOMPARE(echo.lastRequest(), request);
    QCOMPARE(recorder.data(), request);
    // Exactly one result, one run of data and one disconnection, in that order.
    QCOMPARE(recorder.shape(), QByteArray("RDX"));
    QCOMPARE(recorder.first(Event::Disconnected), QByteArray("OK"));
    QVERIFY(!port.connected());
}

void TestIPPort::addressNeedsNoLookup_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("connectsAtOnce");
    QTest::newRow("IPv4 address") << QStringLiteral("127.0.0.1") << true;
    // The short dotted form also counts as an address and connects without a look-up.
    QTest::newRow("short IPv4 address") << QStringLiteral("127.1") << true;
    QTest::newRow("host name") << QStringLiteral("localhost") << false;
}

// An address is connected to at once; only a name waits for a look-up. The
// outcome is the same either way, and still raised from the event loop only
// (the failures of an address are in failedOpen).
void TestIPPort::addressNeedsNoLookup()
{
    QFETCH(QString, host);
    QFETCH(bool, connectsAtOnce);

    IPPort port;
    Recorder recorder(port);
    open(port, host, echo.port());
    // A descriptor right after the open means the connect started at once; a name has none until
    // its look-up answers.
    QCOMPARE(port.socketDescriptor() >= 0, connectsAtOnce);
    QVERIFY(recorder.events.isEmpty());
    QVERIFY(waitFor(recorder, Event::Result));
    QCOMPARE(recorder.first(Event::Result), QByteArray("OK"));
    port.setDataToSend("x\n");
    QVERIFY(waitFor(recorder, Event::Disconnected));
    QCOMPARE(recorder.data(), QByteArray("x\n"));
}

void TestIPPort::failedOpen_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<qint64>("port");

    const qint64 reachable = bystander.serverPort();
    QTest::newRow("refused") << "127.0.0.1" << qint64(refusedPort);
    // .invalid is a reserved top-level name, so its look-up fails.
    QTest::newRow("unknown host") << "no-such-host.invalid" << reachable;
    QTest::newRow("empty host") << "" << reachable;
    // Cut to 16 bits, these would all reach the bystander.
    QTest::newRow("port above 65535") << "127.0.0.1" << reachable + 65536;
    // With the bystander on 40000, the two rows give 105536 and -25536, and both have 40000 in
    // their low 16 bits.
    QTest::newRow("port below 0") << "127.0.0.1" << reachable - 65536;
    // -1 cut to 16 bits is 65535.
    QTest::newRow("port -1") << "127.0.0.1" << qint64(-1);
}

// A failed open raises one failed connection result and nothing else, reaches
// no server, and leaves the component ready for the next open.
void TestIPPort::failedOpen()
{
    QFETCH(QString, host);
    QFETCH(qint64, port);

    IPPort component;
    Recorder recorder(component);
    open(component, host, port);
    QVERIFY(recorder.events.isEmpty());
    QVERIFY(waitFor(recorder, Event::Result));

    const QByteArray description = recorder.first(Event::Result);
    // The description has to name a failure: it may not be "OK" or only blanks. It is printed if
    // the check fails.
    QVERIFY2(description != "OK" && !description.trimmed().isEmpty(), description.constData());
    QVERIFY(!component.connected());
    bool timedOut = false;
    // A zero wait only looks for a pending connection; none may have reached the bystander.
    QVERIFY(!bystander.waitForNewConnection(0, &timedOut));

    // The next open works.
    const qsizetype before = recorder.events.size();
    open(component, QStringLiteral("127.0.0.1"), echo.port());
    // The first event after the new open has to be that open's result, so nothing left over from
    // the failed open arrived in between.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.events.size() > before, 30000);
    QCOMPARE(recorder.events.at(before).kind, Event::Result);
    QCOMPARE(recorder.events.at(before).text, QByteArray("OK"));
    // Two results in all, one per open, and neither open raised a disconnection.
    QCOMPARE(recorder.count(Event::Result), 2);
    QCOMPARE(recorder.count(Event::Disconnected), 0);
}

void TestIPPort::serverCloseEndsConnection_data()
{
    QTest::addColumn<FaultServer::Behaviour>("behaviour");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("orderly");

    // CR LF, bare LF and 8-bit bytes, long enough to come in many pieces.
    QByteArray reply("Line one\r\nLine two\nHigh bytes: ");
    for (int value = 0x80; value <= 0xFF; ++value)
        reply += char(value);
    reply += "\r\nLast line without an end";

    QTest::newRow("whole reply") << FaultServer::Behaviour::Reply << reply << reply << true;
    QTest::newRow("tiny pieces") << FaultServer::Behaviour::TinyPieces << reply << reply << true;
    QTest::newRow("empty reply") << FaultServer::Behaviour::EmptyReply << reply << QByteArray()
                                 << true;
    // Expects reply.left(size / 2), the first 92 of the reply's 185 bytes, before the connection
    // is reset.
    QTest::newRow("reset mid-reply") << FaultServer::Behaviour::ResetMidReply << reply
                                     << reply.left(reply.size() / 2) << false;
}

void TestIPPort::serverCloseEndsConnection()
{
    QFETCH(FaultServer::Behaviour, behaviour);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, expected);
    QFETCH(bool, orderly);

    FaultServer server;
    server.setBehaviour(behaviour);
    server.setReply(reply);
    QVERIFY(server.start());

    IPPort port;
    Recorder recorder(port);
    open(port, QStringLiteral("127.0.0.1"), server.port());
    QVERIFY(waitFor(recorder, Event::Result));
    QCOMPARE(recorder.first(Event::Result), QByteArray("OK"));
    port.setDataToSend("0/Severe/Tornado_Warnings\n");
    QVERIFY(waitFor(recorder, Event::Disconnected));

    QCOMPARE(server.lastRequest(), QByteArray("0/Severe/Tornado_Warnings\n"));
    QCOMPARE(recorder.data(), expected);
    // An empty reply raises no data signal, so its shape has no D.
    QCOMPARE(recorder.shape(), expected.isEmpty() ? QByteArray("RX") : QByteArray("RDX"));
    const QByteArray description = recorder.first(Event::Disconnected);
    // An orderly close reports "OK"; after a reset the description has to name a failure.
    if (orderly) {
        QCOMPARE(description, QByteArray("OK"));
    } else {
        QVERIFY2(description != "OK" && !description.trimmed().isEmpty(), description.constData());
    }
    QVERIFY(!port.connected());
}

void TestIPPort::closeAtOnceRaisesNothing_data()
{
    QTest::addColumn<qint64>("port");
    QTest::newRow("connecting") << qint64(echo.port());
    QTest::newRow("refused") << qint64(refusedPort);
    // 70000 lies above the 16-bit port range.
    QTest::newRow("invalid port") << qint64(70000);
}

// Open and close within one call of the program: the connection result that
// may already be on its way must never arrive.
void TestIPPort::closeAtOnceRaisesNothing()
{
    QFETCH(qint64, port);

    IPPort component;
    Recorder recorder(component);
    // The close comes in the same call as the open, before the event loop runs, so whatever the
    // open would have raised has to be cancelled.
    open(component, QStringLiteral("127.0.0.1"), port);
    component.setConnected(false);
    QVERIFY(!component.connected());

    // A later open is a barrier: what was queued before comes before it.
    open(component, QStringLiteral("127.0.0.1"), echo.port());
    QVERIFY(waitFor(recorder, Event::Result));
    // Only the second open's result arrives: the first open raised nothing, either before or after
    // its close.
    QCOMPARE(recorder.shape(), QByteArray("R"));
    QCOMPARE(recorder.first(Event::Result), QByteArray("OK"));
}

// Reply bytes and the server's close already sit in the socket when the
// program closes: neither may be reported.
void TestIPPort::closeDropsPendingNotifications()
{
    FaultServer server;
    server.setBehaviour(FaultServer::Behaviour::Reply);
    server.setReply("a reply nobody wants");
    QVERIFY(server.start());
    QSignalSpy requests(&server, &FaultServer::requestReceived);

    IPPort port;
    Recorder recorder(port);
    open(port, QStringLiteral("127.0.0.1"), server.port());
    QVERIFY(waitFor(recorder, Event::Result));
    port.setDataToSend("0/Severe/Tornado_Warnings\n");
    // Waits until the server has the request, so its reply and close can already be waiting in the
    // socket at the close below.
    QVERIFY(requests.wait(30000));
    port.setConnected(false);
    // The close raised neither data nor a disconnection.
    QCOMPARE(recorder.shape(), QByteArray("R"));

    open(port, QStringLiteral("127.0.0.1"), echo.port());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(Event::Result), 2, 30000);
    // The first connection's pending data and close were not delivered after the reopen either.
    QCOMPARE(recorder.shape(), QByteArray("RR"));
    QCOMPARE(recorder.events.last().text, QByteArray("OK"));
    QVERIFY(port.connected());
}

// A sender on a thread of its own refills the socket as fast as it is read:
// each notification still carries a bounded piece, so the event thread gets
// its turns while a large reply comes in.
void TestIPPort::fastSenderComesInBoundedPieces()
{
    // A raw listening socket, so the sender thread below can use plain system calls.
    LoopbackListener loopback;
    QVERIFY(loopback.listening());
    const int listener = loopback.fd;

    // 24 MiB, which is at least 96 pieces of 256 KiB, filled with bytes computed from the index,
    // so lost or reordered bytes change the comparison.
    QByteArray reply(24 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < reply.size(); ++i)
        reply[i] = char(i * 7 / 5);
    // Accepts one connection and writes the whole reply as fast as the socket takes it;
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE, and any failed
    // write ends the loop.
    std::thread sender([listener, &reply] {
        const int connection = ::accept(listener, nullptr, nullptr);
        for (qsizetype sent = 0; connection >= 0 && sent < reply.size();) {
            const ssize_t wrote = ::send(connection, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
            if (wrote <= 0)
                break;
            sent += wrote;
        }
        ::close(connection);
    });

    IPPort port;
    Recorder recorder(port);
    open(port, QStringLiteral("127.0.0.1"), loopback.port);
    const bool ended = waitFor(recorder, Event::Disconnected);
    // Joined before any check can return from the test, because destroying a std::thread that is
    // still joinable calls std::terminate.
    sender.join();
    loopback.close();
    QVERIFY(ended);

    QVERIFY(recorder.data() == reply);
    // One wake-up takes at most 256 KiB from the socket.
    for (const Event &event : recorder.events)
        QVERIFY2(event.text.size() <= 256 * 1024, QByteArray::number(event.text.size()).constData());
}

void TestIPPort::lowDelaySetsNoDelay_data()
{
    QTest::addColumn<bool>("lowDelay");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TestIPPort::lowDelaySetsNoDelay()
{
    QFETCH(bool, lowDelay);

    IPPort port;
    Recorder recorder(port);
    // Set before the open, so it applies to the connection the open makes.
    port.setLowDelay(lowDelay);
    open(port, QStringLiteral("127.0.0.1"), echo.port());
    QVERIFY(waitFor(recorder, Event::Result));
    QCOMPARE(recorder.first(Event::Result), QByteArray("OK"));

    // Changing the option later leaves the open connection as it was.
    port.setLowDelay(!lowDelay);
    const qintptr socket = port.socketDescriptor();
    QVERIFY(socket >= 0);
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    // Reads TCP_NODELAY from the socket itself; getsockopt returns 0 on success and leaves noDelay
    // nonzero when the option is on.
    QCOMPARE(::getsockopt(int(socket), IPPROTO_TCP, TCP_NODELAY, &noDelay, &length), 0);
    QCOMPARE(noDelay != 0, lowDelay);
}

QTEST_GUILESS_MAIN(TestIPPort)
#include "tst_ipport.moc"
