#include "PlainChoices.h"
#include "RequestCompare.h"
#include "reports/RequestBuilder.h"

#include <QTest>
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
    QTest::newRow("scheme word becomes the host")
        << "http://example.org/x" << 3 << "http" << qint64(0) << QByteArray("GET //example.org/x");
    QTest::newRow("other link types use the http form")
        << "host/0/x" << 0 << "host" << qint64(80) << QByteArray("GET /0/x");
    QTest::newRow("latin-1 bytes") << "host/0/caf\u00e9" << 1 << "host" << qint64(70) << QByteArray("/caf\xe9");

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

    const CustomLink parsed = ParseCustomLink(link, linkType);
    QCOMPARE(parsed.endpoint.host, host);
    QCOMPARE(parsed.endpoint.port, port);
    QCOMPARE(parsed.requestText, requestText);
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
    compareRequests(GetData(choices, testServers), expected);
}

QTEST_APPLESS_MAIN(TestCustomLink)

#include "tst_customlink.moc"
