// What each built-in report asks of the weather service, row by row: the
// first address, how its answers read, the labels; and what still goes to
// a Gopher or track server byte for byte.
#include "PlainChoices.h"
#include "RequestCompare.h"
#include "nws/ReportSource.h"
#include "reports/RequestBuilder.h"

#include <QTest>

using namespace skyvane;
using Kind = ServiceAsk::Kind;

namespace {

// Base address for most rows; one row passes a base with a path, and nothingToAsk passes one whose
// scheme is refused.
const QString service = QStringLiteral("https://api.weather.gov");
// Added to the label in statusText only when a service request is actually made.
const QString nws = QStringLiteral(" from the National Weather Service");

// No Gopher server is named, so built-in reports go to the weather service at the given address; a
// track server is set all the same.
Servers weatherService(const QString &address = service)
{
    return serversFromTexts(QString(), QStringLiteral("track.test:8080"), address);
}

// Choices with only the given tab active and its report text set.
PlainChoices picked(int tab, const QString &report)
{
    PlainChoices choices;
    choices.tab = tab;
    choices.reports[tab] = report;
    return choices;
}

// The report text carries a trailing blank, which is why the expected labels show two blanks
// before "for".
PlainChoices city(const QString &state, const QString &name)
{
    PlainChoices choices = picked(0, QStringLiteral("forecasts/FPUS04 "));
    choices.stateText = state;
    choices.cityText = name;
    return choices;
}

// Advisory tab with the storm name typed by the user.
PlainChoices advisory(const QString &name)
{
    PlainChoices choices = picked(3, QStringLiteral("Advisory"));
    choices.name = name;
    return choices;
}

// label is checked as headerLine and as the start of statusText; url is compared fully encoded;
// subject is what the answer's reader is later given.
struct Expected {
    QString label;
    Kind kind;
    QString url;
    QString subject;
};

} // namespace

// Needed so Expected can be a QTest column type.
Q_DECLARE_METATYPE(Expected)

class TestServiceRequest : public QObject {
    Q_OBJECT

private slots:
    void everyEntry_data();
    void everyEntry();
    void nothingToAsk_data();
    void nothingToAsk();
    void otherServersGetTheirExactRequest_data();
    void otherServersGetTheirExactRequest();
    void trackDataWithoutATrackServerIsRefused();
};

