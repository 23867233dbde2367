// The built-in reports from the weather service, end to end: the request
// table, the report transfer and the web module loaded from its file,
// against a local stand-in for the service's API (nginx with TLS and
// HTTP/2 on 127.0.0.1, answering as the service documents), and in the real
// window.
#include "Fakes.h"
#include "PlainChoices.h"
#include "ScriptedPrompter.h"
#include "WeatherService.h"
#include "WindowHarness.h"
#include "nws/ReportSource.h"
#include "platform/IPPort.h"
#include "platform/Platform.h"
#include "transfer/ReportTransfer.h"
#include "transfer/TransferView.h"
#include "web/ModuleWebFetch.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace skyvane;
using skyvane::test::WeatherService;

namespace {

// Suffix the transfer adds to a report's header line to make the status text; everyEntry expects,
// for example, "Tornado Warnings" plus this text in the status bar.
const QString nws = QStringLiteral(" from the National Weather Service");

// Takes each call the transfer makes on the window and keeps it in a field, so a test can read
// back the pane, the status text, every critical box and every progress value after a request.
class RecordingView : public TransferView {
public:
    // Holds exactly what setPaneText stored, and paneText returns it, so the transfer reads back
    // only its own writes.
    QByteArray pane;
    bool busy = false;
    QString status;
    // Every text shown in a critical box, in order; run() clears it before each request, so a
    // check afterwards sees only that request's boxes.
    QStringList criticals;
    // Every value passed to showProgress, in order: a byte count while data comes, std::nullopt
    // when the panel is blanked; tests check last() for the state at the end.
    QList<std::optional<qint64>> progress;

    void setBusy(bool on) override { busy = on; }
    void setStatusText(const QString &text) override { status = text; }
    void showCritical(const QString &text) override { criticals << text; }
    QByteArray paneText() const override { return pane; }
    void setPaneText(const QByteArray &text) override { pane = text; }
    // No caret or focus to move without widgets, so these two calls are ignored.
    void placeCaretAfterFirstCharacter() override {}
    void focusChoice(ChoiceBox) override {}
    void showProgress(std::optional<qint64> bytes) override { progress << bytes; }
};

// The transfer with the web module loaded from the build, asking the
// service at `address` for the choices given.
struct Rig {
    // Program folder for this Rig only; it is removed with the Rig, so nothing the transfer writes
    // there reaches the next test.
    QTemporaryDir folder;
    RecordingView view;
    test::RecordingLauncher launcher;
    test::RecordingProgramEnd end;
    test::ScriptedPrompter prompter;
    IPPort port;
    // Loaded from the build's module path. The Platform below points at it, and because it is
    // declared before transfer it is destroyed after the transfer that uses it.
    ModuleWebFetch web{QStringLiteral(SKYVANE_WEB_MODULE)};
    // Read by the request lambda each time the transfer asks for a request, so assigning it before
    // toggle() decides which report goes out.
    PlainChoices choices;
    // Also read by that lambda on each request, so a test can assign servers.weather between runs
    // to send the next request elsewhere.
    Servers servers;
    // Created in the constructor body, once servers is filled. Declared after every member it
    // points at, so it is destroyed before them.
    std::unique_ptr<ReportTransfer> transfer;
    // Counts requestEnded signals; run() compares its size before and after a request.
    std::unique_ptr<QSignalSpy> ended;

    explicit Rig(const QUrl &address)
    {
        // The first two texts are left empty and the service's address is passed as the third
        // text.
        servers = serversFromTexts(QString(), QString(), address.toString());
        // Its pointers and folder all refer to members of this Rig, so the Rig must outlive the
        // transfer built from it.
        Platform platform;
        platform.prompter = &prompter;
        platform.launcher = &launcher;
        platform.programEnd = &end;
        platform.programFolder = folder.path();
        platform.web = &web;
        // The lambda captures this and builds the request only when the transfer asks for it, from
        // the current choices and servers, not from their values at construction.
        transfer = std::make_unique<ReportTransfer>(view, port, platform,
                                                    [this] { return reportRequest(choices, servers); });
        // Made right after the transfer exists, so no requestEnded signal can be missed.
        ended = std::make_unique<QSignalSpy>(transfer.get(), &ReportTransfer::requestEnded);
    }

