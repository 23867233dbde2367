/*
 * Checks the report catalogue's lists, its name-to-selector lookups, its tracking-kind parsing and
 * its city-forecast selector against literal expected values. Most checks are data-driven: each
 * _data function adds named rows, and the matching test function fetches the columns and compares
 * with QCOMPARE, so a failure names its row. Lookups that must fail are written as an empty string
 * or -1 in the data and turned into an empty optional before the comparison.
 */
#include "reports/Catalogue.h"

#include <QTest>

using namespace skyvane;
using namespace skyvane::catalogue;

// Every list and table written out here as the boxes show them: a misspelt
// or misplaced entry in the catalogue differs from these rows.
class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    // Each data function pairs with the test function of the same name below it.
    void listsInBoxOrder_data();
    void listsInBoxOrder();
    void selectorsOfTheNamedReports_data();
    void selectorsOfTheNamedReports();
    void trackingKindsAreExact_data();
    void trackingKindsAreExact();
    void cityForecastSelectorKeepsBothTexts();
};

// Comparing whole QStringLists checks order, count and exact spelling, blanks included.
void TestCatalogue::listsInBoxOrder_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QStringList>("expected");
    // State names use underscores for spaces, and Washington_DC sits between Washington and
    // West_Virginia.
    QTest::newRow("State") << states() << QStringList{
        "Alabama", "Alaska", "Arizona", "Arkansas", "California", "Colorado", "Connecticut", "Delaware",
        "Florida", "Georgia", "Hawaii", "Idaho", "Illinois", "Indiana", "Iowa", "Kansas", "Kentucky",
        "Louisiana", "Maine", "Maryland", "Massachusetts", "Michigan", "Minnesota", "Mississippi",
        "Missouri", "Montana", "Nebraska", "Nevada", "New_Hampshire", "New_Jersey", "New_Mexico",
        "New_York", "North_Carolina", "North_Dakota", "Ohio", "Oklahoma", "Oregon", "Pennsylvania",
        "Rhode_Island", "South_Carolina", "South_Dakota", "Tennessee", "Texas", "Utah", "Vermont",
        "Virginia", "Washington", "Washington_DC", "West_Virginia", "Wisconsin", "Wyoming"};
    // Rochester appears twice in a row, so cities() must hold both entries at this place.
    QTest::newRow("City") << cities() << QStringList{
        "Atlantic City", "Buffalo", "Charlotte", "Daytona Beach", "Fort Myers", "Greensboro",
        "International Falls", "Jacksonville", "Key West", "Melbourne", "Miami-Fort Lauderdale",
        "New York City", "Newark", "Orlando", "Palm Beach", "Pensacola", "Raleigh-Durham", "Rochester",
        "Rochester", "St Cloud", "Syracuse", "Tallahassee", "Tampa Bay", "Twin Cities", "Wilmington"};
    // Every report entry ends in a blank, and the comparison needs that blank too.
    QTest::newRow("Report(1)") << weatherReports() << QStringList{
        "State Extended Forecast ", "forecasts/FPUS04 ", "forecasts/FPUS05 ", "forecasts/FPUS62 ",
        "fxus/FXUS07 ", "marine/FZPN03 ", "marine/FZUS06 ", "marine/FZUS08 ", "marine/FZUS64 ",
        "nowcast/FXUS21 ", "pollution/FKUS07 ", "rivercond/RGUM20 ", "rivercond/riverUS11 ",
        "rivercond/SRUE10 ", "rivercond/SRUS21 ", "riverUS11 ", "roundup/ASUS42 ", "sfcobs/SXUS04 ",
        "sfcobs/SXUS08 ", "sfcobs/SXUS70 ", "sfcobs/SXUS90 ", "sfcobs/SXVD01 ", "summaries/ABUS21 ",
        "summaries/ABUS30 "};
    // names() takes the shown names of the severe reports, in box order.
    QTest::newRow("Report(2)") << names(severeReports()) << QStringList{
        "Tropical Advisories", "Thunderstorm Warnings", "Tornado Warnings", "Flood Warnings",
        "Marine Warnings", "Special Statements", "All Recent"};
    QTest::newRow("Report(3)") << names(hurricaneReports()) << QStringList{
        "Atlantic Discussion", "Atlantic Outlook", "Pacific Discussion", "Pacific Outlook",
        "High Seas Forecast", "Local Statements"};
    // These three texts are also the ones trackingKinds_data expects to parse.
    QTest::newRow("Report(4)") << trackingKinds() << QStringList{"Advisory", "Track-Data", "Track-Data for STORM"};
}

