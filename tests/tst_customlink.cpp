#include "PlainChoices.h"
#include "RequestCompare.h"
#include "reports/RequestBuilder.h"

#include <QTest>
#include <QUrl>
#include <limits>

using namespace skyvane;

namespace {

const Servers testServers{Endpoint{QStringLiteral("gopher.test"), 7070},
                          Endpoint{QStringLiteral("track.test"), 8080}};

PlainChoices customTab(int linkType, const QString &link, std::optional<QString> title,
                       const QString &boxText = QStringLiteral("Pick Custom Report"))
{
    PlainChoices choices;
    choices.tab = 4;
    choices.reports[4] = boxText;
    choices.custom = CustomChoice{linkType, link, std::move(title)};
    return choices;
}

Request custom(const QString &title, const Endpoint &endpoint, const QByteArray &text, bool image)
{
    Request request = labelled(title, endpoint, text);
    request.customRequest = true;
    request.imageFile = image;
    if (image)
        request.fileName = QStringLiteral("Custom.gif");
    return request;
}

} // namespace

class TestCustomLink : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void parseAddress_data();
    void parseAddress();
    void customStep_data();
    void customStep();
};

void TestCustomLink::parse_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QString>("host");
    QTest::addColumn<qint64>("port");
    QTest::addColumn<QByteArray>("requestText");

    constexpr qint64 huge = std::numeric_limits<qint64>::max();

    QTest::newRow("gopher text drops slash and item type")
        << "gopherhost/0/Weather/today" << 1 << "gopherhost" << qint64(70) << QByteArray("/Weather/today");
    QTest::newRow("gopher image with port")
        << "gopherhost:7070/I/maps/radar" << 2 << "gopherhost" << qint64(7070) << QByteArray("/maps/radar");
    QTest::newRow("http image with port")
        << "imagehost:8080/maps/current.gif" << 4 << "imagehost" << qint64(8080)
        << QByteArray("GET /maps/current.gif");
    QTest::newRow("http text root") << "texthost/" << 3 << "texthost" << qint64(80) << QByteArray("GET /");
    QTest::newRow("gopher path of two characters asks for the menu")
        << "gopherhost/1" << 1 << "gopherhost" << qint64(70) << QByteArray();
    QTest::newRow("gopher path of one character") << "gopherhost/" << 2 << "gopherhost" << qint64(70) << QByteArray();
    QTest::newRow("colon after the slash belongs to the path")
        << "texthost/a:99/b" << 3 << "texthost" << qint64(80) << QByteArray("GET /a:99/b");
    QTest::newRow("colon with no number") << "texthost:/x" << 3 << "texthost" << qint64(0) << QByteArray("GET /x");
    QTest::newRow("no slash, http") << "texthost:8080" << 3 << "" << qint64(80) << QByteArray("GET ");
    QTest::newRow("no slash, gopher") << "texthost" << 1 << "" << qint64(70) << QByteArray();
    QTest::newRow("a scheme not read as an address is split as typed")
        << "ftp://example.org/x" << 3 << "ftp" << qint64(0) << QByteArray("GET //example.org/x");
    QTest::newRow("a blank before the scheme: no scheme")
        << " http://example.org/x" << 3 << " http" << qint64(0) << QByteArray("GET //example.org/x");
    QTest::newRow("other link types use the http form")
        << "host/0/x" << 0 << "host" << qint64(80) << QByteArray("GET /0/x");
    QTest::newRow("latin-1 bytes") << "host/0/caf\u00e9" << 1 << "host" << qint64(70) << QByteArray("/caf\xe9");

    // A host in brackets is an IPv6 address: the port's colon follows the "]".
    QTest::newRow("ipv6: bracketed with port") << "[::1]:7070/0/x" << 1 << "::1" << qint64(7070) << QByteArray("/x");
    QTest::newRow("ipv6: bracketed, default port") << "[::1]/x" << 3 << "::1" << qint64(80) << QByteArray("GET /x");
    QTest::newRow("ipv6: full address") << "[2001:db8::7]:8080/a" << 4 << "2001:db8::7" << qint64(8080)
                                        << QByteArray("GET /a");
    QTest::newRow("ipv6: zone kept") << "[fe80::1%eth0]:70/1" << 1 << "fe80::1%eth0" << qint64(70) << QByteArray();
    QTest::newRow("ipv6: port text as for any host") << "[::1]: 70 70/0/x" << 1 << "::1" << qint64(7070)
                                                     << QByteArray("/x");
    QTest::newRow("ipv6: colon with no number") << "[::1]:/x" << 3 << "::1" << qint64(0) << QByteArray("GET /x");
    QTest::newRow("ipv6: text after the bracket stays with the host")
        << "[::1]x:81/y" << 3 << "[::1]x" << qint64(81) << QByteArray("GET /y");
    QTest::newRow("ipv6: no closing bracket, split as typed")
        << "[::1:99/x" << 3 << "[" << qint64(0) << QByteArray("GET /x");
    QTest::newRow("ipv6: closing bracket after the slash, split as typed")
        << "[::1/x]" << 3 << "[" << qint64(0) << QByteArray("GET /x]");
    QTest::newRow("ipv6: bracket not first, split as typed") << "h[::1]:80/x" << 3 << "h[" << qint64(0)
                                                             << QByteArray("GET /x");
    QTest::newRow("ipv6: empty brackets") << "[]:70/0/x" << 1 << "" << qint64(70) << QByteArray("/x");

    // The port is the number the text after the first colon begins with.
    QTest::newRow("port: blanks ignored") << "h: 80 8 0/x" << 3 << "h" << qint64(8080) << QByteArray("GET /x");
    QTest::newRow("port: plus sign") << "h:+81/x" << 3 << "h" << qint64(81) << QByteArray("GET /x");
    QTest::newRow("port: minus sign kept") << "h:-5/x" << 3 << "h" << qint64(-5) << QByteArray("GET /x");
    QTest::newRow("port: trailing letters") << "h:81abc/x" << 3 << "h" << qint64(81) << QByteArray("GET /x");
    QTest::newRow("port: second colon ends it") << "h:1:2/x" << 3 << "h" << qint64(1) << QByteArray("GET /x");
    QTest::newRow("port: letters first") << "h:abc/x" << 3 << "h" << qint64(0) << QByteArray("GET /x");
    QTest::newRow("port: half rounds to even") << "h:80.5/x" << 3 << "h" << qint64(80) << QByteArray("GET /x");
    QTest::newRow("port: half rounds to even up") << "h:81.5/x" << 3 << "h" << qint64(82) << QByteArray("GET /x");
    QTest::newRow("port: above half rounds up") << "h:80.51/x" << 3 << "h" << qint64(81) << QByteArray("GET /x");
    QTest::newRow("port: beyond 32 bits kept")
        << "h:99999999999/x" << 3 << "h" << qint64(99999999999) << QByteArray("GET /x");
    QTest::newRow("port: beyond 64 bits saturates")
        << "h:" + QString(40, QLatin1Char('9')) + "/x" << 3 << "h" << huge << QByteArray("GET /x");
    QTest::newRow("port: negative beyond 64 bits saturates")
        << "h:-" + QString(40, QLatin1Char('9')) + "/x" << 3 << "h" << std::numeric_limits<qint64>::min() << QByteArray("GET /x");
}

