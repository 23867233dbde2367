/*
 * Takes the request buildRequest makes and, for a plain Gopher exchange while no Gopher server is
 * named, swaps that exchange for an ask of the weather service.
 */
#include "ReportSource.h"

#include "ServiceTable.h"
#include "reports/RequestBuilder.h"

namespace skyvane {

Request reportRequest(const Choices &choices, const Servers &servers)
{
    Request request = buildRequest(choices, servers);
    // A refused, custom, track-text, storm-file or web request is left exactly as built.
    const bool forGopherServer = !request.refused && !request.customRequest && !request.trackText
                              && !request.stormFile && request.webUrl.isEmpty();
    if (!forGopherServer || servers.gopherNamed())
        return request;

    request.endpoint = Endpoint{};
    request.requestText.clear();
    request.service = serviceAsk(choices, servers.weather);
    // With Kind::None the status text is kept as is; the ask's problem tells why.
    if (request.service->kind != ServiceAsk::Kind::None)
        request.statusText += QStringLiteral(" from the National Weather Service");
    return request;
}

} // namespace skyvane