    bool run(const PlainChoices &chosen)
    {
        choices = chosen;
        // Snapshot of the signal count, so a signal from an earlier request does not count as this
        // one ending.
        const qsizetype before = ended->size();
        view.criticals.clear();
        // On an idle transfer toggle() starts a request; on a busy one it cancels, as
        // slowAnswerCancelled relies on.
        transfer->toggle();
        // A request can end inside toggle() itself, before any event runs; checking the count
        // first avoids waiting the full 60 seconds for a signal that has already come. Otherwise
        // wait() runs the event loop until the signal arrives or the time runs out.
        return ended->size() > before || ended->wait(60000);
    }

    // True when a request has ended and left nothing behind: the transfer is not busy, the view is
    // not marked busy and the custom-request flag is cleared.
    bool idle() const { return !transfer->busy() && !view.busy && !transfer->customRequest(); }
};

// Choices with one tab selected and the report text for that tab; the other tabs keep their
// defaults.
PlainChoices picked(int tab, const QString &report)
{
    PlainChoices choices;
    choices.tab = tab;
    choices.reports[tab] = report;
    return choices;
}

// Tab 0 with a fixed report text; the state and city texts pick the place. For example,
// "New_Jersey" and "Atlantic City" lead to /points/39.3643,-74.4229 and then that point's
// gridpoints forecast in the table below.
PlainChoices city(const QString &state, const QString &name)
{
    PlainChoices choices = picked(0, QStringLiteral("forecasts/FPUS04 "));
    choices.stateText = state;
    choices.cityText = name;
    return choices;
}

// Tab 3 with the Advisory report, and the storm name in the name field.
PlainChoices advisory(const QString &storm)
{
    PlainChoices choices = picked(3, QStringLiteral("Advisory"));
    choices.name = storm;
    return choices;
}

// A request as the service's log shows it: line, Accept and User-Agent.
QByteArray geo(const char *path)
{
    // Matches what requestsSince cuts from a log line: it starts at the request line and ends with
    // the closing quote of the agent field. For example, geo("/alerts/active") gives GET
    // /alerts/active HTTP/2.0" accept="application/geo+json" agent="Skyvane/1.0".
    return "GET " + QByteArray(path) + " HTTP/2.0\" accept=\"application/geo+json\" agent=\"Skyvane/1.0\"";
}
// Same form with the ld+json Accept header, which the product and advisory requests send.
QByteArray ld(const char *path)
{
    return "GET " + QByteArray(path) + " HTTP/2.0\" accept=\"application/ld+json\" agent=\"Skyvane/1.0\"";
}

// The log's lines from `from` on, as geo() and ld() write them.
QList<QByteArray> requestsSince(const WeatherService &service, qsizetype from)
{
    QList<QByteArray> requests;
    // Read again on each call, so QTRY_COMPARE in everyEntry sees lines that the server logs late.
    const QList<QByteArray> lines = service.accessLog();
    for (qsizetype i = from; i < lines.size(); ++i) {
        // Keeps the bytes after the line's first quote and before " status=". For example,
        // HTTP/2.0 "GET /x HTTP/2.0" accept="a" agent="b" status=200 becomes GET /x HTTP/2.0"
        // accept="a" agent="b".
        const qsizetype open = lines[i].indexOf('"');
        requests << lines[i].mid(open + 1, lines[i].indexOf(" status=") - open - 1);
    }
    return requests;
}

// Product paths in the order the advisory rows expect them fetched: each advisory search walks the
// listing in this order and stops at the first product that names the storm.
const char kiko[] = "/products/a8c2e6b0-4f9d-4b37-8d1f-c7e3a5b9d2f6";
const char milton15A[] = "/products/b2d6f0a4-8c3e-4f59-a1b7-e9d5c3f1a7b4";
const char milton15[] = "/products/c4e8a2d6-0b5f-4a71-b3c9-f1a7e5d3b9c2";
const char ernesto[] = "/products/d6f0b4e8-2c7a-4b93-85db-a3c9f7e5d1b4";

} // namespace

// Runs each built-in report through the transfer against the local service, then checks failures,
// Cancel, the reply limit, and the main window.
class TestWeatherService : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyEntry_data();
    void everyEntry();
    void alertsReadAsBulletins();
    void failuresAreTold_data();
    void failuresAreTold();
    void slowAnswerCancelled();
    void answerBeyondTheLimitIsStopped();
    void windowShowsTheServicesReport();

