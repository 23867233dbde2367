/*
 * Table-driven checks of buildRequest, which turns a PlainChoices into a Request. The choices are
 * the tab, each tab's report text, the state, city, storm name and year; the Request is a label, a
 * server endpoint and the bytes to send, or else a refusal naming the box that caused it. Small
 * helpers build the choices for each tab and the expected requests. Test servers are used so each
 * row shows whether the gopher or the track server was picked. Further tests cover the built-in
 * servers and serversFromTexts, which parses host and port text into endpoints.
 */
#include "PlainChoices.h"
#include "RequestCompare.h"
#include "reports/RequestBuilder.h"

#include <QTest>

using namespace skyvane;

namespace {

// Distinct from the built-in hosts and ports, so a row shows which server
// the builder chose.
const Servers testServers{Endpoint{QStringLiteral("gopher.test"), 7070},
                          Endpoint{QStringLiteral("track.test"), 8080}};
// References into testServers, so the expected requests name the very endpoints buildRequest is
// given.
const Endpoint &gopher = testServers.gopher;
const Endpoint &track = testServers.track;

// Only the tab is set; every other field keeps PlainChoices' defaults.
PlainChoices onTab(int tab)
{
    PlainChoices choices;
    choices.tab = tab;
    return choices;
}

// Tab 0 is the weather tab: its report text goes in reports[0], next to the state and city boxes.
PlainChoices weather(const QString &report, const QString &state, const QString &city)
{
    PlainChoices choices = onTab(0);
    choices.reports[0] = report;
    choices.stateText = state;
    choices.cityText = city;
    return choices;
}

// Puts the report in the slot of the chosen tab, since the builder reads the report of the current
// tab.
PlainChoices picked(int tab, const QString &report)
{
    PlainChoices choices = onTab(tab);
    choices.reports[tab] = report;
    return choices;
}

// Tab 3 is hurricane tracking, and kind is the report chosen there. The year defaults to "95",
// which the rows turn into 1995 in the path.
PlainChoices tracking(const QString &kind, const QString &name, const QString &year = QStringLiteral("95"))
{
    PlainChoices choices = picked(3, kind);
    choices.name = name;
    choices.year = year;
    return choices;
}

// The expected Track-Data request: sent to the track server, with trackText set.
Request trackData(const QString &label, const QByteArray &text)
{
    Request request = labelled(label, track, text);
    request.trackText = true;
    return request;
}

// The expected request for "Track-Data for STORM": the same track-server request, which also saves
// to fileName. It keeps the storm name and the year text "95", the year every caller leaves as the
// default.
Request stormData(const QString &name, const QString &fileName, const QByteArray &text)
{
    Request request = labelled(QStringLiteral("Track-Data for STORM for ") + name, track, text);
    request.stormFile = true;
    request.fileName = fileName;
    request.stormName = name;
    request.stormYearText = QStringLiteral("95");
    return request;
}

// The expected refusal: nothing is sent, and the reason appears as both refusal and status text.
// The header keeps the chosen kind, and refusedBox names the box to blame, HurricaneName unless
// another is given.
Request refused(const QString &header, const QString &reason, ChoiceBox box = ChoiceBox::HurricaneName)
{
    Request request;
    request.refused = true;
    request.refusal = reason;
    request.refusedBox = box;
    request.headerLine = header;
    request.statusText = reason;
    return request;
}

} // namespace

class TestRequestBuilder : public QObject {
    Q_OBJECT

private slots:
    void getData_data();
    void getData();
    void builtInServers();
    void serverOverrides_data();
    void serverOverrides();
};

