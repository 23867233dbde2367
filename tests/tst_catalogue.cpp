#include "reports/Catalogue.h"

#include <QTest>
#include <algorithm>
#include <functional>

using namespace skyvane;
using namespace skyvane::catalogue;

class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void listsInBoxOrder();
    void weatherReportsEndInOneBlank();
    void severeSelectorsFollowTheirNames();
    void lookupsAreExact();
};

void TestCatalogue::listsInBoxOrder()
{
    QCOMPARE(states().size(), 51);
    QCOMPARE(cities().size(), 25);
    QCOMPARE(weatherReports().size(), 24);
    QCOMPARE(severeReports().size(), 7);
    QCOMPARE(hurricaneReports().size(), 6);

    // Both boxes list alphabetically, so a misplaced or misspelt entry shows.
    QVERIFY(std::adjacent_find(states().begin(), states().end(), std::greater_equal<>()) == states().end());
    QVERIFY(std::is_sorted(cities().begin(), cities().end()));
    QCOMPARE(cities().indexOf(QStringLiteral("Rochester")), 17);
    QCOMPARE(cities().at(18), QStringLiteral("Rochester"));
    QCOMPARE(cities().count(QStringLiteral("Rochester")), 2);

    QCOMPARE(weatherReports().first(), QStringLiteral("State Extended Forecast "));
    QCOMPARE(weatherReports().last(), QStringLiteral("summaries/ABUS30 "));
    QCOMPARE(trackingKinds(), (QStringList{QStringLiteral("Advisory"), QStringLiteral("Track-Data"),
                                           QStringLiteral("Track-Data for STORM")}));
    QCOMPARE(names(severeReports()).first(), QStringLiteral("Tropical Advisories"));
    QCOMPARE(names(hurricaneReports()).last(), QStringLiteral("Local Statements"));
}

void TestCatalogue::weatherReportsEndInOneBlank()
{
    for (const QString &report : weatherReports()) {
        QVERIFY2(report.endsWith(QLatin1Char(' ')) && !report.endsWith(QLatin1String("  ")),
                 qPrintable(report));
    }
}

void TestCatalogue::severeSelectorsFollowTheirNames()
{
    for (const NamedSelector &row : severeReports()) {
        const QString expected =
            QStringLiteral("0/Severe/") + QString(row.name).replace(QLatin1Char(' '), QLatin1Char('_'));
        QCOMPARE(severeSelector(row.name), std::optional<QString>(expected));
    }
    for (const NamedSelector &row : hurricaneReports())
        QCOMPARE(hurricaneSelector(row.name), std::optional<QString>(row.selector));
}

void TestCatalogue::lookupsAreExact()
{
    QCOMPARE(severeSelector(QStringLiteral("Flood warnings")), std::nullopt);
    QCOMPARE(hurricaneSelector(QStringLiteral("Atlantic Outlook ")), std::nullopt);
    QCOMPARE(hurricaneSelector(QStringLiteral("Tornado Warnings")), std::nullopt);
    QCOMPARE(trackingKind(QStringLiteral("Track-Data")), std::optional(TrackingKind::TrackData));
    QCOMPARE(trackingKind(QStringLiteral("Track-Data for STORM")), std::optional(TrackingKind::TrackDataForStorm));
    QCOMPARE(trackingKind(QStringLiteral("Advisory")), std::optional(TrackingKind::Advisory));
    QCOMPARE(trackingKind(QStringLiteral("track-data")), std::nullopt);
    QCOMPARE(trackingKind(QStringLiteral("Advisory ")), std::nullopt);
}

QTEST_APPLESS_MAIN(TestCatalogue)

#include "tst_catalogue.moc"
