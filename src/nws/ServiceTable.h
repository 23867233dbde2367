#pragma once

#include "ServiceAsk.h"
#include "reports/Choices.h"

#include <QUrl>

namespace skyvane {

// What the built-in report chosen asks of the weather service whose API
// lies at `service` (https://api.weather.gov):
// - Severe Reports: /alerts/active?event=... with the events of the entry
//   ("All Recent": every active alert);
// - Hurricane Reports: the newest product of the National Hurricane Center
//   with the entry's WMO heading, /products?wmoid=...&office=KNHC&limit=1,
//   and for "Local Statements" the newest Hurricane Local Statement, which
//   the local forecast offices issue, /products?type=HLS&limit=1;
// - Weather Reports: /points/{lat},{lon} of the city (CityPoints.h);
// - "Advisory": the latest public advisories, /products?type=TCP&limit=25.
// A text that names no entry (and the Custom tab with no custom report
// current) asks nothing: the ask's problem says so. The texts are read up
// to their first line break, as every request takes them.
ServiceAsk serviceAsk(const Choices &choices, const QUrl &service);

// How many of the latest public advisories an "Advisory" looks through.
inline constexpr int advisoriesLookedThrough = 25;

} // namespace skyvane