private:
    // A single local service shared by every test in the case: created in initTestCase and
    // destroyed in cleanupTestCase.
    std::unique_ptr<WeatherService> service;
    // Settings folder for the window test, so the user's own settings are never read or written.
    std::unique_ptr<QTemporaryDir> settingsRoot;
};

void TestWeatherService::initTestCase()
{
    // With no proxy variables set, every request goes straight to the service on 127.0.0.1.
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    // The service may fail to start; each test checks it with SKYVANE_REQUIRE_WEATHER_SERVICE
    // before using it.
    service = std::make_unique<WeatherService>();
    // Trusted as a user trusts a company CA.
    if (service->isRunning())
        qputenv("SSL_CERT_FILE", service->caFile().toLocal8Bit());
    // Created for the whole case, so it lasts until the test object goes.
    settingsRoot = std::make_unique<QTemporaryDir>();
}

void TestWeatherService::cleanupTestCase()
{
    // Destroys the service before the test object goes, so the service does not outlive the tests
    // that use it.
    service.reset();
}

void TestWeatherService::everyEntry_data()
{
    // Each row holds the choices, the exact requests the service should log, and a piece of the
    // pane the report must contain.
    QTest::addColumn<PlainChoices>("choices");
    QTest::addColumn<QList<QByteArray>>("requests");
    QTest::addColumn<QByteArray>("shown"); // in the pane, below the header line

    // Alert rows use tab 1. Each makes one geo+json request, with the event names joined by commas
    // and spaces written as %20 in the query.
    QTest::newRow("Tropical Advisories")
        << picked(1, QStringLiteral("Tropical Advisories"))
        << QList<QByteArray>{geo("/alerts/active?event=Hurricane%20Warning,Hurricane%20Watch,Tropical%20Storm%20Warning,"
                                 "Tropical%20Storm%20Watch")}
        << QByteArray("Hurricane Warning issued August 14 at 11:04AM EDT by NWS Miami FL\r\n"
                      "Area: Coastal Miami-Dade County; Coastal Broward County\r\n");
    QTest::newRow("Thunderstorm Warnings")
        << picked(1, QStringLiteral("Thunderstorm Warnings"))
        << QList<QByteArray>{geo("/alerts/active?event=Severe%20Thunderstorm%20Warning")}
        << QByteArray("Severe Thunderstorm Warning issued August 14 at 4:10PM CDT until August 14 at 5:00PM CDT by "
                      "NWS Norman OK\r\n");
    QTest::newRow("Tornado Warnings") << picked(1, QStringLiteral("Tornado Warnings"))
                                      << QList<QByteArray>{geo("/alerts/active?event=Tornado%20Warning")}
                                      << QByteArray("\r\nTornado Warning issued August 14 at 2:48PM CDT");
    QTest::newRow("Flood Warnings")
        << picked(1, QStringLiteral("Flood Warnings"))
        << QList<QByteArray>{geo("/alerts/active?event=Flood%20Warning,Flash%20Flood%20Warning")}
        << QByteArray("$$\r\n\r\nFlash Flood Warning issued August 14 at 1:55PM MST");
    // With no alert active, the pane still gets a line that says so, with the time of the
    // service's answer.
    QTest::newRow("Marine Warnings: none active")
        << picked(1, QStringLiteral("Marine Warnings"))
        << QList<QByteArray>{geo("/alerts/active?event=Special%20Marine%20Warning")}
        << QByteArray("Marine Warnings\r\nNo active Special Marine Warning as of 2026-08-14T21:03:27+00:00.\r\n");
    // The pane bytes are split after the \xf1 escape because a hex escape in C++ would otherwise
    // swallow the following "a" as another hex digit.
    QTest::newRow("Special Statements: text beyond Latin-1")
        << picked(1, QStringLiteral("Special Statements"))
        << QList<QByteArray>{geo("/alerts/active?event=Special%20Weather%20Statement")}
        << QByteArray("Area: Do\xf1" "a Ana, NM; Otero, NM\r\n"
                      "Issued: 2026-08-14T12:20:00-06:00\r\n"
                      "Expires: 2026-08-14T13:15:00-06:00\r\n\r\n"
                      "At 1219 PM MDT, a strong thunderstorm was near Las Cruces - moving\r\n"
                      "north at 10 mph. Winds up to 45 mph are possible; it's not severe.\r\n");
    // All Recent asks for active alerts with no event filter.
    QTest::newRow("All Recent") << picked(1, QStringLiteral("All Recent")) << QList<QByteArray>{geo("/alerts/active")}
                                << QByteArray("Extreme Heat Warning issued August 14 at 3:12AM MST");

    // A product report takes two requests: the newest product of that kind (limit=1), then that
    // product by its path. The pane starts with the report name, a blank line and the product's
    // text; for example, "Atlantic Outlook" expects "Atlantic Outlook\r\n\r\n000\r\nABNT20 KNHC
    // 141139\r\nTWOAT ". The row name is also the report text chosen.
    const auto product = [](const char *name, const char *query, const char *id, const char *heading) {
        QTest::newRow(name) << picked(2, QLatin1String(name))
                            << QList<QByteArray>{ld(query), ld(id)}
                            << (QByteArray(name) + "\r\n\r\n000\r\n" + heading + "\r\n");
    };
    product("Atlantic Discussion", "/products?wmoid=AXNT20&office=KNHC&limit=1",
            "/products/0f4c8e2a-6b1d-4f73-9a5e-c2d8b6f0a3e7", "AXNT20 KNHC 141005\r\nTWDAT ");
    product("Atlantic Outlook", "/products?wmoid=ABNT20&office=KNHC&limit=1",
            "/products/7a2e6c0f-4d8b-4e15-b3a9-f1c5e9d3b7a0", "ABNT20 KNHC 141139\r\nTWOAT ");
    product("Pacific Discussion", "/products?wmoid=AXPZ20&office=KNHC&limit=1",
            "/products/c3e7a1d5-9f2b-4c68-8e0a-b4d8f2a6c0e9", "AXPZ20 KNHC 140945\r\nTWDEP ");
    product("Pacific Outlook", "/products?wmoid=ABPZ20&office=KNHC&limit=1",
            "/products/e5b9d3f7-1a0c-4e82-a6f4-d0b2e8c4a9f1", "ABPZ20 KNHC 141121\r\nTWOEP ");
    product("High Seas Forecast", "/products?wmoid=FZNT02&office=KNHC&limit=1",
            "/products/1d5f9b3a-7e2c-4a40-b8d6-e2a0c6f4b1d8", "FZNT02 KNHC 140915\r\nHSFAT2");
    product("Local Statements", "/products?type=HLS&limit=1", "/products/9b3d7f1e-5c0a-4d26-92e8-a6c4f0d2b5e3",
            "WTUS82 KMFL 141530\r\nHLSMFL");

    // A forecast takes two requests: the point for the city, then the forecast of the grid that
    // the point names. The row is named "City, State" with addRow, so a city name used in two
    // states still gives two distinct rows.
    const auto forecast = [](const char *state, const char *name, const char *point, const char *grid,
                             const char *shown) {
        QTest::addRow("%s, %s", name, state)
            << city(QLatin1String(state), QLatin1String(name))
            << QList<QByteArray>{geo(point), geo(grid)}
            << (QByteArray("This Afternoon: Partly sunny in ") + shown + ". East wind around 10 mph.\r\n\r\n");
    };
    forecast("New_Jersey", "Atlantic City", "/points/39.3643,-74.4229", "/gridpoints/PHI/78,37/forecast",
             "Atlantic City, NJ, with a high near 84");
    forecast("New_York", "Buffalo", "/points/42.8864,-78.8784", "/gridpoints/BUF/36,47/forecast",
             "Buffalo, NY, with a high near 79");
    forecast("North_Carolina", "Charlotte", "/points/35.2271,-80.8431", "/gridpoints/GSP/118,66/forecast",
             "Charlotte, NC, with a high near 90");
    forecast("Florida", "Daytona Beach", "/points/29.2108,-81.0228", "/gridpoints/MLB/26,117/forecast",
             "Daytona Beach, FL, with a high near 89");
    forecast("Florida", "Fort Myers", "/points/26.6406,-81.8723", "/gridpoints/TBW/108,11/forecast",
             "Fort Myers, FL, with a high near 92");
    forecast("North_Carolina", "Greensboro", "/points/36.0726,-79.792", "/gridpoints/RAH/24,68/forecast",
             "Greensboro, NC, with a high near 88");
    forecast("Minnesota", "International Falls", "/points/48.6011,-93.4105", "/gridpoints/DLH/66,148/forecast",
             "International Falls, MN, with a high near 75");
    forecast("Florida", "Jacksonville", "/points/30.3322,-81.6557", "/gridpoints/JAX/65,65/forecast",
             "Jacksonville, FL, with a high near 91");
    forecast("Florida", "Key West", "/points/24.5551,-81.78", "/gridpoints/KEY/62,20/forecast",
             "Key West, FL, with a high near 90");
    forecast("Florida", "Melbourne", "/points/28.0836,-80.6081", "/gridpoints/MLB/58,49/forecast",
             "Melbourne, FL, with a high near 90");
    // The expected text says "Miami", not the city choice's name, because the pane shows the place
    // named in the service's answer.
    forecast("Florida", "Miami-Fort Lauderdale", "/points/25.7617,-80.1918", "/gridpoints/MFL/110,50/forecast",
             "Miami, FL, with a high near 91");
    forecast("New_York", "New York City", "/points/40.7128,-74.006", "/gridpoints/OKX/33,35/forecast",
             "New York, NY, with a high near 85");
    forecast("New_Jersey", "Newark", "/points/40.7357,-74.1724", "/gridpoints/OKX/27,36/forecast",
             "Newark, NJ, with a high near 87");
    forecast("Florida", "Orlando", "/points/28.5384,-81.3789", "/gridpoints/MLB/26,68/forecast",
             "Orlando, FL, with a high near 93");
    forecast("Florida", "Palm Beach", "/points/26.7056,-80.0364", "/gridpoints/MFL/117,98/forecast",
             "Palm Beach, FL, with a high near 90");
    forecast("Florida", "Pensacola", "/points/30.4213,-87.2169", "/gridpoints/MOB/87,42/forecast",
             "Pensacola, FL, with a high near 91");
    forecast("North_Carolina", "Raleigh-Durham", "/points/35.7796,-78.6382", "/gridpoints/RAH/73,57/forecast",
             "Raleigh, NC, with a high near 91");
    // Rochester appears in two states, with different points and grids; the state text alone tells
    // the rows apart.
    forecast("New_York", "Rochester", "/points/43.1566,-77.6088", "/gridpoints/BUF/81,58/forecast",
             "Rochester, NY, with a high near 80");
    forecast("Minnesota", "Rochester", "/points/44.0121,-92.4802", "/gridpoints/ARX/27,72/forecast",
             "Rochester, MN, with a high near 81");
    forecast("Minnesota", "St Cloud", "/points/45.5579,-94.1632", "/gridpoints/MPX/78,117/forecast",
             "St. Cloud, MN, with a high near 80");
    forecast("New_York", "Syracuse", "/points/43.0481,-76.1474", "/gridpoints/BGM/52,99/forecast",
             "Syracuse, NY, with a high near 81");
    forecast("Florida", "Tallahassee", "/points/30.4383,-84.2807", "/gridpoints/TAE/109,61/forecast",
             "Tallahassee, FL, with a high near 94");
    forecast("Florida", "Tampa Bay", "/points/27.9506,-82.4572", "/gridpoints/TBW/71,98/forecast",
             "Tampa, FL, with a high near 92");
    forecast("Minnesota", "Twin Cities", "/points/44.9778,-93.265", "/gridpoints/MPX/107,71/forecast",
             "Minneapolis, MN, with a high near 82");
    forecast("North_Carolina", "Wilmington", "/points/34.2104,-77.8868", "/gridpoints/ILM/92,66/forecast",
             "Wilmington, NC, with a high near 89");

    // The newest advisory that names the storm, looked for newest first.
    QTest::newRow("Advisory for a storm of the second advisory")
        << advisory(QStringLiteral("Milton"))
        << QList<QByteArray>{ld("/products?type=TCP&limit=25"), ld(kiko), ld(milton15A)}
        << QByteArray("Advisory for Milton\r\n\r\n000\r\nWTNT34 KNHC 141155\r\n");
    // Only the last of the four products names Ernesto, so every product in the listing is
    // fetched, in order, before the pane is filled.
    QTest::newRow("Advisory for a storm of the last advisory")
        << advisory(QStringLiteral("Ernesto"))
        << QList<QByteArray>{ld("/products?type=TCP&limit=25"), ld(kiko), ld(milton15A), ld(milton15), ld(ernesto)}
        << QByteArray("Tropical Storm Ernesto Advisory Number  30\r\n");
    // No product names the storm: all four are fetched, and the pane says so, counting the
    // products read. The expected text stops at "as of " because the time follows.
    QTest::newRow("Advisory for a storm none names")
        << advisory(QStringLiteral("Opal"))
        << QList<QByteArray>{ld("/products?type=TCP&limit=25"), ld(kiko), ld(milton15A), ld(milton15), ld(ernesto)}
        << QByteArray("Advisory for Opal\r\nNone of the 4 latest public advisories names Opal, as of ");
}

