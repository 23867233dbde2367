#pragma once

#include "Choices.h"
#include "Request.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace skyvane {

// What a custom link asks of which server.
struct CustomLink {
    Endpoint endpoint;
    QByteArray requestText;
    QUrl webUrl;     // for an http:// or https:// link; endpoint and text stay empty
    QString refusal; // why the link cannot be sent; empty when it can
};

// Reads a custom link.
//
// A link without a scheme is split as typed, host[:port]/path. Neither host
// nor port is checked here: an empty host or a port outside 0..65535
// reaches the connection, which reports it. A host in brackets is an IPv6
// address: it runs to its "]", the port's colon follows that, and the
// brackets are dropped. Gopher types (1, 2) send the path without its "/"
// and item-type character; any other type sends "GET " + path.
//
// A link with a scheme is an address, whatever its link type says about
// the protocol: gopher:// sends the percent-decoded selector (port 70 by
// default), http:// and https:// give the address to fetch.
CustomLink parseCustomLink(const QString &link, int linkType);

// The Custom tab's share of buildRequest: for a current custom report (link type
// 1 to 4) sets the flags, header line, status text, output file and the
// custom endpoint and request text. Does nothing for any other link type.
void customRequestStep(const Choices &choices, Request &request);

// The value of the decimal number with which the text begins, as a port:
// blanks ignored, a leading sign allowed, a fraction rounded half to even,
// no number gives 0; saturates rather than overflows.
qint64 portNumber(QStringView text);

} // namespace skyvane
