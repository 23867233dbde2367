#pragma once

#include <QString>

namespace skyvane {

// The year of a storm season in the track server's path, from the storm
// year box: four digits as they are ("2026"); one or two digits stand for a
// year of the 1900s and keep "19" in front ("96" asks for 1996); three
// digits from 100 to 199 are the season written as the year minus 1900, as
// a settings file may hold it ("126" asks for 2026). Any other text keeps
// "19" in front, unchecked.
QString trackPathYear(const QString &yearText);

} // namespace skyvane