void TestWeatherService::everyEntry()
{
    QFETCH(PlainChoices, choices);
    QFETCH(QList<QByteArray>, requests);
    QFETCH(QByteArray, shown);
    // Guards this test on the local service being up.
    SKYVANE_REQUIRE_WEATHER_SERVICE(*service);

    Rig rig(service->address());
    // Log size before the run, so only this request's lines are compared at the end.
    const qsizetype logged = service->accessLog().size();
    QVERIFY(rig.run(choices));
    // On failure, the critical texts are printed as the message.
    QVERIFY2(rig.view.criticals.isEmpty(), qPrintable(rig.view.criticals.join(u'\n')));
    QVERIFY(rig.idle());

    // The request is built again from the same choices and servers, so the expected header line
    // comes from reportRequest itself rather than being written out again here.
    const Request request = reportRequest(choices, rig.servers);
    // The pane starts with the header line as Latin-1 bytes and a CRLF.
    QVERIFY(rig.view.pane.startsWith(request.headerLine.toLatin1() + "\r\n"));
    // On failure, the pane is printed percent-encoded except for spaces, so CR, LF and bytes above
    // 127 are readable.
    QVERIFY2(rig.view.pane.contains(shown), rig.view.pane.toPercentEncoding(" ").constData());
    QCOMPARE(rig.view.status, request.headerLine + nws);
    // The progress panel was blanked once the report was in.
    QCOMPARE(rig.view.progress.last(), std::nullopt);
    // nginx logs a request once it has sent the answer, which may be after
    // the client has it all.
    QTRY_COMPARE_WITH_TIMEOUT(requestsSince(*service, logged), requests, 5000);
}

