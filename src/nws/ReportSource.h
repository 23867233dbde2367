#pragma once

#include "reports/Choices.h"
#include "reports/Request.h"
#include "reports/Servers.h"

namespace skyvane {

// The request for the window's choices, from the source that answers it.
// buildRequest makes it: labels, delivery flags, refusals and the exchange with
// the Gopher or the track server. While no Gopher server is named, what
// buildRequest would ask of it is asked of the weather service instead
// (ServiceTable.h), and the status text names the service.
Request reportRequest(const Choices &choices, const Servers &servers);

} // namespace skyvane
