// http:// and https:// custom reports, end to end: the report transfer, the
// web module loaded from its file, and real nginx and tinyproxy servers on
// 127.0.0.1 and ::1 with certificates from a test CA of their own.
#include "Fakes.h"
#include "Files.h"
#include "LoopbackListener.h"
#include "ProxyRelay.h"
#include "ScriptedPrompter.h"
#include "TestServers.h"
#include "WebServers.h"
#include "ZeroGzip.h"
#include "platform/IPPort.h"
#include "platform/Platform.h"
#include "transfer/ReportTransfer.h"
#include "transfer/TransferView.h"
#include "web/ModuleWebFetch.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace skyvane;
using skyvane::test::WebServers;
using Port = WebServers::Port;

namespace {

// Used as the request path and, with "gopher/" in front, as the name of the fixture the server
// sends for it.
const QString tornado = QStringLiteral("0/Severe/Tornado_Warnings");
// Requested as an image; its fixture is "http/" plus this path.
const QString gif = QStringLiteral("maps/current.gif");

// The window as the transfer sees it.
class RecordingView : public TransferView {
public:
    QByteArray pane;
    bool busy = false;
    QString status;
    QStringList criticals;
    // Every value passed to showProgress, in order; countsShown reads the distinct byte counts,
    // and last() tells whether the panel was blanked at the end.
    QList<std::optional<qint64>> progress;

    void setBusy(bool on) override { busy = on; }
    void setStatusText(const QString &text) override { status = text; }
    void showCritical(const QString &text) override { criticals << text; }
    QByteArray paneText() const override { return pane; }
    void setPaneText(const QByteArray &text) override { pane = text; }
    void placeCaretAfterFirstCharacter() override {}
    void focusChoice(ChoiceBox) override {}
    void showProgress(std::optional<qint64> bytes) override { progress << bytes; }
};

// One transfer with the web module loaded from the build, the program's
// folder in a temporary directory.
struct Rig {
    QTemporaryDir folder;
    RecordingView view;
    test::RecordingLauncher launcher;
    test::RecordingProgramEnd end;
    test::ScriptedPrompter prompter;
    IPPort port;
    // Built from the constructor's module path, so a test can point it at a missing file or one
    // that will not load.
    ModuleWebFetch web;
    // The request the lambda hands out; it is set before each toggle().
    Request next;
    std::unique_ptr<ReportTransfer> transfer;
    std::unique_ptr<QSignalSpy> ended;

    // Defaults to the module from the build.
    explicit Rig(const QString &modulePath = QStringLiteral(SKYVANE_WEB_MODULE)) : web(modulePath)
    {
        Platform platform;
        platform.prompter = &prompter;
        platform.launcher = &launcher;
        platform.programEnd = &end;
        platform.programFolder = folder.path();
        platform.web = &web;
        // Every time the transfer asks for a request, the lambda returns the current value of
        // next.
        transfer = std::make_unique<ReportTransfer>(view, port, platform, [this] { return next; });
        // With a viewer program set, replyDelivered expects each image report to start the
        // launcher once, with Custom.gif as the document.
        transfer->setViewerProgram(QStringLiteral("AUTO"));
        ended = std::make_unique<QSignalSpy>(transfer.get(), &ReportTransfer::requestEnded);
    }

    // A custom web request: the header line and the status text are both "Web Report", so the pane
    // of any request here starts with "Web Report\r\n".
    static Request text(const QUrl &url)
    {
        Request request;
        request.headerLine = QStringLiteral("Web Report");
        request.statusText = QStringLiteral("Web Report");
        request.customRequest = true;
        request.webUrl = url;
        return request;
    }

    // The same request, with the answer to be saved as Custom.gif in the program folder rather
    // than shown in the pane.
    static Request image(const QUrl &url)
    {
        Request request = text(url);
        request.imageFile = true;
        request.fileName = QStringLiteral("Custom.gif");
        return request;
    }

    // Where an image request saves its file.
    QString customGif() const { return QDir(folder.path()).filePath(QStringLiteral("Custom.gif")); }

    // Starts a request and lets events run until it has ended.
    bool run(const Request &request)
    {
        next = request;
        const qsizetype before = ended->size();
        view.criticals.clear();
        transfer->toggle();
        // A request may end inside toggle(), so the count is checked before waiting up to 30
        // seconds.
        return ended->size() > before || ended->wait(30000);
    }

    bool idle() const
    {
        // Like the other idle checks, and also requires the image flag cleared after the request.
        return !transfer->busy() && !view.busy && !transfer->imageFile() && !transfer->customRequest();
    }
};

QUrl url(const QString &scheme, quint16 port, const QString &path, const QString &host = QStringLiteral("127.0.0.1"))
{
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    url.setPort(port);
    url.setPath(QLatin1Char('/') + path);
    return url;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", so a comparison with a fixture fails and
    // prints something readable.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The access log's lines for one server port.
QList<QByteArray> linesOf(const WebServers &servers, quint16 port)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : servers.accessLog())
        if (line.startsWith(QByteArray::number(port) + ' '))
            lines << line;
    return lines;
}