void TestCustomLink::parse()
{
    QFETCH(QString, link);
    QFETCH(int, linkType);
    QFETCH(QString, host);
    QFETCH(qint64, port);
    QFETCH(QByteArray, requestText);

    const CustomLink parsed = parseCustomLink(link, linkType);
    QCOMPARE(parsed.endpoint.host, host);
    QCOMPARE(parsed.endpoint.port, port);
    QCOMPARE(parsed.requestText, requestText);
}

void TestCustomLink::parseAddress_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<QString>("host");
    QTest::addColumn<qint64>("port");
    QTest::addColumn<QByteArray>("requestText");
    QTest::addColumn<QString>("webUrl");  // as the address's full encoded text
    QTest::addColumn<QString>("refusal"); // empty: it can be sent

    const QString notOneLine = QStringLiteral("Custom Link holds a line break or NUL and cannot be sent!");
    const QString notAnAddress = QStringLiteral("Custom Link is not a valid URL and cannot be sent!");

    // Gopher addresses send the selector as a link without a scheme would,
    // over the one-line exchange, whatever protocol the link type names.
    QTest::newRow("gopher: type, then selector")
        << "gopher://gopherhost/0/Weather/today" << 1 << "gopherhost" << qint64(70) << QByteArray("/Weather/today")
        << "" << "";
    for (int type : {2, 3, 4, 0}) {
        QTest::addRow("gopher: link type %d does not change the form", type)
            << "gopher://gopherhost:7070/I/maps/radar" << type << "gopherhost" << qint64(7070)
            << QByteArray("/maps/radar") << "" << "";
    }
    QTest::newRow("gopher: scheme and host in capitals") << "GOPHER://GopherHost/0/Case/Kept" << 1 << "gopherhost"
                                                         << qint64(70) << QByteArray("/Case/Kept") << "" << "";
    QTest::newRow("gopher: %20 is a blank, %09 a search")
        << "gopher://h/7/Hurricane%20Advisories/search%09storm%20warning" << 1 << "h" << qint64(70)
        << QByteArray("/Hurricane Advisories/search\tstorm warning") << "" << "";
    QTest::newRow("gopher: blank and tab typed as they are") << "gopher://h/0/Key West/x\ty" << 1 << "h" << qint64(70)
                                                             << QByteArray("/Key West/x\ty") << "" << "";
    QTest::newRow("gopher: any byte escaped") << "gopher://h/0/%e9%FF%2F%25" << 1 << "h" << qint64(70)
                                              << QByteArray("/\xe9\xff/%") << "" << "";
    QTest::newRow("gopher: 8-bit characters are their own bytes") << "gopher://h/0/caf\u00e9" << 1 << "h" << qint64(70)
                                                                  << QByteArray("/caf\xe9") << "" << "";
    QTest::newRow("gopher: a stray percent stays") << "gopher://h/0/100%" << 1 << "h" << qint64(70)
                                                   << QByteArray("/100%") << "" << "";
    QTest::newRow("gopher: a query belongs to the selector") << "gopher://h/0/cgi?city=Key%20West" << 1 << "h"
                                                             << qint64(70) << QByteArray("/cgi?city=Key West") << ""
                                                             << "";
    QTest::newRow("gopher: a fragment is not sent") << "gopher://h/0/x#part" << 1 << "h" << qint64(70)
                                                    << QByteArray("/x") << "" << "";
    QTest::newRow("gopher: dot segments are sent as typed") << "gopher://h/0/a/../b" << 1 << "h" << qint64(70)
                                                            << QByteArray("/a/../b") << "" << "";
    QTest::newRow("gopher: host alone asks for the menu") << "gopher://h" << 1 << "h" << qint64(70) << QByteArray()
                                                          << "" << "";
    QTest::newRow("gopher: host and slash ask for the menu") << "gopher://h:7070/" << 2 << "h" << qint64(7070)
                                                             << QByteArray() << "" << "";
    QTest::newRow("gopher: type alone asks for the menu") << "gopher://h/1" << 1 << "h" << qint64(70) << QByteArray()
                                                          << "" << "";
    QTest::newRow("gopher: ipv6") << "gopher://[::1]:7070/0/x" << 1 << "::1" << qint64(7070) << QByteArray("/x")
                                  << "" << "";
    QTest::newRow("gopher: ipv6 zone") << "gopher://[fe80::1%25eth0]/0/x" << 1 << "fe80::1%eth0" << qint64(70)
                                       << QByteArray("/x") << "" << "";
    QTest::newRow("gopher: name in its look-up form") << "gopher://b\u00fccher.example/1" << 1
                                                      << "xn--bcher-kva.example" << qint64(70) << QByteArray() << ""
                                                      << "";
    QTest::newRow("gopher: port 0 goes on to the connection") << "gopher://h:0/1" << 1 << "h" << qint64(0)
                                                              << QByteArray() << "" << "";

    // A line break or NUL decoded from an escape is refused as a typed one.
    for (const char *escape : {"%0D", "%0a", "%00", "%0D%0A"}) {
        QTest::addRow("gopher: %s refused", escape)
            << QStringLiteral("gopher://h/0/a%1Host: evil").arg(QLatin1String(escape)) << 1 << "" << qint64(0)
            << QByteArray() << "" << notOneLine;
    }
    QTest::newRow("gopher: no host") << "gopher:///0/x" << 1 << "" << qint64(0) << QByteArray() << "" << notAnAddress;
    QTest::newRow("gopher: port out of range") << "gopher://h:70000/0/x" << 1 << "" << qint64(0) << QByteArray() << ""
                                               << notAnAddress;
    QTest::newRow("gopher: unclosed bracket") << "gopher://[::1/0/x" << 1 << "" << qint64(0) << QByteArray() << ""
                                              << notAnAddress;

    // Web addresses go to the fetcher as QUrl reads them; nothing is sent
    // over the one-line exchange.
    QTest::newRow("https") << "https://weather.example/today.txt" << 3 << "" << qint64(0) << QByteArray()
                           << "https://weather.example/today.txt" << "";
    for (int type : {1, 2, 4}) {
        QTest::addRow("http, link type %d does not change the form", type)
            << "http://weather.example:8080/maps/radar.png" << type << "" << qint64(0) << QByteArray()
            << "http://weather.example:8080/maps/radar.png" << "";
    }
    QTest::newRow("https: scheme and host in capitals") << "HTTPS://Weather.EXAMPLE/Today" << 3 << "" << qint64(0)
                                                        << QByteArray() << "https://weather.example/Today" << "";
    QTest::newRow("https: blank and query") << "https://h/a b?q=Key West#top" << 3 << "" << qint64(0) << QByteArray()
                                            << "https://h/a%20b?q=Key%20West#top" << "";
    QTest::newRow("https: ipv6") << "https://[::1]:8443/x" << 3 << "" << qint64(0) << QByteArray()
                                 << "https://[::1]:8443/x" << "";
    QTest::newRow("http: escaped line break stays escaped") << "http://h/a%0D%0AHost:%20evil" << 3 << "" << qint64(0)
                                                            << QByteArray() << "http://h/a%0D%0AHost:%20evil" << "";
    QTest::newRow("http: no host") << "http:///x" << 3 << "" << qint64(0) << QByteArray() << "" << notAnAddress;
    QTest::newRow("https: port out of range") << "https://h:99999/x" << 3 << "" << qint64(0) << QByteArray() << ""
                                              << notAnAddress;
    QTest::newRow("https: blank in the host") << "https://weather example/x" << 3 << "" << qint64(0) << QByteArray()
                                              << "" << notAnAddress;
    QTest::newRow("https: nothing after the scheme") << "https://" << 4 << "" << qint64(0) << QByteArray() << ""
                                                     << notAnAddress;
}