// The whole pane of a report of several alerts.
void TestWeatherService::alertsReadAsBulletins()
{
    // Guards this test on the local service being up.
    SKYVANE_REQUIRE_WEATHER_SERVICE(*service);
    Rig rig(service->address());
    QVERIFY(rig.run(picked(1, QStringLiteral("Tornado Warnings"))));
    // Each alert is laid out as a bulletin: headline, Area, Issued and Expires lines, a blank
    // line, the description with its paragraph breaks kept, then "$$" and a blank line. The
    // Jackson alert comes before the Lubbock one.
    QCOMPARE(rig.view.pane,
             QByteArray("Tornado Warnings\r\n"
                        "Tornado Warning issued August 14 at 3:02PM CDT until August 14 at 3:45PM CDT by NWS Jackson MS\r\n"
                        "Area: Hinds, MS; Madison, MS\r\n"
                        "Issued: 2026-08-14T15:02:00-05:00\r\n"
                        "Expires: 2026-08-14T15:45:00-05:00\r\n"
                        "\r\n"
                        "At 301 PM CDT, a confirmed tornado was located near Clinton, moving\r\n"
                        "northeast at 25 mph.\r\n"
                        "\r\n"
                        "HAZARD...Damaging tornado.\r\n"
                        "\r\n"
                        "SOURCE...Radar confirmed tornado.\r\n"
                        "\r\n"
                        "IMPACT...Flying debris will be dangerous to those caught without\r\n"
                        "shelter. Mobile homes will be damaged or destroyed.\r\n"
                        "\r\n"
                        "TAKE COVER NOW! Move to a basement or an interior room on the lowest\r\n"
                        "floor of a sturdy building. Avoid windows.\r\n"
                        "\r\n"
                        "$$\r\n"
                        "\r\n"
                        "Tornado Warning issued August 14 at 2:48PM CDT until August 14 at 3:15PM CDT by NWS Lubbock TX\r\n"
                        "Area: Lubbock, TX\r\n"
                        "Issued: 2026-08-14T14:48:00-05:00\r\n"
                        "Expires: 2026-08-14T15:15:00-05:00\r\n"
                        "\r\n"
                        "At 247 PM CDT, a severe thunderstorm capable of producing a tornado\r\n"
                        "was located near Wolfforth, moving east at 15 mph.\r\n"
                        "\r\n"
                        "$$\r\n"
                        "\r\n"));
}