// Sets an environment variable for one scope, and puts the old value back.
class ScopedEnv {
public:
    // Whether the variable was set, and its old value, are recorded before it is changed. A null
    // value unsets the variable; an empty but non-null value sets it to empty.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)),
                                                           m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // A variable that was not set before is unset again; one that was set gets its old value back,
    // even if that value was empty.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Kept as a pointer; callers pass string literals, which last for the whole program.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// A hostile HTTP server on 127.0.0.1: it answers with gzip-compressed zeros
// that never end, a few MB of compressed bytes a second, until the client
// goes.
class EndlessGzipServer {
public:
    // The thread serves one connection. The init-captures copy the gzip start and next pieces, so
    // the thread never touches gzip after the constructor returns. It reads the request up to the
    // blank line, sends the headers and the start of the stream, then sends 64 copies of the next
    // piece every 10 ms until sending fails.
    explicit EndlessGzipServer(const test::ZeroGzip &gzip)
    {
        m_thread = std::thread([this, start = gzip.start(), next = gzip.nextMebibyte()] {
            // Blocks until the client connects, or until the destructor's shutdown of the listener
            // makes it fail; on failure the thread ends without setting clientLeft.
            m_connection = ::accept(m_listener.fd, nullptr, nullptr);
            if (m_connection < 0)
                return;
            QByteArray request;
            char buffer[4096];
            ssize_t got;
            // Reads only until the end of the headers; the rest of the request is never read.
            while (!request.contains("\r\n\r\n") && (got = ::read(m_connection, buffer, sizeof buffer)) > 0)
                request.append(buffer, got);
            const QByteArray batch = next.repeated(64);
            // With Connection: close and no Content-Length, the body has no end but the connection
            // itself.
            bool open = sendAll("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Encoding: gzip\r\n"
                                "Connection: close\r\n\r\n" + start);
            // Stops only when a send fails: the client closed the connection, or the destructor
            // shut it down.
            while (open) {
                open = sendAll(batch);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Set once sending has failed; tests poll it to see that the client let the connection
            // go.
            m_clientLeft = true;
        });
    }
    // Shutting down the listener wakes a blocked accept, and shutting down the connection wakes a
    // blocked send, so join() cannot hang. The socket is closed only after the thread is done with
    // it.
    ~EndlessGzipServer()
    {
        ::shutdown(m_listener.fd, SHUT_RDWR);
        if (m_connection >= 0)
            ::shutdown(m_connection, SHUT_RDWR);
        m_thread.join();
        if (m_connection >= 0)
            ::close(m_connection);
    }

    quint16 port() const { return m_listener.port; }
    bool clientLeft() const { return m_clientLeft; }

private:
    // send() may take part of the bytes, so it is called again for the rest. MSG_NOSIGNAL makes
    // writing to a closed peer return an error instead of raising SIGPIPE, which would end the
    // test process.
    bool sendAll(const QByteArray &bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t now = ::send(m_connection, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (now <= 0)
                return false;
            sent += now;
        }
        return true;
    }

    // Listens on 127.0.0.1. It is built before the constructor body starts the thread, so the
    // thread always finds it ready.
    test::LoopbackListener m_listener;
    // Atomic because the server thread writes it and the destructor reads it on the test's thread.
    std::atomic<int> m_connection{-1};
    std::atomic<bool> m_clientLeft{false};
    std::thread m_thread;
};

// The distinct byte counts the progress panel showed.
qsizetype countsShown(const QList<std::optional<qint64>> &progress)
{
    // Blank values are skipped and a repeated count is kept once. For example, {nullopt, 100, 100,
    // 250, nullopt} gives 2.
    QList<qint64> counts;
    for (const std::optional<qint64> &bytes : progress)
        if (bytes && !counts.contains(*bytes))
            counts << *bytes;
    return counts.size();
}

} // namespace

// Fetches custom http and https reports through the transfer against local servers, covering
// delivery, failures, TLS trust, Cancel, size limits, proxies, and loading the module.
class WebTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void replyDelivered_data();
    void replyDelivered();
    void failureSavesNothing_data();
    void failureSavesNothing();
    void certificateDatesInTheUsersLocale_data();
    void certificateDatesInTheUsersLocale();
    void cancelDuringTlsHandshake();
    void replyLimitStopsFetch();
    void compressedBombIsStopped_data();
    void compressedBombIsStopped();
    void trustFromCertDirectory();
    void proxyFromEnvironment_data();
    void proxyFromEnvironment();
    void missingModuleIsAConnectError_data();
    void missingModuleIsAConnectError();
    void failedLoadIsTriedAgain();
    void programDoesNotLinkQtNetwork();

private:
    // One set of servers for the whole case, started in initTestCase.
    std::unique_ptr<WebServers> servers;
};

void WebTest::initTestCase()
{
    // The desktop's proxies stay out of the way; the proxy test sets its own.
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"})
        qunsetenv(name);
    // The servers may fail to start; each test that needs them checks with
    // SKYVANE_REQUIRE_WEB_SERVERS.
    servers = std::make_unique<WebServers>();
    if (servers->isRunning()) {
        // Trusted as a user trusts a company CA.
        qputenv("SSL_CERT_FILE", servers->caFile().toLocal8Bit());
        // Unset so that no certificate folder from the user's environment affects trust in these
        // tests.
        qunsetenv("SSL_CERT_DIR");
    }
}