void TestRequestBuilder::getData_data()
{
    QTest::addColumn<PlainChoices>("choices");
    QTest::addColumn<Request>("expected");

    const QByteArray forecasts = "0/Weather_Text/U.S._City_Forecasts/";

    // Weather reports: the report text only labels; a trailing blank names the city.
    QTest::newRow("listed report names the city after two blanks")
        << weather(QStringLiteral("forecasts/FPUS04 "), QStringLiteral("Florida"), QStringLiteral("Key West"))
        << labelled(QStringLiteral("forecasts/FPUS04  for Florida (Key West)"), gopher,
                    forecasts + "Florida/Key West");
    // In the row above, the report's own trailing blank plus the blank before "for" make two
    // blanks, and the city follows in brackets. Here the report has no trailing blank, so the
    // label ends "Florida " with no city, though the selector still holds the city.
    QTest::newRow("report without trailing blank keeps one blank, no city")
        << weather(QStringLiteral("Metro Area Zone Fcst"), QStringLiteral("Florida"), QStringLiteral("Key West"))
        << labelled(QStringLiteral("Metro Area Zone Fcst for Florida "), gopher, forecasts + "Florida/Key West");
    // An empty report still gets " for Florida ", so the label starts with the blank before "for".
    QTest::newRow("empty report text")
        << weather(QString(), QStringLiteral("Florida"), QStringLiteral("Miami-Fort Lauderdale"))
        << labelled(QStringLiteral(" for Florida "), gopher, forecasts + "Florida/Miami-Fort Lauderdale");
    // State and city go into the path as typed; no underscore is turned into a blank, nor a blank
    // into an underscore.
    QTest::newRow("underscore and blank go out unchanged")
        << weather(QStringLiteral("State Extended Forecast "), QStringLiteral("New_Hampshire"),
                   QStringLiteral("Palm Beach"))
        << labelled(QStringLiteral("State Extended Forecast  for New_Hampshire (Palm Beach)"), gopher,
                    forecasts + "New_Hampshire/Palm Beach");

    // Severe and hurricane reports: exact table lookup, no match asks for the menu.
    QTest::newRow("severe report")
        << picked(1, QStringLiteral("Tornado Warnings"))
        << labelled(QStringLiteral("Tornado Warnings"), gopher, "0/Severe/Tornado_Warnings");
    // "All Recent" is the last row of the severe table, so the lookup is shown to reach its end.
    QTest::newRow("severe last row")
        << picked(1, QStringLiteral("All Recent"))
        << labelled(QStringLiteral("All Recent"), gopher, "0/Severe/All_Recent");
    // "Report" is the placeholder, and it matches no row, so the selector is empty.
    QTest::newRow("severe placeholder matches nothing")
        << picked(1, QStringLiteral("Report")) << labelled(QStringLiteral("Report"), gopher, QByteArray());
    // Matching is exact: letter case counts, and so does the trailing blank in the next row.
    QTest::newRow("severe other capitals match nothing")
        << picked(1, QStringLiteral("tornado warnings"))
        << labelled(QStringLiteral("tornado warnings"), gopher, QByteArray());
    QTest::newRow("severe trailing blank matches nothing")
        << picked(1, QStringLiteral("Tornado Warnings "))
        << labelled(QStringLiteral("Tornado Warnings "), gopher, QByteArray());
    // The Atlantic discussion lives under 0/track with a hyphen, not in the advisories folder the
    // other hurricane reports use.
    QTest::newRow("hurricane discussion lies under track")
        << picked(2, QStringLiteral("Atlantic Discussion"))
        << labelled(QStringLiteral("Atlantic Discussion"), gopher, "0/track/Atlantic-Discussion");
    QTest::newRow("hurricane report")
        << picked(2, QStringLiteral("High Seas Forecast"))
        << labelled(QStringLiteral("High Seas Forecast"), gopher,
                    "0/Hurricane Advisories and Images/High_Seas_Forecast");
    // Each tab has its own table, so a severe report name finds nothing on tab 2.
    QTest::newRow("severe name on the hurricane tab matches nothing")
        << picked(2, QStringLiteral("Tornado Warnings"))
        << labelled(QStringLiteral("Tornado Warnings"), gopher, QByteArray());

    // Hurricane tracking.
    QTest::newRow("track data in capitals from the track server")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Opal"))
        << trackData(QStringLiteral("Track-Data for Opal"), "GET /maps/hurricane/1995/OPAL/track.dat");
    // The year in the path: four digits as they are, one or two after "19",
    // a season stored as the year minus 1900 (100 to 199) as its year, any
    // other text after "19" unchecked.
    QTest::newRow("four-digit year as it is")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Opal"), QStringLiteral("2005"))
        << trackData(QStringLiteral("Track-Data for Opal"), "GET /maps/hurricane/2005/OPAL/track.dat");
    // "5" gives "195": one digit only gets "19" in front and is not padded.
    QTest::newRow("one digit after 19")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Opal"), QStringLiteral("5"))
        << trackData(QStringLiteral("Track-Data for Opal"), "GET /maps/hurricane/195/OPAL/track.dat");
    // 126 + 1900 = 2026.
    QTest::newRow("stored season 126 is 2026")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Opal"), QStringLiteral("126"))
        << trackData(QStringLiteral("Track-Data for Opal"), "GET /maps/hurricane/2026/OPAL/track.dat");
    // 100 is the lowest stored season, giving 2000.
    QTest::newRow("stored season 100 is 2000")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Opal"), QStringLiteral("100"))
        << trackData(QStringLiteral("Track-Data for Opal"), "GET /maps/hurricane/2000/OPAL/track.dat");
    // 200 lies past 199, so it is treated as other text: "19" + "200" = "19200".
    QTest::newRow("three digits beyond 199 unchecked")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Opal"), QStringLiteral("200"))
        << trackData(QStringLiteral("Track-Data for Opal"), "GET /maps/hurricane/19200/OPAL/track.dat");
    // Five digits likewise just get "19" in front.
    QTest::newRow("five digits unchecked")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Opal"), QStringLiteral("20260"))
        << trackData(QStringLiteral("Track-Data for Opal"), "GET /maps/hurricane/1920260/OPAL/track.dat");
    // The leading blank makes the text no plain number, so "19" goes before " 2026" and the blank
    // is kept in the path.
    QTest::newRow("year with a blank unchecked")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Opal"), QStringLiteral(" 2026"))
        << trackData(QStringLiteral("Track-Data for Opal"), "GET /maps/hurricane/19 2026/OPAL/track.dat");
    // The name is uppercased within Latin-1 and each character goes out as one byte. é becomes
    // 0xC9, while ÿ, whose capital lies outside Latin-1, stays 0xFF.
    QTest::newRow("capitals stay 8-bit")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Zo\u00ff\u00e9"))
        << trackData(QStringLiteral("Track-Data for Zo\u00ff\u00e9"),
                     "GET /maps/hurricane/1995/ZO\xff\xc9/track.dat");
    // Only the exact placeholder "Hurricane Name" is refused. With a lowercase "name" it is an
    // ordinary storm name and is sent uppercased.
    QTest::newRow("placeholder in other capitals is a name")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Hurricane name"))
        << trackData(QStringLiteral("Track-Data for Hurricane name"),
                     "GET /maps/hurricane/1995/HURRICANE NAME/track.dat");
    // The file name is the name as typed, cut to 8 characters, plus ".dat": "Christabel" gives
    // "Christab.dat". The path still carries the full name in capitals.
    QTest::newRow("storm file from the first 8 characters")
        << tracking(QStringLiteral("Track-Data for STORM"), QStringLiteral("Christabel"))
        << stormData(QStringLiteral("Christabel"), QStringLiteral("Christab.dat"),
                     "GET /maps/hurricane/1995/CHRISTABEL/track.dat");
    QTest::newRow("storm file from a short name")
        << tracking(QStringLiteral("Track-Data for STORM"), QStringLiteral("Opal"))
        << stormData(QStringLiteral("Opal"), QStringLiteral("Opal.dat"), "GET /maps/hurricane/1995/OPAL/track.dat");
    // The cut to 8 characters drops the slash from the file name, so the name passes, while the
    // path keeps "HURRICAN/E".
    QTest::newRow("storm file: slash beyond the 8 characters is harmless")
        << tracking(QStringLiteral("Track-Data for STORM"), QStringLiteral("Hurrican/e"))
        << stormData(QStringLiteral("Hurrican/e"), QStringLiteral("Hurrican.dat"),
                     "GET /maps/hurricane/1995/HURRICAN/E/track.dat");
    // An advisory goes to the gopher server with the name's case kept, followed by "_advisory".
    QTest::newRow("advisory keeps the name as typed")
        << tracking(QStringLiteral("Advisory"), QStringLiteral("Opal"))
        << labelled(QStringLiteral("Advisory for Opal"), gopher, "0/Hurricane Advisories and Images/Opal_advisory");
    // Path-like names are refused only where a file is made; Track-Data puts "../X" in the path as
    // it is.
    QTest::newRow("track data makes no file, so a path-like name is sent")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("../x"))
        << trackData(QStringLiteral("Track-Data for ../x"), "GET /maps/hurricane/1995/../X/track.dat");
    // "Track data" is not "Track-Data", so it is no known kind. There is no placeholder check, and
    // the empty selector goes to the gopher server.
    QTest::newRow("unknown kind: no name check, menu from the gopher server")
        << tracking(QStringLiteral("Track data"), QStringLiteral("Hurricane Name"))
        << labelled(QStringLiteral("Track data"), gopher, QByteArray());

    // Refusals: nothing to send, no flag, no file; the pane keeps the kind.
    const QString mustEnter = QStringLiteral("Must Enter Hurricane Name!");
    // Each of the three kinds refuses the placeholder with the same message, blaming the
    // HurricaneName box by default.
    for (const QString &kind : {QStringLiteral("Advisory"), QStringLiteral("Track-Data"),
                                QStringLiteral("Track-Data for STORM")}) {
        QTest::addRow("placeholder refused: %s", qPrintable(kind))
            << tracking(kind, QStringLiteral("Hurricane Name")) << refused(kind, mustEnter);
    }
    const QString notAFile = QStringLiteral("Hurricane Name cannot be used as a file name!");
    // Cut to 8 characters, each of these names still holds a slash or backslash, or is a dot name.
    // No file name can be made from it, so the request is refused.
    for (const QString &name : {QStringLiteral("../../etc"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                QStringLiteral("."), QStringLiteral(".."), QStringLiteral("/")}) {
        QTest::addRow("storm file name refused: %s", qPrintable(name))
            << tracking(QStringLiteral("Track-Data for STORM"), name)
            << refused(QStringLiteral("Track-Data for STORM"), notAFile);
    }
    // A control character would cut or bend the file name the system sees.
    for (const QString &name : {QStringLiteral("notes\0xy"), QStringLiteral("ab\ncd"), QStringLiteral("\x7f"),
                                QStringLiteral("Ope\tl")}) {
        // Row names are percent-encoded from UTF-8, so no control character reaches the test
        // output raw.
        QTest::addRow("storm file name with a control character refused: %s", qPrintable(name.toUtf8().toPercentEncoding()))
            << tracking(QStringLiteral("Track-Data for STORM"), name)
            << refused(QStringLiteral("Track-Data for STORM"), notAFile);
    }
    // Here the CR falls past the 8-character cut, so the file name is acceptable. The name is also
    // cut at its first CR, so stormName, the path and the label all stop at "Hurrican".
    QTest::newRow("storm file: control character beyond the 8 characters is cut")
        << tracking(QStringLiteral("Track-Data for STORM"), QStringLiteral("Hurrican\r\nHost: x"))
        << stormData(QStringLiteral("Hurrican"), QStringLiteral("Hurrican.dat"),
                     "GET /maps/hurricane/1995/HURRICAN/track.dat");
    // A name beyond Latin-1 is refused for all three kinds before anything is sent.
    const QString notLatin1 = QStringLiteral("Hurricane Name can hold only Latin-1 characters!");
    for (const QString &kind : {QStringLiteral("Advisory"), QStringLiteral("Track-Data"),
                                QStringLiteral("Track-Data for STORM")}) {
        QTest::addRow("name beyond Latin-1 refused: %s", qPrintable(kind))
            << tracking(kind, QStringLiteral("\u03a9mega")) << refused(kind, notLatin1);
    }
    // The year's characters lie outside Latin-1, so the refusal blames the StormYear box rather
    // than the name.
    QTest::newRow("storm year beyond Latin-1 refused")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Opal"), QStringLiteral("\uff19\uff16"))
        << refused(QStringLiteral("Track-Data"), QStringLiteral("Storm Year can hold only Latin-1 characters!"),
                   ChoiceBox::StormYear);
    // An advisory does not use the year, so the same year text that Track-Data refuses passes
    // here.
    QTest::newRow("an advisory sends no storm year")
        << tracking(QStringLiteral("Advisory"), QStringLiteral("Opal"), QStringLiteral("\uff19\uff16"))
        << labelled(QStringLiteral("Advisory for Opal"), gopher, "0/Hurricane Advisories and Images/Opal_advisory");
    // State and city are checked separately, and each refusal names its own box.
    QTest::newRow("state beyond Latin-1 refused")
        << weather(QStringLiteral("forecasts/FPUS04 "), QStringLiteral("\u6771\u4eac"), QStringLiteral("Key West"))
        << refused(QStringLiteral("forecasts/FPUS04 "), QStringLiteral("State can hold only Latin-1 characters!"),
                   ChoiceBox::State);
    QTest::newRow("city beyond Latin-1 refused")
        << weather(QStringLiteral("forecasts/FPUS04 "), QStringLiteral("Florida"), QStringLiteral("\u6771\u4eac"))
        << refused(QStringLiteral("forecasts/FPUS04 "), QStringLiteral("City can hold only Latin-1 characters!"),
                   ChoiceBox::City);
    // ç goes out as the single byte 0xE7. The literal is split after the escape so that the
    // following "a" is not read as part of the hex escape.
    QTest::newRow("Latin-1 city sent as its bytes")
        << weather(QStringLiteral("forecasts/FPUS04 "), QStringLiteral("Florida"), QStringLiteral("Cura\u00e7ao"))
        << labelled(QStringLiteral("forecasts/FPUS04  for Florida (Cura\u00e7ao)"), gopher,
                    "0/Weather_Text/U.S._City_Forecasts/Florida/Cura\xe7" "ao");
    QTest::newRow("Latin-1 name sent as its bytes")
        << tracking(QStringLiteral("Advisory"), QStringLiteral("Ren\u00e9"))
        << labelled(QStringLiteral("Advisory for Ren\u00e9"), gopher, "0/Hurricane Advisories and Images/Ren\xe9_advisory");

    // A request is one line: box texts are cut at their first CR, LF or NUL.
    QTest::newRow("city cut at its line break")
        << weather(QStringLiteral("forecasts/FPUS04 "), QStringLiteral("Florida"), QStringLiteral("Key\r\nWest"))
        << labelled(QStringLiteral("forecasts/FPUS04  for Florida (Key)"), gopher,
                    "0/Weather_Text/U.S._City_Forecasts/Florida/Key");
    // A NUL in the state cuts it the same way, leaving "Flo".
    QTest::newRow("state cut at a NUL")
        << weather(QStringLiteral("forecasts/FPUS04 "), QStringLiteral("Flo\0rida"), QStringLiteral("Miami"))
        << labelled(QStringLiteral("forecasts/FPUS04  for Flo (Miami)"), gopher,
                    "0/Weather_Text/U.S._City_Forecasts/Flo/Miami");
    // After the cut, "96" becomes 1996 in the path, and the text after the line break is never
    // sent.
    QTest::newRow("storm year cut at its line break")
        << tracking(QStringLiteral("Track-Data"), QStringLiteral("Opal"), QStringLiteral("96\r\nHost: evil"))
        << trackData(QStringLiteral("Track-Data for Opal"), "GET /maps/hurricane/1996/OPAL/track.dat");
}