void TestServiceRequest::everyEntry_data()
{
    QTest::addColumn<PlainChoices>("choices");
    QTest::addColumn<QString>("address");
    QTest::addColumn<Expected>("expected");

    // Severe rows use tab 1: alerts/active plus the event query, with the subject listing the
    // events joined by ", " and a final " or ".
    const auto severe = [](const char *name, const char *query, const char *events) {
        QTest::newRow(name) << picked(1, QLatin1String(name)) << service
                            << Expected{QLatin1String(name), Kind::Alerts,
                                        QStringLiteral("https://api.weather.gov/alerts/active") + QLatin1String(query),
                                        QLatin1String(events)};
    };
    severe("Tropical Advisories",
           "?event=Hurricane%20Warning,Hurricane%20Watch,Tropical%20Storm%20Warning,Tropical%20Storm%20Watch",
           "Hurricane Warning, Hurricane Watch, Tropical Storm Warning or Tropical Storm Watch");
    severe("Thunderstorm Warnings", "?event=Severe%20Thunderstorm%20Warning", "Severe Thunderstorm Warning");
    severe("Tornado Warnings", "?event=Tornado%20Warning", "Tornado Warning");
    severe("Flood Warnings", "?event=Flood%20Warning,Flash%20Flood%20Warning", "Flood Warning or Flash Flood Warning");
    severe("Marine Warnings", "?event=Special%20Marine%20Warning", "Special Marine Warning");
    severe("Special Statements", "?event=Special%20Weather%20Statement", "Special Weather Statement");
    // No query and an empty subject, which the alerts reader turns into "alerts" in general.
    severe("All Recent", "", "");

    // Hurricane rows use tab 2: a products query limited to one, with the subject "wmoid from
    // office" or just the type.
    const auto product = [](const char *name, const char *query, const char *subject) {
        QTest::newRow(name) << picked(2, QLatin1String(name)) << service
                            << Expected{QLatin1String(name), Kind::LatestProduct,
                                        QStringLiteral("https://api.weather.gov/products?") + QLatin1String(query),
                                        QLatin1String(subject)};
    };
    product("Atlantic Discussion", "wmoid=AXNT20&office=KNHC&limit=1", "AXNT20 from KNHC");
    product("Atlantic Outlook", "wmoid=ABNT20&office=KNHC&limit=1", "ABNT20 from KNHC");
    product("Pacific Discussion", "wmoid=AXPZ20&office=KNHC&limit=1", "AXPZ20 from KNHC");
    product("Pacific Outlook", "wmoid=ABPZ20&office=KNHC&limit=1", "ABPZ20 from KNHC");
    product("High Seas Forecast", "wmoid=FZNT02&office=KNHC&limit=1", "FZNT02 from KNHC");
    product("Local Statements", "type=HLS&limit=1", "HLS");

    // Rows are named "city, state"; the label is "report for state (city)", and the address is
    // points/ followed by the row's point text, with no subject.
    const auto forecast = [](const char *state, const char *name, const char *point) {
        QTest::addRow("%s, %s", name, state)
            << city(QLatin1String(state), QLatin1String(name)) << service
            << Expected{QStringLiteral("forecasts/FPUS04  for %1 (%2)").arg(QLatin1String(state), QLatin1String(name)),
                        Kind::Forecast, QStringLiteral("https://api.weather.gov/points/") + QLatin1String(point),
                        QString()};
    };
    forecast("New_Jersey", "Atlantic City", "39.3643,-74.4229");
    forecast("New_York", "Buffalo", "42.8864,-78.8784");
    forecast("North_Carolina", "Charlotte", "35.2271,-80.8431");
    forecast("Florida", "Daytona Beach", "29.2108,-81.0228");
    forecast("Florida", "Fort Myers", "26.6406,-81.8723");
    forecast("North_Carolina", "Greensboro", "36.0726,-79.792");
    forecast("Minnesota", "International Falls", "48.6011,-93.4105");
    forecast("Florida", "Jacksonville", "30.3322,-81.6557");
    forecast("Florida", "Key West", "24.5551,-81.78");
    forecast("Florida", "Melbourne", "28.0836,-80.6081");
    forecast("Florida", "Miami-Fort Lauderdale", "25.7617,-80.1918");
    forecast("New_York", "New York City", "40.7128,-74.006");
    forecast("New_Jersey", "Newark", "40.7357,-74.1724");
    forecast("Florida", "Orlando", "28.5384,-81.3789");
    forecast("Florida", "Palm Beach", "26.7056,-80.0364");
    forecast("Florida", "Pensacola", "30.4213,-87.2169");
    forecast("North_Carolina", "Raleigh-Durham", "35.7796,-78.6382");
    forecast("New_York", "Rochester", "43.1566,-77.6088");
    forecast("Minnesota", "Rochester", "44.0121,-92.4802");
    forecast("Minnesota", "St Cloud", "45.5579,-94.1632");
    forecast("New_York", "Syracuse", "43.0481,-76.1474");
    forecast("Florida", "Tallahassee", "30.4383,-84.2807");
    forecast("Florida", "Tampa Bay", "27.9506,-82.4572");
    forecast("Minnesota", "Twin Cities", "44.9778,-93.265");
    forecast("North_Carolina", "Wilmington", "34.2104,-77.8868");
    // The city list is the same for every state: the state picks only
    // between the two Rochesters.
    forecast("Texas", "Rochester", "43.1566,-77.6088");
    // A state without a city list of its own still finds the city.
    forecast("Alaska", "Key West", "24.5551,-81.78");

    // Advisories ask for up to 25 TCP products, the same 25 the no-match message counts; the
    // subject is the name exactly as typed.
    QTest::newRow("advisory names the storm as typed")
        << advisory(QStringLiteral("Milton")) << service
        << Expected{QStringLiteral("Advisory for Milton"), Kind::Advisory,
                    QStringLiteral("https://api.weather.gov/products?type=TCP&limit=25"), QStringLiteral("Milton")};
    // A base that ends in a path keeps it, and alerts/active is added after it.
    QTest::newRow("a service below a path, as a mirror's")
        << picked(1, QStringLiteral("Tornado Warnings")) << QStringLiteral("https://127.0.0.1:8443/nws/")
        << Expected{QStringLiteral("Tornado Warnings"), Kind::Alerts,
                    QStringLiteral("https://127.0.0.1:8443/nws/alerts/active?event=Tornado%20Warning"),
                    QStringLiteral("Tornado Warning")};
}