void WebTest::cleanupTestCase()
{
    servers.reset();
}

void WebTest::replyDelivered_data()
{
    // Each row gives a URL's parts, the fixture the answer must equal, whether it is an image, and
    // a piece of the last log line.
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<Port>("port");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("image");
    QTest::addColumn<QByteArray>("logged"); // in the access log line of the last request

    const QString v4 = QStringLiteral("127.0.0.1");
    // Over HTTP/2 with gzip, the log shows no transfer coding and gzip content coding; the pane
    // must still equal the fixture after decoding.
    QTest::newRow("https text, HTTP/2, gzip")
        << "https" << Port::Https << v4 << tornado << "gopher/" + tornado << false
        << QByteArray("HTTP/2.0 \"GET /0/Severe/Tornado_Warnings HTTP/2.0\" host=\"127.0.0.1:PORT\" "
                      "agent=\"Skyvane/1.0\" status=200 transfer=\"\" encoding=\"gzip\"");
    QTest::newRow("https image") << "https" << Port::Https << v4 << gif << "http/" + gif << true
                                 << QByteArray("status=200 transfer=\"\" encoding=\"\"");
    // Over ::1, the log's host field shows the address in brackets.
    QTest::newRow("https on ::1") << "https" << Port::Https << "::1" << gif << "http/" + gif << true
                                  << QByteArray("host=\"[::1]:PORT\"");
    // The "chunked/" path prefix gets a chunked answer without gzip; the row below asks for the
    // same report without the prefix and gets both.
    QTest::newRow("http chunked") << "http" << Port::Http << v4 << "chunked/" + tornado << "gopher/" + tornado
                                  << false
                                  << QByteArray("HTTP/1.1 \"GET /chunked/0/Severe/Tornado_Warnings HTTP/1.1\" "
                                                "host=\"127.0.0.1:PORT\" agent=\"Skyvane/1.0\" status=200 "
                                                "transfer=\"chunked\" encoding=\"\"");
    QTest::newRow("http chunked gzip") << "http" << Port::Http << v4 << tornado << "gopher/" + tornado << false
                                       << QByteArray("status=200 transfer=\"chunked\" encoding=\"gzip\"");
    // The http link is redirected to https; the last log line is the final HTTP/2 request, with
    // the prefix gone.
    QTest::newRow("http redirected to https")
        << "http" << Port::Http << v4 << "to-https/" + gif << "http/" + gif << true
        << QByteArray("HTTP/2.0 \"GET /maps/current.gif HTTP/2.0\"");
    // hop/9 is followed to the report; the "eleven redirects" failure row asks for hop/10 and is
    // refused.
    QTest::newRow("ten redirects") << "https" << Port::Https << v4 << "hop/9" << "gopher/" + tornado << false
                                   << QByteArray("\"GET /0/Severe/Tornado_Warnings HTTP/2.0\"");
}

void WebTest::replyDelivered()
{
    QFETCH(QString, scheme);
    QFETCH(Port, port);
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(QString, fixture);
    QFETCH(bool, image);
    QFETCH(QByteArray, logged);
    // Guards this test on the local servers being up.
    SKYVANE_REQUIRE_WEB_SERVERS(*servers);

    Rig rig;
    // Maps the kind of server to its port for this run.
    const quint16 number = servers->port(port);
    const QUrl address = url(scheme, number, path, host);
    QVERIFY(rig.run(image ? Rig::image(address) : Rig::text(address)));
    QVERIFY2(rig.view.criticals.isEmpty(), qPrintable(rig.view.criticals.join(u'\n')));
    QVERIFY(rig.idle());

    const QByteArray body = test::TestServers::fixture(fixture);
    // Makes sure the fixture exists, so the comparisons below cannot pass on two empty values.
    QVERIFY(!body.isEmpty());
    if (image) {
        // The saved file is the body with a CRLF added at the end.
        QCOMPARE(fileBytes(rig.customGif()), body + "\r\n");
        QCOMPARE(rig.launcher.starts.size(), 1);
        QCOMPARE(rig.launcher.starts.first().document, rig.customGif());
        // For an image, the pane gets only the header line.
        QCOMPARE(rig.view.pane, QByteArray("Web Report\r\n"));
    } else {
        QCOMPARE(rig.view.pane, "Web Report\r\n" + body);
        QVERIFY(!QFile::exists(rig.customGif()));
    }
    // The progress panel counted the bytes, then went blank.
    QVERIFY(rig.view.progress.contains(std::optional<qint64>(body.size())));
    QCOMPARE(rig.view.progress.last(), std::nullopt);

    // nginx logs a request once it has sent the reply, which may be after
    // the client has it all.
    const QByteArray expected = QByteArray(logged).replace("PORT", QByteArray::number(number));
    // Checks only the last log line, which for a redirect row is the final request.
    QTRY_VERIFY_WITH_TIMEOUT(!servers->accessLog().isEmpty() && servers->accessLog().last().contains(expected),
                             5000);
}

