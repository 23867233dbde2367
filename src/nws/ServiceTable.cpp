/*
 * Turns the report chosen in the Choices into a ServiceAsk: the first URL to fetch on the service,
 * with the kind and subject the fetch reads its answers with, or an ask that carries only a
 * problem text. serviceAsk checks the service address first, then picks a builder by the current
 * tab. Each builder matches the requested text exactly against a fixed table: alert rows, product
 * rows, the city points or the tracking catalogue. A text with no match gives a problem in place
 * of a URL.
 */
#include "ServiceTable.h"

#include "CityPoints.h"
#include "ServiceAddress.h"
#include "reports/Catalogue.h"
#include "reports/OneLine.h"

#include <QList>
#include <QStringList>
#include <utility>

namespace skyvane {

namespace {

// Numbered from 0 to match currentTab(); any other value falls to the default branch of
// serviceAsk.
enum Tab { weatherTab = 0, severeTab, hurricaneTab, trackingTab, customTab };

// The name is compared case-sensitively with the requested text. The events are joined with commas
// into the event query and spoken as the subject: "Flood Warnings" gives event=Flood Warning,Flash
// Flood Warning and the subject "Flood Warning or Flash Flood Warning".
struct SevereRow {
    const char *name;
    QStringList events; // empty: every active alert
};

const QList<SevereRow> &severeRows()
{
    // Built on the first call only. "All Recent" has no events, so it asks for every active alert
    // and its subject is an empty string.
    static const QList<SevereRow> rows{
        {"Tropical Advisories",
         {QStringLiteral("Hurricane Warning"), QStringLiteral("Hurricane Watch"),
          QStringLiteral("Tropical Storm Warning"), QStringLiteral("Tropical Storm Watch")}},
        {"Thunderstorm Warnings", {QStringLiteral("Severe Thunderstorm Warning")}},
        {"Tornado Warnings", {QStringLiteral("Tornado Warning")}},
        {"Flood Warnings", {QStringLiteral("Flood Warning"), QStringLiteral("Flash Flood Warning")}},
        {"Marine Warnings", {QStringLiteral("Special Marine Warning")}},
        {"Special Statements", {QStringLiteral("Special Weather Statement")}},
        {"All Recent", {}},
    };
    return rows;
}

// A row sets either wmoHeading or productType; productAsk chooses the query by whether wmoHeading
// is set.
struct ProductRow {
    const char *name;
    const char *wmoHeading; // nullptr: by product type
    const char *productType;
};

// The National Hurricane Center's WMO headings: AXNT20 KNHC (TWDAT),
// ABNT20 KNHC (TWOAT), AXPZ20 KNHC (TWDEP), ABPZ20 KNHC (TWOEP) and the
// Atlantic high seas forecast FZNT02 KNHC (HSFAT2). Local statements (HLS)
// come from the forecast offices near the storm, not from the center.
const ProductRow productRows[] = {
    {"Atlantic Discussion", "AXNT20", nullptr},
    {"Atlantic Outlook", "ABNT20", nullptr},
    {"Pacific Discussion", "AXPZ20", nullptr},
    {"Pacific Outlook", "ABPZ20", nullptr},
    {"High Seas Forecast", "FZNT02", nullptr},
    {"Local Statements", nullptr, "HLS"},
};

// Sent as the office with every WMO-heading query; rows chosen by product type send no office.
const char hurricaneCenter[] = "KNHC";

// Only the problem is set; every other member keeps ServiceAsk's defaults.
ServiceAsk nothing(const QString &problem)
{
    ServiceAsk ask;
    ask.problem = problem;
    return ask;
}

ServiceAsk noSuchReport(const QString &text)
{
    return nothing(QStringLiteral("Report Error: no report \"%1\": pick one from the list").arg(text));
}

// "A", "A or B", "A, B or C".
QString spokenList(const QStringList &items)
{
    // Zero items give an empty string through value(0), and one item gives itself. For three
    // items, first(2) joined with ", " plus " or " and the last gives "A, B or C".
    if (items.size() < 2)
        return items.value(0);
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + items.last();
}

ServiceAsk severeAsk(const QString &name, const QUrl &service)
{
    for (const SevereRow &row : severeRows()) {
        if (name != QLatin1String(row.name))
            continue;
        ServiceAsk ask;
        ask.kind = ServiceAsk::Kind::Alerts;
        ask.service = service;
        ask.url = row.events.isEmpty()
            ? serviceAddress(service, QStringLiteral("alerts/active"))
            : serviceAddress(service, QStringLiteral("alerts/active"),
                      {{QStringLiteral("event"), row.events.join(QLatin1Char(','))}});
        ask.subject = spokenList(row.events);
        return ask;
    }
    return noSuchReport(name);
}

ServiceAsk productAsk(const QString &name, const QUrl &service)
{
    for (const ProductRow &row : productRows) {
        if (name != QLatin1String(row.name))
            continue;
        ServiceAsk ask;
        ask.kind = ServiceAsk::Kind::LatestProduct;
        ask.service = service;
        // Only the newest product is wanted.
        const QString limit = QStringLiteral("1");
        if (row.wmoHeading) {
            ask.url = serviceAddress(service, QStringLiteral("products"),
                              {{QStringLiteral("wmoid"), QLatin1String(row.wmoHeading)},
                               {QStringLiteral("office"), QLatin1String(hurricaneCenter)},
                               {QStringLiteral("limit"), limit}});
            // For example "AXNT20 from KNHC".
            ask.subject = QStringLiteral("%1 from %2").arg(QLatin1String(row.wmoHeading), QLatin1String(hurricaneCenter));
        } else {
            ask.url = serviceAddress(service, QStringLiteral("products"),
                              {{QStringLiteral("type"), QLatin1String(row.productType)},
                               {QStringLiteral("limit"), limit}});
            ask.subject = QLatin1String(row.productType);
        }
        return ask;
    }
    return noSuchReport(name);
}

ServiceAsk forecastAsk(const QString &state, const QString &city, const QUrl &service)
{
    // The coordinates are strings and go into the path as they are. No subject is set; the answer
    // to the points query names the forecast to fetch next.
    const std::optional<CityPoint> point = cityPoint(state, city);
    if (!point)
        return nothing(QStringLiteral("Report Error: no forecast place for the city \"%1\": pick one from the list")
                           .arg(city));
    ServiceAsk ask;
    ask.kind = ServiceAsk::Kind::Forecast;
    ask.service = service;
    ask.url = serviceAddress(service, QStringLiteral("points/%1,%2").arg(QLatin1String(point->latitude),
                                                                  QLatin1String(point->longitude)));
    return ask;
}

ServiceAsk advisoryAsk(const QString &kind, const QString &name, const QUrl &service)
{
    // Only the advisory tracking kind is served; the storm name becomes the subject, and up to
    // advisoriesLookedThrough public advisories are listed.
    if (catalogue::trackingKind(kind) != catalogue::TrackingKind::Advisory)
        return noSuchReport(kind);
    ServiceAsk ask;
    ask.kind = ServiceAsk::Kind::Advisory;
    ask.service = service;
    ask.url = serviceAddress(service, QStringLiteral("products"),
                      {{QStringLiteral("type"), QStringLiteral("TCP")},
                       {QStringLiteral("limit"), QString::number(advisoriesLookedThrough)}});
    ask.subject = name;
    return ask;
}

bool isWebAddress(const QUrl &url)
{
    // Rejects relative addresses, addresses with no host and schemes other than http and https;
    // "api.weather.gov" with no scheme parses with an empty host and fails here.
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

ServiceAsk serviceAsk(const Choices &choices, const QUrl &service)
{
    if (!isWebAddress(service))
        return nothing(QStringLiteral("Weather Service Error: the address \"%1\" in [Servers] Weather is no "
                                      "http:// or https:// address")
                           .arg(service.toString()));
    const int tab = choices.currentTab();
    // Read from tab + 1 before the dispatch; the weather and custom branches do not use it.
    const QString report = requestLine(choices.reportText(tab + 1));
    switch (tab) {
    case weatherTab:
        return forecastAsk(requestLine(choices.state()), requestLine(choices.city()), service);
    case severeTab:
        return severeAsk(report, service);
    case hurricaneTab:
        return productAsk(report, service);
    case trackingTab:
        return advisoryAsk(report, requestLine(choices.hurricaneName()), service);
    case customTab:
        // Given whatever the report text says.
        return nothing(QStringLiteral("Report Error: no custom report is chosen: pick one from the list of the "
                                      "Custom tab"));
    default:
        return noSuchReport(report);
    }
}

} // namespace skyvane
