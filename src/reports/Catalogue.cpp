/*
 * Holds the choice boxes' fixed lists and the name-to-selector tables for the severe and hurricane
 * reports as function-local statics, built on first call and shared by reference afterwards.
 * Lookups scan a table front to back comparing names exactly, so an unknown name gives nullopt.
 * The tracking kinds map a chosen text to an enum by its position in trackingKinds, and
 * cityForecastSelector joins a state and a city into one request path without checking either.
 */
#include "Catalogue.h"

namespace skyvane::catalogue {

namespace {

// A linear scan over rows in table order; with two equal names only the first row's selector would
// ever be returned.
std::optional<QString> lookUp(const QList<NamedSelector> &table, const QString &name)
{
    for (const NamedSelector &row : table) {
        if (row.name == name)
            return row.selector;
    }
    return std::nullopt;
}

} // namespace

const QStringList &states()
{
    // Fifty-one names, the fifty states and Washington_DC; multi-word names are written with
    // underscores, unlike the cities, which keep their blanks.
    static const QStringList list{
        QStringLiteral("Alabama"), QStringLiteral("Alaska"), QStringLiteral("Arizona"),
        QStringLiteral("Arkansas"), QStringLiteral("California"), QStringLiteral("Colorado"),
        QStringLiteral("Connecticut"), QStringLiteral("Delaware"), QStringLiteral("Florida"),
        QStringLiteral("Georgia"), QStringLiteral("Hawaii"), QStringLiteral("Idaho"),
        QStringLiteral("Illinois"), QStringLiteral("Indiana"), QStringLiteral("Iowa"),
        QStringLiteral("Kansas"), QStringLiteral("Kentucky"), QStringLiteral("Louisiana"),
        QStringLiteral("Maine"), QStringLiteral("Maryland"), QStringLiteral("Massachusetts"),
        QStringLiteral("Michigan"), QStringLiteral("Minnesota"), QStringLiteral("Mississippi"),
        QStringLiteral("Missouri"), QStringLiteral("Montana"), QStringLiteral("Nebraska"),
        QStringLiteral("Nevada"), QStringLiteral("New_Hampshire"), QStringLiteral("New_Jersey"),
        QStringLiteral("New_Mexico"), QStringLiteral("New_York"), QStringLiteral("North_Carolina"),
        QStringLiteral("North_Dakota"), QStringLiteral("Ohio"), QStringLiteral("Oklahoma"),
        QStringLiteral("Oregon"), QStringLiteral("Pennsylvania"), QStringLiteral("Rhode_Island"),
        QStringLiteral("South_Carolina"), QStringLiteral("South_Dakota"), QStringLiteral("Tennessee"),
        QStringLiteral("Texas"), QStringLiteral("Utah"), QStringLiteral("Vermont"),
        QStringLiteral("Virginia"), QStringLiteral("Washington"), QStringLiteral("Washington_DC"),
        QStringLiteral("West_Virginia"), QStringLiteral("Wisconsin"), QStringLiteral("Wyoming"),
    };
    return list;
}

// Nothing in this file looks a city up, so the repeated name does no harm here; a search by text
// such as QStringList::indexOf finds the first of the two.
const QStringList &cities()
{
    // "Rochester" twice on purpose: the box lists both entries, 25 in all.
    static const QStringList list{
        QStringLiteral("Atlantic City"), QStringLiteral("Buffalo"), QStringLiteral("Charlotte"),
        QStringLiteral("Daytona Beach"), QStringLiteral("Fort Myers"), QStringLiteral("Greensboro"),
        QStringLiteral("International Falls"), QStringLiteral("Jacksonville"), QStringLiteral("Key West"),
        QStringLiteral("Melbourne"), QStringLiteral("Miami-Fort Lauderdale"), QStringLiteral("New York City"),
        QStringLiteral("Newark"), QStringLiteral("Orlando"), QStringLiteral("Palm Beach"),
        QStringLiteral("Pensacola"), QStringLiteral("Raleigh-Durham"), QStringLiteral("Rochester"),
        QStringLiteral("Rochester"), QStringLiteral("St Cloud"), QStringLiteral("Syracuse"),
        QStringLiteral("Tallahassee"), QStringLiteral("Tampa Bay"), QStringLiteral("Twin Cities"),
        QStringLiteral("Wilmington"),
    };
    return list;
}

// The trailing blank is part of each text, so anything comparing a chosen entry against these
// strings must keep it rather than trim it.
const QStringList &weatherReports()
{
    // The trailing blank makes the builder name the city in the header line.
    static const QStringList list{
        QStringLiteral("State Extended Forecast "), QStringLiteral("forecasts/FPUS04 "),
        QStringLiteral("forecasts/FPUS05 "), QStringLiteral("forecasts/FPUS62 "),
        QStringLiteral("fxus/FXUS07 "), QStringLiteral("marine/FZPN03 "),
        QStringLiteral("marine/FZUS06 "), QStringLiteral("marine/FZUS08 "),
        QStringLiteral("marine/FZUS64 "), QStringLiteral("nowcast/FXUS21 "),
        QStringLiteral("pollution/FKUS07 "), QStringLiteral("rivercond/RGUM20 "),
        QStringLiteral("rivercond/riverUS11 "), QStringLiteral("rivercond/SRUE10 "),
        QStringLiteral("rivercond/SRUS21 "), QStringLiteral("riverUS11 "),
        QStringLiteral("roundup/ASUS42 "), QStringLiteral("sfcobs/SXUS04 "),
        QStringLiteral("sfcobs/SXUS08 "), QStringLiteral("sfcobs/SXUS70 "),
        QStringLiteral("sfcobs/SXUS90 "), QStringLiteral("sfcobs/SXVD01 "),
        QStringLiteral("summaries/ABUS21 "), QStringLiteral("summaries/ABUS30 "),
    };
    return list;
}

const QList<NamedSelector> &severeReports()
{
    // Each selector is the name with underscores for blanks under "0/Severe/", written out in full
    // rather than derived from the name.
    static const QList<NamedSelector> table{
        {QStringLiteral("Tropical Advisories"), QStringLiteral("0/Severe/Tropical_Advisories")},
        {QStringLiteral("Thunderstorm Warnings"), QStringLiteral("0/Severe/Thunderstorm_Warnings")},
        {QStringLiteral("Tornado Warnings"), QStringLiteral("0/Severe/Tornado_Warnings")},
        {QStringLiteral("Flood Warnings"), QStringLiteral("0/Severe/Flood_Warnings")},
        {QStringLiteral("Marine Warnings"), QStringLiteral("0/Severe/Marine_Warnings")},
        {QStringLiteral("Special Statements"), QStringLiteral("0/Severe/Special_Statements")},
        {QStringLiteral("All Recent"), QStringLiteral("0/Severe/All_Recent")},
    };
    return table;
}

const QList<NamedSelector> &hurricaneReports()
{
    // The server keeps the Atlantic discussion under "0/track/", and mixes
    // hyphens and underscores; the selectors follow it.
    static const QList<NamedSelector> table{
        {QStringLiteral("Atlantic Discussion"), QStringLiteral("0/track/Atlantic-Discussion")},
        {QStringLiteral("Atlantic Outlook"),
         QStringLiteral("0/Hurricane Advisories and Images/Atlantic-Outlook")},
        {QStringLiteral("Pacific Discussion"),
         QStringLiteral("0/Hurricane Advisories and Images/Pacific-Discussion")},
        {QStringLiteral("Pacific Outlook"),
         QStringLiteral("0/Hurricane Advisories and Images/Pacific-Outlook")},
        {QStringLiteral("High Seas Forecast"),
         QStringLiteral("0/Hurricane Advisories and Images/High_Seas_Forecast")},
        {QStringLiteral("Local Statements"),
         QStringLiteral("0/Hurricane Advisories and Images/Local_Statements")},
    };
    return table;
}

const QStringList &trackingKinds()
{
    // Order matters: trackingKind maps the position of a text here to the same position in its
    // kinds array.
    static const QStringList list{
        QStringLiteral("Advisory"),
        QStringLiteral("Track-Data"),
        QStringLiteral("Track-Data for STORM"),
    };
    return list;
}

QStringList names(const QList<NamedSelector> &table)
{
    // Reserving the table's size avoids regrowth; names come out in table order, which is the
    // order the box shows.
    QStringList result;
    result.reserve(table.size());
    for (const NamedSelector &row : table)
        result.append(row.name);
    return result;
}

std::optional<QString> severeSelector(const QString &name)
{
    // Example: "Tornado Warnings" gives "0/Severe/Tornado_Warnings", while "tornado warnings" or
    // "Tornado Warnings " gives nullopt.
    return lookUp(severeReports(), name);
}

std::optional<QString> hurricaneSelector(const QString &name)
{
    // Example: "Atlantic Discussion" gives "0/track/Atlantic-Discussion", the one entry outside
    // the advisories folder.
    return lookUp(hurricaneReports(), name);
}

std::optional<TrackingKind> trackingKind(const QString &text)
{
    // Parallel to trackingKinds(): indexes 0, 1 and 2 are Advisory, TrackData and
    // TrackDataForStorm. Both must keep the same length and order, since the index found below is
    // not checked against this array's size.
    static const TrackingKind kinds[] = {TrackingKind::Advisory, TrackingKind::TrackData,
                                         TrackingKind::TrackDataForStorm};
    // Example: "Track-Data" is at index 1, giving TrackData; "Track-Data for STORM" is at index 2.
    const qsizetype index = trackingKinds().indexOf(text);
    if (index < 0)
        return std::nullopt;
    return kinds[index];
}

QString cityForecastSelector(const QString &state, const QString &city)
{
    // Example: ("New_York", "Buffalo") gives
    // "0/Weather_Text/U.S._City_Forecasts/New_York/Buffalo"; a blank in a city such as "Key West"
    // stays as it is, and nothing is escaped or checked.
    return QStringLiteral("0/Weather_Text/U.S._City_Forecasts/") + state + QLatin1Char('/') + city;
}

} // namespace skyvane::catalogue