void WebTest::failureSavesNothing_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<Port>("port");
    QTest::addColumn<QString>("path");
    // When status is empty, only the parts in contains are checked, since the text holds something
    // that changes between runs.
    QTest::addColumn<QString>("status");       // the whole status text, or
    QTest::addColumn<QStringList>("contains"); // what it holds
    // Whether the failing request's port logged a line at all.
    QTest::addColumn<bool>("serverSawRequest");

    // An HTTP error names the address that gave it.
    QTest::newRow("404") << "https" << Port::Https << "no/such/report"
                         << "HTTP Error: 404 Not Found at https://127.0.0.1:PORT/no/such/report" << QStringList()
                         << true;
    // Same failure over HTTP/1.1, with the http scheme in the address.
    QTest::newRow("404 over HTTP/1.1") << "http" << Port::Http << "no/such/report"
                                       << "HTTP Error: 404 Not Found at http://127.0.0.1:PORT/no/such/report"
                                       << QStringList() << true;
    // The expiry date in the text depends on the locale, so only parts of the status are matched;
    // the failed handshake means no request reaches the server.
    QTest::newRow("expired certificate")
        << "https" << Port::Expired << gif << QString()
        << QStringList{"TLS Error: ", "the certificate of 127.0.0.1 expired on "} << false;
    QTest::newRow("certificate for another host")
        << "https" << Port::OtherHost << gif << QString()
        << QStringList{"TLS Error: ", "the certificate for other.example does not match host 127.0.0.1"} << false;
    QTest::newRow("self-signed certificate")
        << "https" << Port::SelfSigned << gif << QString()
        << QStringList{"TLS Error: ", "the certificate of 127.0.0.1 is self-signed and not trusted"} << false;
    // A redirect from https to http is refused; the check below confirms that the http server saw
    // nothing.
    QTest::newRow("https redirected to http")
        << "https" << Port::Https << "to-http/" + gif
        << "HTTP Error: 302 Found to http:// not followed from an https:// link" << QStringList() << true;
    // A 304 answer is an error here and carries no report.
    QTest::newRow("304 without a body") << "https" << Port::Https << "status/304"
                                        << "HTTP Error: 304 Not Modified at https://127.0.0.1:PORT/status/304"
                                        << QStringList() << true;
    // The reason phrase is taken from the server's answer, so a 302 over HTTP/1.1 reads
    // differently from the 302 of the https row.
    QTest::newRow("302 with an empty Location over HTTP/1.1")
        << "http" << Port::Http << "status/302"
        << "HTTP Error: 302 Moved Temporarily at http://127.0.0.1:PORT/status/302" << QStringList() << true;
    QTest::newRow("300 without a Location") << "https" << Port::Https << "status/300"
                                            << "HTTP Error: 300 Multiple Choices at https://127.0.0.1:PORT/status/300" << QStringList() << true;
    // The problem's title and detail are read from the gzip-compressed body and added after the
    // address.
    QTest::newRow("404 problem answer, gzip-compressed")
        << "https" << Port::Https << "status/404-problem"
        << "HTTP Error: 404 Not Found at https://127.0.0.1:PORT/status/404-problem: No Such Report: Nothing is filed "
           "under this name." << QStringList() << true;
    // hop/10 is one redirect more than the limit allows.
    QTest::newRow("eleven redirects") << "https" << Port::Https << "hop/10" << "HTTP Error: more than 10 redirects"
                                      << QStringList() << true;
}

void WebTest::failureSavesNothing()
{
    QFETCH(QString, scheme);
    QFETCH(Port, port);
    QFETCH(QString, path);
    QFETCH(QString, status);
    QFETCH(QStringList, contains);
    QFETCH(bool, serverSawRequest);
    // Guards this test on the local servers being up.
    SKYVANE_REQUIRE_WEB_SERVERS(*servers);

    Rig rig;
    const quint16 number = servers->port(port);
    // Log counts before the request: one for the failing port, and one for the http port to check
    // the https-to-http row.
    const qsizetype linesBefore = linesOf(*servers, number).size();
    const qsizetype plainBefore = linesOf(*servers, servers->port(Port::Http)).size();
    // An image request, so the test can also check that a failure saves no file and starts no
    // viewer.
    QVERIFY(rig.run(Rig::image(url(scheme, number, path))));

    const QString told = rig.view.status;
    if (!status.isEmpty())
        QCOMPARE(told, QString(status).replace(QLatin1String("PORT"), QString::number(number)));
    for (const QString &part : contains)
        QVERIFY2(told.contains(part), qPrintable(told));
    // Exactly one critical box, with the same text as the status bar.
    QCOMPARE(rig.view.criticals, QStringList{told});
    QVERIFY(rig.idle());
    QCOMPARE(rig.view.pane, QByteArray("Web Report\r\n"));
    QVERIFY(!QFile::exists(rig.customGif()));
    QVERIFY(rig.launcher.starts.isEmpty());
    // The next request works.
    const qsizetype goodBefore = linesOf(*servers, servers->port(Port::Https)).size();
    // A good request on the same Rig works right after the failure.
    QVERIFY(rig.run(Rig::image(url(QStringLiteral("https"), servers->port(Port::Https), gif))));
    QVERIFY2(rig.view.criticals.isEmpty(), qPrintable(rig.view.criticals.join(u'\n')));
    QCOMPARE(fileBytes(rig.customGif()), test::TestServers::fixture("http/" + gif) + "\r\n");

    // Once nginx has logged that one, it has logged the failed one too. A
    // refused certificate ends the handshake: no request reaches the server.
    QTRY_VERIFY_WITH_TIMEOUT(linesOf(*servers, servers->port(Port::Https)).size() > goodBefore, 5000);
    // Compares whether the failing port logged a line with the row's serverSawRequest.
    QCOMPARE(linesOf(*servers, number).size() > linesBefore, serverSawRequest);
    // Nor does a redirect from https to http.
    if (path.startsWith(QLatin1String("to-http/")))
        QCOMPARE(linesOf(*servers, servers->port(Port::Http)).size(), plainBefore);
}

