#pragma once

#include <QString>
#include <optional>

namespace skyvane {

// Where the forecast of a city of the catalogue is asked: latitude and
// longitude as the service's /points/{lat},{lon} takes them, with at most
// four decimals.
struct CityPoint {
    const char *latitude;
    const char *longitude;
};

// The point of a city, compared exactly as the box holds it. The catalogue
// lists "Rochester" twice: the state chooses between the one in New York
// and the one in Minnesota, and any other state means the one in New York.
std::optional<CityPoint> cityPoint(const QString &state, const QString &city);

} // namespace skyvane