void TestCustomLink::parseAddress()
{
    QFETCH(QString, link);
    QFETCH(int, linkType);
    QFETCH(QString, host);
    QFETCH(qint64, port);
    QFETCH(QByteArray, requestText);
    QFETCH(QString, webUrl);
    QFETCH(QString, refusal);

    const CustomLink parsed = parseCustomLink(link, linkType);
    QCOMPARE(parsed.refusal, refusal);
    QCOMPARE(parsed.endpoint.host, host);
    QCOMPARE(parsed.endpoint.port, port);
    QCOMPARE(parsed.requestText, requestText);
    QCOMPARE(parsed.webUrl.toString(QUrl::FullyEncoded), webUrl);
    if (!webUrl.isEmpty()) {
        QVERIFY(parsed.webUrl.isValid());
        QVERIFY(parsed.webUrl.scheme() == QLatin1String("http") || parsed.webUrl.scheme() == QLatin1String("https"));
    }
}

void TestCustomLink::customStep_data()
{
    QTest::addColumn<PlainChoices>("choices");
    QTest::addColumn<Request>("expected");

    QTest::newRow("none current: box text, gopher top menu")
        << customTab(0, QStringLiteral("host/0/x"), std::nullopt)
        << labelled(QStringLiteral("Pick Custom Report"), testServers.gopher, QByteArray());
    QTest::newRow("unknown link type behaves like none")
        << customTab(7, QStringLiteral("host/0/x"), QStringLiteral("Seven"))
        << labelled(QStringLiteral("Pick Custom Report"), testServers.gopher, QByteArray());
    QTest::newRow("gopher text")
        << customTab(1, QStringLiteral("gopherhost/0/Weather/today"), QStringLiteral("Today"))
        << custom(QStringLiteral("Today"), Endpoint{QStringLiteral("gopherhost"), 70}, "/Weather/today", false);
    QTest::newRow("gopher image to Custom.gif")
        << customTab(2, QStringLiteral("gopherhost:7070/I/maps/radar"), QStringLiteral("Radar"))
        << custom(QStringLiteral("Radar"), Endpoint{QStringLiteral("gopherhost"), 7070}, "/maps/radar", true);
    QTest::newRow("http text")
        << customTab(3, QStringLiteral("texthost/"), QStringLiteral("Front page"))
        << custom(QStringLiteral("Front page"), Endpoint{QStringLiteral("texthost"), 80}, "GET /", false);
    QTest::newRow("http image to Custom.gif")
        << customTab(4, QStringLiteral("imagehost:8080/maps/current.gif"), QStringLiteral("Current"))
        << custom(QStringLiteral("Current"), Endpoint{QStringLiteral("imagehost"), 8080},
                  "GET /maps/current.gif", true);
    QTest::newRow("entry beyond the list takes the box text")
        << customTab(3, QStringLiteral("texthost/a"), std::nullopt, QStringLiteral("Deleted Entry"))
        << custom(QStringLiteral("Deleted Entry"), Endpoint{QStringLiteral("texthost"), 80}, "GET /a", false);
    QTest::newRow("port beyond 32 bits goes on to the connection")
        << customTab(3, QStringLiteral("texthost:4294967366/a"), QStringLiteral("Big"))
        << custom(QStringLiteral("Big"), Endpoint{QStringLiteral("texthost"), 4294967366}, "GET /a", false);
    QTest::newRow("tab kept: it writes a gopher search")
        << customTab(1, QStringLiteral("gopherhost/7/search\tstorm"), QStringLiteral("Search"))
        << custom(QStringLiteral("Search"), Endpoint{QStringLiteral("gopherhost"), 70}, "/search\tstorm", false);

    // Addresses: the link type still says text or image.
    Request webText = custom(QStringLiteral("Today"), Endpoint{}, QByteArray(), false);
    webText.webUrl = QUrl(QStringLiteral("https://weather.example/today.txt"));
    QTest::newRow("https text")
        << customTab(3, QStringLiteral("https://weather.example/today.txt"), QStringLiteral("Today")) << webText;
    Request webImage = custom(QStringLiteral("Radar"), Endpoint{}, QByteArray(), true);
    webImage.webUrl = QUrl(QStringLiteral("http://[::1]:8080/radar.png"));
    QTest::newRow("http image, gopher image type, to Custom.gif")
        << customTab(2, QStringLiteral("http://[::1]:8080/radar.png"), QStringLiteral("Radar")) << webImage;
    QTest::newRow("gopher image, http image type, to Custom.gif")
        << customTab(4, QStringLiteral("gopher://gopherhost/I/maps/radar"), QStringLiteral("Radar"))
        << custom(QStringLiteral("Radar"), Endpoint{QStringLiteral("gopherhost"), 70}, "/maps/radar", true);
    QTest::newRow("gopher search")
        << customTab(1, QStringLiteral("gopher://gopherhost/7/search%09storm"), QStringLiteral("Search"))
        << custom(QStringLiteral("Search"), Endpoint{QStringLiteral("gopherhost"), 70}, "/search\tstorm", false);

    // Addresses that cannot be sent: nothing sent, no file.
    const auto refusedWith = [](const char *text) {
        Request refused;
        refused.refused = true;
        refused.refusal = QString::fromLatin1(text);
        refused.headerLine = QStringLiteral("Pick Custom Report");
        refused.statusText = refused.refusal;
        return refused;
    };
    QTest::newRow("gopher image with an escaped line break refused")
        << customTab(2, QStringLiteral("gopher://h/Ia%0Ab"), QStringLiteral("Split"))
        << refusedWith("Custom Link holds a line break or NUL and cannot be sent!");
    QTest::newRow("invalid https image refused")
        << customTab(4, QStringLiteral("https://h:99999/x.png"), QStringLiteral("Bad"))
        << refusedWith("Custom Link is not a valid URL and cannot be sent!");

    // A hand-edited link that would split the request: nothing is sent.
    Request refused;
    refused.refused = true;
    refused.refusal = QStringLiteral("Custom Link holds a line break or NUL and cannot be sent!");
    refused.headerLine = QStringLiteral("Pick Custom Report");
    refused.statusText = refused.refusal;
    const QStringList splitting{QStringLiteral("texthost/a\r\nHost: evil"), QStringLiteral("texthost/a\nb"),
                                QStringLiteral("texthost/a\rb"), QStringLiteral("texthost/a\0b")};
    for (int type = 1; type <= 4; ++type) {
        for (const QString &link : splitting) {
            QTest::addRow("link refused, type %d: %s", type, qPrintable(link.toUtf8().toPercentEncoding()))
                << customTab(type, link, QStringLiteral("Split")) << refused;
        }
    }
}

void TestCustomLink::customStep()
{
    QFETCH(PlainChoices, choices);
    QFETCH(Request, expected);
    compareRequests(buildRequest(choices, testServers), expected);
}

QTEST_APPLESS_MAIN(TestCustomLink)

#include "tst_customlink.moc"
