#pragma once

#include "reports/Servers.h"

#include <QString>

namespace skyvane {

class SettingsStore;

// The servers as the [Servers] section of the settings store names them:
// Gopher and Track ("host" or "host:port"; empty or missing for none) and
// Weather (the weather service's web address). The program writes Gopher
// and Track only when the user chooses in Options > Servers, and never
// Weather; a hand-written section reads the same.
struct ServerTexts {
    QString gopher; // empty: the built-in reports come from the weather service
    QString track;
    bool operator==(const ServerTexts &) const = default;
};

// Both throw std::runtime_error when the store fails. Writing leaves a value
// that stays the same as it was written.
ServerTexts readServerTexts(const SettingsStore &store);
void writeServerTexts(SettingsStore &store, const ServerTexts &texts);

// The servers the store names, the weather service's address included.
Servers readServers(const SettingsStore &store);

} // namespace skyvane