void TestCatalogue::listsInBoxOrder()
{
    QFETCH(QStringList, list);
    QFETCH(QStringList, expected);
    QCOMPARE(list, expected);
}

// Each name of the two tables gives its own selector; a name typed with
// other capitals or a blank more, or one of the other table, gives none.
void TestCatalogue::selectorsOfTheNamedReports_data()
{
    // hurricane selects which lookup a row exercises: hurricaneSelector when true, severeSelector
    // when false.
    QTest::addColumn<bool>("hurricane");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("selector"); // empty: no row matches
    // The row tag carries the table and the name, for example "severe: Tornado Warnings".
    const auto severe = [](const char *name, const char *selector) {
        QTest::addRow("severe: %s", name) << false << QString::fromLatin1(name) << QString::fromLatin1(selector);
    };
    const auto hurricane = [](const char *name, const char *selector) {
        QTest::addRow("hurricane: %s", name) << true << QString::fromLatin1(name) << QString::fromLatin1(selector);
    };
    severe("Tropical Advisories", "0/Severe/Tropical_Advisories");
    severe("Thunderstorm Warnings", "0/Severe/Thunderstorm_Warnings");
    severe("Tornado Warnings", "0/Severe/Tornado_Warnings");
    severe("Flood Warnings", "0/Severe/Flood_Warnings");
    severe("Marine Warnings", "0/Severe/Marine_Warnings");
    severe("Special Statements", "0/Severe/Special_Statements");
    severe("All Recent", "0/Severe/All_Recent");
    // A change of capitals, a trailing blank and a hurricane name must all find nothing in the
    // severe table.
    severe("Flood warnings", "");
    severe("Tornado Warnings ", "");
    severe("Atlantic Outlook", "");
    // Atlantic Discussion lives under 0/track, unlike the other hurricane entries.
    hurricane("Atlantic Discussion", "0/track/Atlantic-Discussion");
    hurricane("Atlantic Outlook", "0/Hurricane Advisories and Images/Atlantic-Outlook");
    hurricane("Pacific Discussion", "0/Hurricane Advisories and Images/Pacific-Discussion");
    hurricane("Pacific Outlook", "0/Hurricane Advisories and Images/Pacific-Outlook");
    hurricane("High Seas Forecast", "0/Hurricane Advisories and Images/High_Seas_Forecast");
    hurricane("Local Statements", "0/Hurricane Advisories and Images/Local_Statements");
    // The hurricane table rejects a trailing blank, lower case and a severe name in the same way.
    hurricane("Atlantic Outlook ", "");
    hurricane("pacific outlook", "");
    hurricane("Tornado Warnings", "");
}

void TestCatalogue::selectorsOfTheNamedReports()
{
    QFETCH(bool, hurricane);
    QFETCH(QString, name);
    QFETCH(QString, selector);
    // An empty selector in the data means the lookup must return an empty optional.
    const std::optional<QString> expected = selector.isEmpty() ? std::nullopt : std::optional(selector);
    QCOMPARE(hurricane ? hurricaneSelector(name) : severeSelector(name), expected);
}

void TestCatalogue::trackingKindsAreExact_data()
{
    QTest::addColumn<QString>("text");
    // Kinds are compared as ints so that -1 can stand for no match.
    QTest::addColumn<int>("kind"); // -1: no kind
    QTest::newRow("Advisory") << "Advisory" << int(TrackingKind::Advisory);
    QTest::newRow("Track-Data") << "Track-Data" << int(TrackingKind::TrackData);
    QTest::newRow("Track-Data for STORM") << "Track-Data for STORM" << int(TrackingKind::TrackDataForStorm);
    // Matching is exact: other capitals, a trailing blank and an empty text give no kind.
    QTest::newRow("other capitals") << "track-data" << -1;
    QTest::newRow("a blank more") << "Advisory " << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestCatalogue::trackingKindsAreExact()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    const std::optional<TrackingKind> found = trackingKind(text);
    // An empty optional maps to -1, so a row with -1 passes only when trackingKind finds nothing.
    QCOMPARE(found ? int(*found) : -1, kind);
}

void TestCatalogue::cityForecastSelectorKeepsBothTexts()
{
    // The state keeps its underscore and the city keeps its blank, joined without change under the
    // city forecasts path.
    QCOMPARE(cityForecastSelector(QStringLiteral("New_Hampshire"), QStringLiteral("Palm Beach")),
             QStringLiteral("0/Weather_Text/U.S._City_Forecasts/New_Hampshire/Palm Beach"));
}

// No application object is created, so these checks run without any widgets.
QTEST_APPLESS_MAIN(TestCatalogue)

#include "tst_catalogue.moc"