void TestServiceRequest::everyEntry()
{
    QFETCH(PlainChoices, choices);
    QFETCH(QString, address);
    QFETCH(Expected, expected);
    // Every built-in report, with the weather service in use, becomes a service request and
    // nothing else: no endpoint, no request text, no track, storm or custom flag.
    const Request request = reportRequest(choices, weatherService(address));
    QCOMPARE(request.headerLine, expected.label);
    QCOMPARE(request.statusText, expected.label + nws);
    QVERIFY(request.service);
    QCOMPARE(request.service->kind, expected.kind);
    QCOMPARE(request.service->url.toString(QUrl::FullyEncoded), expected.url);
    QCOMPARE(request.service->subject, expected.subject);
    QCOMPARE(request.service->problem, QString());
    QCOMPARE(request.endpoint, Endpoint{});
    QCOMPARE(request.requestText, QByteArray());
    QVERIFY(!request.refused && !request.trackText && !request.stormFile && !request.customRequest);
}

// Nothing is asked; the problem is told when the request runs, and the
// status text does not name a source that was never asked.
void TestServiceRequest::nothingToAsk_data()
{
    // These rows are not refused: the request still runs and the service ask carries kind None and
    // the problem.
    QTest::addColumn<PlainChoices>("choices");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("problem");

    // Report names are matched case by case, so other capitals find no report.
    QTest::newRow("severe name in other capitals")
        << picked(1, QStringLiteral("tornado warnings")) << service << "tornado warnings"
        << "Report Error: no report \"tornado warnings\": pick one from the list";
    QTest::newRow("hurricane placeholder") << picked(2, QStringLiteral("Report")) << service << "Report"
                                           << "Report Error: no report \"Report\": pick one from the list";
    // The name is still the placeholder, yet the problem is the unknown kind, so the name is not
    // checked for kinds outside the list.
    PlainChoices unknownKind = advisory(QStringLiteral("Hurricane Name"));
    unknownKind.reports[3] = QStringLiteral("Track data");
    QTest::newRow("unknown tracking kind: no name check")
        << unknownKind << service << "Track data" << "Report Error: no report \"Track data\": pick one from the list";
    QTest::newRow("city not in the list")
        << city(QStringLiteral("Massachusetts"), QStringLiteral("Boston")) << service
        << "forecasts/FPUS04  for Massachusetts (Boston)"
        << "Report Error: no forecast place for the city \"Boston\": pick one from the list";
    // The city text is cut at its first line break before lookup, so "Key" is looked up alone.
    QTest::newRow("city cut at its line break matches no city")
        << city(QStringLiteral("Florida"), QStringLiteral("Key\nWest")) << service
        << "forecasts/FPUS04  for Florida (Key)"
        << "Report Error: no forecast place for the city \"Key\": pick one from the list";
    QTest::newRow("custom tab with no custom report")
        << picked(4, QStringLiteral("Pick Custom Report")) << service << "Pick Custom Report"
        << "Report Error: no custom report is chosen: pick one from the list of the Custom tab";
    QTest::newRow("service address that is no web address")
        << picked(1, QStringLiteral("Tornado Warnings")) << "ftp://api.example" << "Tornado Warnings"
        << "Weather Service Error: the address \"ftp://api.example\" in [Servers] Weather is no http:// or "
           "https:// address";
}

void TestServiceRequest::nothingToAsk()
{
    QFETCH(PlainChoices, choices);
    QFETCH(QString, address);
    QFETCH(QString, label);
    QFETCH(QString, problem);
    const Request request = reportRequest(choices, weatherService(address));
    QVERIFY(!request.refused);
    QCOMPARE(request.headerLine, label);
    // statusText equals the bare label, without the service suffix.
    QCOMPARE(request.statusText, label);
    QVERIFY(request.service);
    QCOMPARE(request.service->kind, Kind::None);
    QCOMPARE(request.service->problem, problem);
    QCOMPARE(request.endpoint, Endpoint{});
}