// The dates of a refused certificate read as the user reads dates: in the
// user's language and on the user's clock (here UTC), not as a time stamp.
void WebTest::certificateDatesInTheUsersLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expired");
    // The expected wording of the expiry date for each locale, as QLocale writes a long date.
    QTest::newRow("English (United States)") << "en_US" << "expired on Saturday, February 1, 2020";
    QTest::newRow("German") << "de_DE" << "expired on Samstag, 1. Februar 2020";
    QTest::newRow("French") << "fr_FR" << "expired on samedi 1 f\u00e9vrier 2020";
}

void WebTest::certificateDatesInTheUsersLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, expired);
    SKYVANE_REQUIRE_WEB_SERVERS(*servers);
    // The default locale and TZ are saved, then restored straight after the run and before any
    // check, so a failing check cannot leave them changed for the tests after this one.
    const QLocale before;
    const QByteArray zone = qgetenv("TZ");
    QLocale::setDefault(QLocale(locale));
    // UTC keeps the day in the message from shifting with the machine's time zone.
    qputenv("TZ", "UTC");
    Rig rig;
    const bool ran = rig.run(Rig::image(url(QStringLiteral("https"), servers->port(Port::Expired), gif)));
    QLocale::setDefault(before);
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    QVERIFY(ran);
    // Only the date part of the text changes with the locale.
    QCOMPARE(rig.view.status, QStringLiteral("TLS Error: the certificate of 127.0.0.1 ") + expired);
}

// A server that accepts and then says nothing: the request waits in the TLS
// handshake until Cancel, which ends it at once and closes the connection.
void WebTest::cancelDuringTlsHandshake()
{
    SKYVANE_REQUIRE_WEB_SERVERS(*servers);
    // A listener that accepts one connection and never answers.
    test::LoopbackListener listener;
    QVERIFY(listener.listening());
    std::atomic<int> helloBytes{0};
    std::atomic<bool> closedByClient{false};
    std::atomic<int> connection{-1};
    std::thread server([&] {
        connection = ::accept(listener.fd, nullptr, nullptr);
        if (connection < 0)
            return;
        char buffer[4096];
        ssize_t got;
        // Counts the bytes the client sends. The loop ends when the client closes the connection
        // (read returns 0) or on an error.
        while ((got = ::read(connection, buffer, sizeof buffer)) > 0)
            helloBytes += int(got);
        // True only when the client closed the connection normally, not when the read failed.
        closedByClient = got == 0;
    });
    // Whatever happens, the server's thread ends before the test does.
    struct Join {
        std::thread &thread;
        std::atomic<int> &fd;
        test::LoopbackListener &listener;
        ~Join()
        {
            ::shutdown(listener.fd, SHUT_RDWR);
            if (fd >= 0)
                ::shutdown(fd, SHUT_RDWR);
            thread.join();
            if (fd >= 0)
                ::close(fd);
        }
    } join{server, connection, listener};

    Rig rig;
    rig.next = Rig::text(url(QStringLiteral("https"), listener.port, tornado));
    rig.transfer->toggle();
    // Any bytes received mean the client's TLS hello has been sent; since the server never
    // replies, the request is waiting in the handshake.
    QTRY_VERIFY_WITH_TIMEOUT(helloBytes > 0, 10000); // the client's hello has gone out
    QVERIFY(rig.transfer->busy());
    rig.transfer->toggle();
    // Checked at once, with no events run: Cancel takes effect inside toggle().
    QVERIFY(rig.idle());
    QCOMPARE(rig.view.status, QStringLiteral("Report Reguest Cancelled"));
    // The server reads end of stream, so the client closed the connection rather than leaving it
    // open.
    QTRY_VERIFY_WITH_TIMEOUT(closedByClient, 5000);

    // Events run for 100 ms so that anything the cancelled fetch still sends would show up in the
    // checks below.
    QTest::qWait(100); // nothing of the cancelled fetch comes later
    QVERIFY(rig.view.criticals.isEmpty());
    QCOMPARE(rig.view.pane, QByteArray("Web Report\r\n"));

    // The same Rig then fetches from a working server.
    QVERIFY(rig.run(Rig::text(url(QStringLiteral("https"), servers->port(Port::Https), tornado))));
    QCOMPARE(rig.view.pane, "Web Report\r\n" + test::TestServers::fixture("gopher/" + tornado));
}

