/*
 * Looks up a catalogue city's latitude and longitude, as text, in a fixed table. Rows are scanned
 * in order and the first one wins if its city matches exactly and its state is either unset or
 * equal to the given one. So a state's own row must come before that city's catch-all row.
 */
#include "CityPoints.h"

namespace skyvane {

namespace {

// One table entry; the strings are literals that live for the whole program.
struct CityRow {
    const char *city;
    const char *state; // nullptr: the city's point whatever the state
    CityPoint point;
};

// The state's own row comes before the city's row for any state.
const CityRow rows[] = {
    {"Atlantic City", nullptr, {"39.3643", "-74.4229"}},
    {"Buffalo", nullptr, {"42.8864", "-78.8784"}},
    {"Charlotte", nullptr, {"35.2271", "-80.8431"}},
    {"Daytona Beach", nullptr, {"29.2108", "-81.0228"}},
    {"Fort Myers", nullptr, {"26.6406", "-81.8723"}},
    {"Greensboro", nullptr, {"36.0726", "-79.792"}},
    {"International Falls", nullptr, {"48.6011", "-93.4105"}},
    {"Jacksonville", nullptr, {"30.3322", "-81.6557"}},
    {"Key West", nullptr, {"24.5551", "-81.78"}},
    {"Melbourne", nullptr, {"28.0836", "-80.6081"}},
    {"Miami-Fort Lauderdale", nullptr, {"25.7617", "-80.1918"}},
    {"New York City", nullptr, {"40.7128", "-74.006"}},
    {"Newark", nullptr, {"40.7357", "-74.1724"}},
    {"Orlando", nullptr, {"28.5384", "-81.3789"}},
    {"Palm Beach", nullptr, {"26.7056", "-80.0364"}},
    {"Pensacola", nullptr, {"30.4213", "-87.2169"}},
    {"Raleigh-Durham", nullptr, {"35.7796", "-78.6382"}},
    {"Rochester", "Minnesota", {"44.0121", "-92.4802"}},
    {"Rochester", nullptr, {"43.1566", "-77.6088"}},
    {"St Cloud", nullptr, {"45.5579", "-94.1632"}},
    {"Syracuse", nullptr, {"43.0481", "-76.1474"}},
    {"Tallahassee", nullptr, {"30.4383", "-84.2807"}},
    {"Tampa Bay", nullptr, {"27.9506", "-82.4572"}},
    {"Twin Cities", nullptr, {"44.9778", "-93.265"}},
    {"Wilmington", nullptr, {"34.2104", "-77.8868"}},
};

} // namespace

std::optional<CityPoint> cityPoint(const QString &state, const QString &city)
{
    for (const CityRow &row : rows) {
        // Comparison is exact, case included, so "rochester" matches no row. Example: state
        // "Minnesota" with city "Rochester" stops at the Minnesota row; state "Texas" skips that
        // row and stops at the next, whose null state accepts any state.
        if (city == QLatin1String(row.city) && (!row.state || state == QLatin1String(row.state)))
            return row.point;
    }
    // A city outside the table, or an empty city, gives no point.
    return std::nullopt;
}

} // namespace skyvane