// Told in the status bar and a critical box; nothing is delivered, the
// window is ready, and the next report comes.
void TestWeatherService::failuresAreTold_data()
{
    // A path prefix that makes the service answer with that kind of failure.
    QTest::addColumn<QString>("trouble");
    // The expected status text; "PORT" is replaced by the service's port at run time.
    QTest::addColumn<QString>("status");

    // An HTTP error names the address that gave it.
    QTest::newRow("503") << "busy"
                         << "HTTP Error: 503 Service Unavailable at "
                            "https://127.0.0.1:PORT/busy/alerts/active?event=Tornado Warning";
    // For a problem answer, the problem's title and detail follow the address after ": ". The
    // address shows the query with a plain space where the request itself sent %20.
    QTest::newRow("problem answer") << "problem"
                                    << "HTTP Error: 500 Internal Server Error at "
                                       "https://127.0.0.1:PORT/problem/alerts/active?event=Tornado Warning: "
                                       "Unexpected Problem: An unexpected problem has occurred.";
    // A body that is not JSON is named by its path alone, with the parser's message and byte
    // offset in brackets.
    QTest::newRow("malformed JSON")
        << "malformed"
        << "Weather Service Error: /malformed/alerts/active answered no JSON (unterminated array at byte 900)";
}

void TestWeatherService::failuresAreTold()
{
    QFETCH(QString, trouble);
    QFETCH(QString, status);
    SKYVANE_REQUIRE_WEATHER_SERVICE(*service);
    // The port is known only when the test runs, so it is put into the expected text here.
    status.replace(QLatin1String("PORT"), QString::number(service->port()));

    // The first request goes to the failing path prefix of the same service.
    Rig rig(service->address(trouble));
    QVERIFY(rig.run(picked(1, QStringLiteral("Tornado Warnings"))));
    QCOMPARE(rig.view.status, status);
    // Exactly one critical box, with the same text as the status bar.
    QCOMPARE(rig.view.criticals, QStringList{status});
    // Nothing of the failed answer reaches the pane; only the header line is left.
    QCOMPARE(rig.view.pane, QByteArray("Tornado Warnings\r\n"));
    QVERIFY(rig.idle());

    // The same Rig is pointed at the working address, so this checks that a failed request leaves
    // the transfer ready for the next one.
    rig.servers.weather = service->address();
    QVERIFY(rig.run(picked(1, QStringLiteral("Marine Warnings"))));
    QVERIFY2(rig.view.criticals.isEmpty(), qPrintable(rig.view.criticals.join(u'\n')));
    QCOMPARE(rig.view.pane,
             QByteArray("Marine Warnings\r\nNo active Special Marine Warning as of 2026-08-14T21:03:27+00:00.\r\n"));
}