void WebTest::replyLimitStopsFetch()
{
    SKYVANE_REQUIRE_WEB_SERVERS(*servers);
    // A reply larger than the limit, in many pieces.
    QFile big(QDir(servers->benchFolder()).filePath(QStringLiteral("limit.txt")));
    // A 4 MiB file in the servers' bench folder; read permission for others lets the server's
    // process read it.
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.write(QByteArray(4 * 1024 * 1024, 'x')) == 4 * 1024 * 1024);
    big.close();
    big.setPermissions(big.permissions() | QFile::ReadOther);

    Rig rig;
    // A 1 MiB limit against the 4 MiB file, so the limit is hit partway through the reply.
    rig.transfer->setReplyLimit(1024 * 1024);
    QVERIFY(rig.run(Rig::text(url(QStringLiteral("https"), servers->port(Port::Https), "bench/limit.txt"))));
    QCOMPARE(rig.view.status, QStringLiteral("Report too large: stopped after 1 MiB"));
    QVERIFY(rig.idle());
    // Nothing of a stopped reply reaches the pane.
    QCOMPARE(rig.view.pane, QByteArray("Web Report\r\n"));

    QVERIFY(rig.run(Rig::text(url(QStringLiteral("https"), servers->port(Port::Https), tornado))));
    QCOMPARE(rig.view.pane, "Web Report\r\n" + test::TestServers::fixture("gopher/" + tornado));
}

void WebTest::compressedBombIsStopped_data()
{
    QTest::addColumn<bool>("endless"); // else 4 GiB from nginx over https
    // Whether Cancel is pressed at the first shown byte count instead of waiting for the limit.
    QTest::addColumn<bool>("cancelAtFirstBytes");
    QTest::addColumn<QString>("status");

    // Every row sets a 64 MiB limit; only the Cancel row ends differently.
    QTest::newRow("endless stream, reply limit") << true << false << "Report too large: stopped after 64 MiB";
    QTest::newRow("endless stream, Cancel") << true << true << "Report Reguest Cancelled";
    QTest::newRow("4 GiB over https, reply limit") << false << false << "Report too large: stopped after 64 MiB";
}

// A small body that inflates without end is decoded off the window's thread
// as it comes: the decoded bytes reach the window a slice at a time, so the
// reply limit stops it and so does Cancel at the first bytes, and the
// client lets the connection go.
void WebTest::compressedBombIsStopped()
{
    QFETCH(bool, endless);
    QFETCH(bool, cancelAtFirstBytes);
    QFETCH(QString, status);
    SKYVANE_REQUIRE_WEB_SERVERS(*servers);

    const test::ZeroGzip gzip;
    std::unique_ptr<EndlessGzipServer> server;
    QUrl address;
    if (endless) {
        // A plain http server that sends the gzip stream until the client goes.
        server = std::make_unique<EndlessGzipServer>(gzip);
        address = url(QStringLiteral("http"), server->port(), QStringLiteral("zeros"));
    } else {
        QFile bomb(QDir(servers->benchFolder()).filePath(QStringLiteral("bomb.txt")));
        // The compressed form of the 4 GiB named in the column's comment, written as a file for
        // nginx to serve under the gzipped/ path.
        const QByteArray fourGiB = gzip.whole(4096);
        QVERIFY(bomb.open(QIODevice::WriteOnly));
        QVERIFY(bomb.write(fourGiB) == fourGiB.size());
        bomb.close();
        bomb.setPermissions(bomb.permissions() | QFile::ReadOther);
        address = url(QStringLiteral("https"), servers->port(Port::Https), QStringLiteral("gzipped/bomb.txt"));
    }

    Rig rig;
    // 64 MiB, the figure each row's status text expects.
    rig.transfer->setReplyLimit(64 * 1024 * 1024);
    if (cancelAtFirstBytes) {
        rig.next = Rig::text(address);
        rig.transfer->toggle();
        // Waits up to 30 seconds for a first decoded byte count, then cancels.
        QTRY_VERIFY_WITH_TIMEOUT(countsShown(rig.view.progress) > 0, 30000);
        rig.transfer->toggle();
    } else {
        QVERIFY(rig.run(Rig::text(address)));
        // The decoded bytes came in many pieces, the window's turns between them.
        QVERIFY2(countsShown(rig.view.progress) > 1, qPrintable(QString::number(countsShown(rig.view.progress))));
    }
    QCOMPARE(rig.view.status, status);
    QVERIFY(rig.view.criticals.isEmpty());
    QVERIFY(rig.idle());
    QCOMPARE(rig.view.pane, QByteArray("Web Report\r\n"));
    if (server)
        QTRY_VERIFY_WITH_TIMEOUT(server->clientLeft(), 10000);

    QVERIFY(rig.run(Rig::text(url(QStringLiteral("https"), servers->port(Port::Https), tornado))));
    QCOMPARE(rig.view.pane, "Web Report\r\n" + test::TestServers::fixture("gopher/" + tornado));
}