// A Gopher server named, a track or a custom request: exactly what buildRequest
// makes, to the byte.
void TestServiceRequest::otherServersGetTheirExactRequest_data()
{
    QTest::addColumn<PlainChoices>("choices");
    QTest::addColumn<QString>("gopher");
    QTest::addColumn<QByteArray>("requestText");

    const QString named = QStringLiteral("gopher.test:7070");
    // Gopher paths write blanks in report names as underscores; the city path below keeps its
    // blank.
    QTest::newRow("severe to a named Gopher server")
        << picked(1, QStringLiteral("Tornado Warnings")) << named << QByteArray("0/Severe/Tornado_Warnings");
    QTest::newRow("city forecast to a named Gopher server")
        << city(QStringLiteral("Florida"), QStringLiteral("Key West")) << named
        << QByteArray("0/Weather_Text/U.S._City_Forecasts/Florida/Key West");
    QTest::newRow("advisory to a named Gopher server")
        << advisory(QStringLiteral("Opal")) << named << QByteArray("0/Hurricane Advisories and Images/Opal_advisory");
    // The hurricane placeholder sent to a Gopher server gives empty request text.
    QTest::newRow("menu of a named Gopher server") << picked(2, QStringLiteral("Report")) << named << QByteArray();
    PlainChoices trackData = picked(3, QStringLiteral("Track-Data"));
    // Track data goes to the track server as an HTTP GET line even with no Gopher server named.
    QTest::newRow("track data with no Gopher server") << trackData << QString()
                                                      << QByteArray("GET /maps/hurricane/1995/OPAL/track.dat");
    PlainChoices custom = picked(4, QStringLiteral("Pick Custom Report"));
    // Only the part after the host and the first segment is sent, as the expected text shows.
    custom.custom = CustomChoice{1, QStringLiteral("gopherhost/0/Weather/today"), QStringLiteral("Today")};
    QTest::newRow("custom report with no Gopher server") << custom << QString() << QByteArray("/Weather/today");
}

void TestServiceRequest::otherServersGetTheirExactRequest()
{
    QFETCH(PlainChoices, choices);
    QFETCH(QString, gopher);
    QFETCH(QByteArray, requestText);
    const Servers servers = serversFromTexts(gopher, QStringLiteral("track.test:8080"));
    const Request request = reportRequest(choices, servers);
    // compareRequests holds every field to buildRequest's result, so for these choices
    // reportRequest and buildRequest agree exactly.
    compareRequests(request, buildRequest(choices, servers));
    QCOMPARE(request.requestText, requestText);
    QVERIFY(!request.service);
}

void TestServiceRequest::trackDataWithoutATrackServerIsRefused()
{
    // Both track kinds are refused when no track server is set, with no file name and nothing else
    // prepared.
    for (const QString &kind : {QStringLiteral("Track-Data"), QStringLiteral("Track-Data for STORM")}) {
        const Request request = reportRequest(picked(3, kind), serversFromTexts(QString(), QString()));
        QVERIFY(request.refused);
        QCOMPARE(request.refusal, QStringLiteral("Track-Data needs a track server: set one in Options > Servers"));
        QCOMPARE(request.headerLine, kind);
        QVERIFY(!request.service && !request.trackText && !request.stormFile);
        QCOMPARE(request.fileName, QString());
    }
    // The name is checked first, as for every tracking kind.
    PlainChoices unnamed = picked(3, QStringLiteral("Track-Data"));
    // With the placeholder name the refusal is the name message, not the missing track server.
    unnamed.name = QStringLiteral("Hurricane Name");
    QCOMPARE(reportRequest(unnamed, serversFromTexts(QString(), QString())).refusal,
             QStringLiteral("Must Enter Hurricane Name!"));
}

QTEST_APPLESS_MAIN(TestServiceRequest)

#include "tst_servicerequest.moc"