// An answer that comes 32 bytes a second: Cancel ends the request at once,
// and nothing of it comes later.
void TestWeatherService::slowAnswerCancelled()
{
    // Guards this test on the local service being up.
    SKYVANE_REQUIRE_WEATHER_SERVICE(*service);
    Rig rig(service->address(QStringLiteral("slow")));
    // The request is started by hand rather than with run(), because run() would wait for it to
    // end.
    rig.choices = picked(1, QStringLiteral("Tornado Warnings"));
    rig.transfer->toggle();
    // The first bytes of the answer have come.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.view.progress.isEmpty() && rig.view.progress.last().value_or(0) > 0, 30000);
    QVERIFY(rig.transfer->busy());
    // A second toggle() on a busy transfer cancels the request.
    rig.transfer->toggle();
    // Checked with no event processing in between, so the cancel has already taken full effect
    // when toggle() returns.
    QVERIFY(rig.idle());
    QCOMPARE(rig.view.status, QStringLiteral("Report Reguest Cancelled"));
    QCOMPARE(rig.view.pane, QByteArray("Tornado Warnings\r\n"));
    // The cancelled request ends exactly once.
    QCOMPARE(rig.ended->size(), 1);

    rig.servers.weather = service->address();
    QVERIFY(rig.run(picked(1, QStringLiteral("Marine Warnings"))));
    QCOMPARE(rig.view.pane,
             QByteArray("Marine Warnings\r\nNo active Special Marine Warning as of 2026-08-14T21:03:27+00:00.\r\n"));
    // The second request adds one more end signal; nothing late came from the cancelled one.
    QCOMPARE(rig.ended->size(), 2);
}