// SSL_CERT_DIR, a list of folders, is read as SSL_CERT_FILE is; without
// either, the test CA is not trusted.
void WebTest::trustFromCertDirectory()
{
    // Guards this test on the local servers being up.
    SKYVANE_REQUIRE_WEB_SERVERS(*servers);
    const QUrl address = url(QStringLiteral("https"), servers->port(Port::Https), tornado);
    const QByteArray body = "Web Report\r\n" + test::TestServers::fixture("gopher/" + tornado);
    {
        // SSL_CERT_FILE is unset, and the folder list holds a path that does not exist before the
        // test CA's folder, so a missing entry does not stop the later ones from being read.
        ScopedEnv file("SSL_CERT_FILE", QByteArray());
        ScopedEnv dir("SSL_CERT_DIR", "/etc/ssl/certs:/nonexistent:" + servers->caFolder().toLocal8Bit());
        Rig rig;
        QVERIFY(rig.run(Rig::text(address)));
        QVERIFY2(rig.view.criticals.isEmpty(), qPrintable(rig.view.criticals.join(u'\n')));
        QCOMPARE(rig.view.pane, body);
    }
    {
        // With neither variable set, the test CA is not found and the handshake is refused.
        ScopedEnv file("SSL_CERT_FILE", QByteArray());
        ScopedEnv dir("SSL_CERT_DIR", QByteArray());
        Rig rig;
        QVERIFY(rig.run(Rig::text(address)));
        // Only the start of the status is matched.
        QVERIFY2(rig.view.status.startsWith(QLatin1String("TLS Error: the certificate of 127.0.0.1 comes from an "
                                                          "issuer that is not trusted")),
                 qPrintable(rig.view.status));
        QCOMPARE(rig.view.pane, QByteArray("Web Report\r\n"));
    }
}

void WebTest::proxyFromEnvironment_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<Port>("port");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("noProxy");
    QTest::addColumn<QByteArray>("proxy");   // in http_proxy and https_proxy; empty: the relay
    QTest::addColumn<QByteArray>("relayed"); // the proxy's request line; empty: the fetch went direct
    QTest::addColumn<QString>("status");     // empty: the report was delivered

    // A host name nothing resolves; only the relay knows to send it to 127.0.0.1.
    const QString named = QStringLiteral("reports.skyvane.test");
    // A null proxy value makes the row use the relay's own address, filled in at run time.
    const QByteArray relay;
    // Through an http proxy, the request line carries the whole URL.
    QTest::newRow("http through http_proxy")
        << "http" << Port::Http << named << QByteArray() << relay
        << QByteArray("GET http://reports.skyvane.test:PORT/0/Severe/Tornado_Warnings HTTP/1.1") << QString();
    // Through the proxy, https is tunnelled with CONNECT to the host and port.
    QTest::newRow("https through https_proxy") << "https" << Port::Https << named << QByteArray() << relay
                                               << QByteArray("CONNECT reports.skyvane.test:PORT HTTP/1.1")
                                               << QString();
    // Loopback addresses go direct even with a proxy set, so the relay sees no request.
    QTest::newRow("127.0.0.1 direct") << "https" << Port::Https << "127.0.0.1" << QByteArray() << relay
                                      << QByteArray() << QString();
    QTest::newRow("localhost direct") << "http" << Port::Http << "localhost" << QByteArray() << relay
                                      << QByteArray() << QString();
    // Direct, so the name is looked up here, where nothing knows it.
    QTest::newRow("host in no_proxy") << "https" << Port::Https << named << QByteArray("example.org," + named.toLatin1())
                                      << relay << QByteArray() << "Connect Error: Host reports.skyvane.test not found";
    const QByteArray garbage = "http://[::1:bad]]@@:99999999/%zz";
    // Settings that are not proxy addresses are refused before connecting, and the message names
    // the variable that was read.
    QTest::newRow("garbage in http_proxy")
        << "http" << Port::Http << named << QByteArray() << garbage << QByteArray()
        << "Connect Error: the proxy setting http_proxy is no proxy address (it needs a host and a port, as in "
           "http://proxy.example:3128)";
    QTest::newRow("garbage in https_proxy")
        << "https" << Port::Https << named << QByteArray() << garbage << QByteArray()
        << "Connect Error: the proxy setting https_proxy is no proxy address (it needs a host and a port, as in "
           "http://proxy.example:3128)";
    // 99999 is above the highest port, 65535, so this setting is refused with the same message.
    QTest::newRow("no port in http_proxy")
        << "http" << Port::Http << named << QByteArray() << QByteArray("http://proxy.example:99999") << QByteArray()
        << "Connect Error: the proxy setting http_proxy is no proxy address (it needs a host and a port, as in "
           "http://proxy.example:3128)";
}

