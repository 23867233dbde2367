#pragma once

#include "Choices.h"
#include "CustomRequest.h"
#include "Request.h"
#include "Servers.h"

#include <QString>

namespace skyvane {

// The hurricane name box's placeholder, which is no name.
inline constexpr char hurricaneNamePlaceholder[] = "Hurricane Name";

// Turns the current tab's choices into one request: header line, status
// text, delivery flags, output file name, endpoint and request text. Opens
// nothing and sends nothing; the window and the transfer apply the result.
// A "Track-Data" kind is refused while no track server is named; every
// other report goes to the Gopher server, whose host is empty while none is
// named (the weather service then answers: see nws/ReportSource.h).
Request buildRequest(const Choices &choices, const Servers &servers);

// False while the hurricane name is still the box's placeholder, which
// refuses every hurricane tracking request.
bool isValidHurricaneName(const QString &hurricaneName);

} // namespace skyvane