void TestRequestBuilder::getData()
{
    QFETCH(PlainChoices, choices);
    QFETCH(Request, expected);
    // Every row is built against testServers, so the endpoint in each expected request shows which
    // server was picked.
    compareRequests(buildRequest(choices, testServers), expected);
}

// A user starts with no server named: the built-in reports come from the
// weather service, and Track-Data asks for a track server.
void TestRequestBuilder::builtInServers()
{
    const Servers builtIn = skyvane::builtInServers();
    // Neither a gopher nor a track host counts as named by the user in the built-in set.
    QVERIFY(!builtIn.gopherNamed() && !builtIn.trackNamed());
    QCOMPARE(builtIn.weather, QUrl(QStringLiteral("https://api.weather.gov")));
    const Request track = buildRequest(tracking(QStringLiteral("Track-Data"), QStringLiteral("Opal")), builtIn);
    QVERIFY(track.refused);
    QCOMPARE(track.refusal, QStringLiteral("Track-Data needs a track server: set one in Options > Servers"));

    // [Servers] Weather names the service's address; blank keeps the built-in one.
    QCOMPARE(serversFromTexts(QString(), QString(), QStringLiteral(" https://127.0.0.1:8443/nws ")).weather,
             QUrl(QStringLiteral("https://127.0.0.1:8443/nws")));
    QCOMPARE(serversFromTexts(QString(), QString(), QStringLiteral("  ")).weather, builtIn.weather);
}