// Proxies as the desktop sets them in the environment. The proxy is a relay
// in the test that passes every host name on to 127.0.0.1.
void WebTest::proxyFromEnvironment()
{
    QFETCH(QString, scheme);
    QFETCH(Port, port);
    QFETCH(QString, host);
    QFETCH(QByteArray, noProxy);
    QFETCH(QByteArray, proxy);
    QFETCH(QByteArray, relayed);
    QFETCH(QString, status);
    // Guards this test on the local servers being up.
    SKYVANE_REQUIRE_WEB_SERVERS(*servers);

    // A new relay for each row, so its request list holds only this row's requests.
    test::ProxyRelay relay;
    if (proxy.isEmpty())
        proxy = "http://127.0.0.1:" + QByteArray::number(relay.port());
    // All three variables are restored when the test ends; a null noProxy leaves no_proxy unset.
    ScopedEnv http("http_proxy", proxy);
    ScopedEnv https("https_proxy", proxy);
    ScopedEnv none("no_proxy", noProxy);

    Rig rig;
    const quint16 number = servers->port(port);
    QVERIFY(rig.run(Rig::text(url(scheme, number, tornado, host))));
    if (status.isEmpty()) {
        QVERIFY2(rig.view.criticals.isEmpty(), qPrintable(rig.view.criticals.join(u'\n')));
        QCOMPARE(rig.view.pane, "Web Report\r\n" + test::TestServers::fixture("gopher/" + tornado));
    } else {
        QCOMPARE(rig.view.status, status);
    }
    // Expects no relayed request when the fetch went direct, or else exactly one request line,
    // with this run's port filled in.
    const QList<QByteArray> expected = relayed.isEmpty()
        ? QList<QByteArray>()
        : QList<QByteArray>{QByteArray(relayed).replace("PORT", QByteArray::number(number))};
    QCOMPARE(relay.requests(), expected);
}

// A module that cannot be loaded is told as what to install or reinstall,
// never as the loader's message with its library paths.
void WebTest::missingModuleIsAConnectError_data()
{
    // An empty value means no file is written, so the module path names nothing.
    QTest::addColumn<QByteArray>("module"); // the module file's bytes; empty: no file
    QTest::addColumn<QString>("status");
    QTest::newRow("no module file") << QByteArray()
                                    << "Connect Error: web support is missing: reinstall the skyvane package";
    QTest::newRow("a module file that does not load")
        << QByteArray("not a library\n")
        << "Connect Error: web support could not be loaded: install the libqt6network6 package, or reinstall skyvane";
}

void WebTest::missingModuleIsAConnectError()
{
    QFETCH(QByteArray, module);
    QFETCH(QString, status);
    QTemporaryDir modules;
    const QString path = modules.filePath(QStringLiteral("skyvane-web.so"));
    // Writes the row's bytes to the module path, so the path names a file that is not a library.
    if (!module.isEmpty())
        QVERIFY(test::writeBytes(path, module));
    Rig rig(path);
    // No server is needed: the expected status comes from loading the module alone.
    QVERIFY(rig.run(Rig::image(url(QStringLiteral("https"), 443, gif))));
    QCOMPARE(rig.view.status, status);
    QVERIFY(rig.idle());
    // No image file is saved when the module cannot be loaded.
    QVERIFY(!QFile::exists(rig.customGif()));
}

// A module that could not be loaded ends that request; the next one tries
// again, and finds the module once it is in place.
void WebTest::failedLoadIsTriedAgain()
{
    SKYVANE_REQUIRE_WEB_SERVERS(*servers);
    QTemporaryDir folder;
    // The module's file name in an empty folder, so the first loads find nothing.
    const QString module = QDir(folder.path()).filePath(ModuleWebFetch::moduleFileName());
    Rig rig(module);
    const QUrl address = url(QStringLiteral("https"), servers->port(Port::Https), tornado);
    // Both attempts fail the same way, so one failure does not stop the next request from looking
    // for the module again.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        QVERIFY(rig.run(Rig::text(address)));
        QVERIFY2(rig.view.status.startsWith(QLatin1String("Connect Error: web support is missing")),
                 qPrintable(rig.view.status));
        QVERIFY(rig.idle());
    }
    // With the built module copied into place, the next request loads it and delivers the report.
    QVERIFY(QFile::copy(QStringLiteral(SKYVANE_WEB_MODULE), module));
    QVERIFY(rig.run(Rig::text(address)));
    QVERIFY2(rig.view.criticals.isEmpty(), qPrintable(rig.view.criticals.join(u'\n')));
    QCOMPARE(rig.view.pane, "Web Report\r\n" + test::TestServers::fixture("gopher/" + tornado));
}

// Start-up pays nothing for the web: the program itself does not link Qt
// Network; only the web module does.
void WebTest::programDoesNotLinkQtNetwork()
{
    QProcess ldd;
    // ldd lists the shared libraries a binary needs. The program must link Qt Widgets and not Qt
    // Network.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(SKYVANE_PROGRAM)});
    QVERIFY(ldd.waitForFinished());
    const QByteArray program = ldd.readAllStandardOutput();
    QVERIFY2(program.contains("libQt6Widgets"), program.constData());
    QVERIFY2(!program.contains("libQt6Network"), program.constData());

    ldd.start(QStringLiteral("ldd"), {QStringLiteral(SKYVANE_WEB_MODULE)});
    QVERIFY(ldd.waitForFinished());
    // Qt Network is linked by the web module instead.
    QVERIFY(ldd.readAllStandardOutput().contains("libQt6Network"));
}

QTEST_MAIN(WebTest)
#include "tst_web.moc"