// 600 MB against the reply limit of 512 MiB: stopped there, as a reply of
// any server is.
void TestWeatherService::answerBeyondTheLimitIsStopped()
{
    // Guards this test on the local service being up.
    SKYVANE_REQUIRE_WEATHER_SERVICE(*service);
    Rig rig(service->address(QStringLiteral("huge")));
    // setReplyLimit is not called here, so the 512 MiB in the status is the transfer's own limit.
    QVERIFY(rig.run(picked(1, QStringLiteral("All Recent"))));
    QCOMPARE(rig.view.status, QStringLiteral("Report too large: stopped after 512 MiB"));
    // Stopping at the limit is shown in the status bar only, with no critical box.
    QVERIFY(rig.view.criticals.isEmpty());
    QCOMPARE(rig.view.pane, QByteArray("All Recent\r\n"));
    QVERIFY(rig.idle());
}

// The window as a user starts it with no server named: the built-in tabs
// come from the service, the status text names it, and Track-Data asks for
// a track server.
void TestWeatherService::windowShowsTheServicesReport()
{
    SKYVANE_REQUIRE_WEATHER_SERVICE(*service);
    // The window keeps its settings under the case's temporary folder.
    test::WindowHarness harness(settingsRoot->path());
    harness.setWeatherService(service->address());
    ModuleWebFetch web(QStringLiteral(SKYVANE_WEB_MODULE));
    // Set before start(), so the window that start() builds fetches through this module.
    harness.platform.web = &web;
    MainWindow &window = harness.start();
    // Watches the window's own transfer, so the test can wait until the report has ended.
    QSignalSpy ended(&window.transfer(), &ReportTransfer::requestEnded);

    // Tab index 2 matches tab 2 in the test's choices; the combo box names number the tabs from 1,
    // so tab 2's report box is "Report(3)".
    window.findChild<QTabWidget *>(QStringLiteral("WeatherTabs"))->setCurrentIndex(2);
    window.findChild<QComboBox *>(QStringLiteral("Report(3)"))->setEditText(QStringLiteral("Atlantic Outlook"));
    window.findChild<QPushButton *>(QStringLiteral("GetReport"))->click();
    // Waits up to 60 seconds for the report to end.
    QVERIFY(ended.wait(60000));
    QCOMPARE(window.statusText(), QStringLiteral("Atlantic Outlook from the National Weather Service"));
    // Same layout as the product rows in everyEntry: report name, blank line, then the product
    // text.
    QVERIFY(window.paneText().startsWith("Atlantic Outlook\r\n\r\n000\r\nABNT20 KNHC 141139\r\n"));

    // Tab index 3, whose report box is "Report(4)", like the advisory choices in everyEntry.
    window.findChild<QTabWidget *>(QStringLiteral("WeatherTabs"))->setCurrentIndex(3);
    window.findChild<QComboBox *>(QStringLiteral("Report(4)"))->setEditText(QStringLiteral("Track-Data"));
    window.findChild<QComboBox *>(QStringLiteral("HurricaneName"))->setEditText(QStringLiteral("Opal"));
    window.findChild<QPushButton *>(QStringLiteral("GetReport"))->click();
    // Checked right after the click with no waiting: with no track server set, the request is
    // refused before anything is fetched.
    QCOMPARE(window.statusText(), QStringLiteral("Track-Data needs a track server: set one in Options > Servers"));
    // The prompter's last message has the same text as the status bar.
    QCOMPARE(harness.prompter.shown.last().text,
             QStringLiteral("Track-Data needs a track server: set one in Options > Servers"));
    // The window is closed before the test ends.
    harness.close();
}

QTEST_MAIN(TestWeatherService)

#include "tst_weatherservice.moc"