void TestRequestBuilder::serverOverrides_data()
{
    QTest::addColumn<QString>("gopherText");
    QTest::addColumn<QString>("trackText");
    QTest::addColumn<Endpoint>("expectedGopher");
    QTest::addColumn<Endpoint>("expectedTrack");

    const Servers builtIn = skyvane::builtInServers();
    // Empty and whitespace-only texts both keep the built-in endpoints.
    QTest::newRow("empty keeps built-in") << QString() << QString() << builtIn.gopher << builtIn.track;
    QTest::newRow("blank keeps built-in") << QStringLiteral("  ") << QString() << builtIn.gopher << builtIn.track;
    // With no port given, the gopher server takes 70 and the track server 80.
    QTest::newRow("host alone takes the usual port")
        << QStringLiteral("127.0.0.1") << QStringLiteral("localhost")
        << Endpoint{QStringLiteral("127.0.0.1"), 70} << Endpoint{QStringLiteral("localhost"), 80};
    QTest::newRow("host and port")
        << QStringLiteral("127.0.0.1:7070") << QStringLiteral("127.0.0.1:8080")
        << Endpoint{QStringLiteral("127.0.0.1"), 7070} << Endpoint{QStringLiteral("127.0.0.1"), 8080};
    // The brackets are stripped from an IPv6 host, and the port follows the closing bracket.
    QTest::newRow("ipv6 in brackets")
        << QStringLiteral("[::1]:7070") << QString() << Endpoint{QStringLiteral("::1"), 7070} << builtIn.track;
    // A port that is not a number is not rejected: the whole text becomes the host, with the
    // gopher default port 70.
    QTest::newRow("unusable text goes on as the host")
        << QStringLiteral("host:abc") << QString() << Endpoint{QStringLiteral("host:abc"), 70} << builtIn.track;
    QTest::newRow("track server alone") << QString() << QStringLiteral("tracks.example.net")
                                        << builtIn.gopher << Endpoint{QStringLiteral("tracks.example.net"), 80};
}

void TestRequestBuilder::serverOverrides()
{
    QFETCH(QString, gopherText);
    QFETCH(QString, trackText);
    QFETCH(Endpoint, expectedGopher);
    QFETCH(Endpoint, expectedTrack);
    const Servers servers = serversFromTexts(gopherText, trackText);
    QCOMPARE(servers.gopher, expectedGopher);
    QCOMPARE(servers.track, expectedTrack);
}

QTEST_APPLESS_MAIN(TestRequestBuilder)

#include "tst_requestbuilder.moc"
