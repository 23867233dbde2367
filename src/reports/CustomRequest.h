#pragma once

#include "Choices.h"
#include "Request.h"

#include <QByteArray>
#include <QString>

namespace skyvane {

// What a custom link asks of which server.
struct CustomLink {
    Endpoint endpoint;
    QByteArray requestText;
};

// Splits a link typed as host[:port]/path. Neither host nor port is checked
// here: an empty host or a port outside 0..65535 reaches the connection,
// which reports it. Gopher types (1, 2) send the path without its "/" and
// item-type character; any other type sends "GET " + path.
CustomLink ParseCustomLink(const QString &link, int linkType);

// The Custom tab's share of GetData: for a current custom report (link type
// 1 to 4) sets the flags, header line, status text, output file and the
// custom endpoint and request text. Does nothing for any other link type.
void customRequestStep(const Choices &choices, Request &request);

// The value of the decimal number with which the text begins, as a port:
// blanks ignored, a leading sign allowed, a fraction rounded half to even,
// no number gives 0; saturates rather than overflows.
qint64 portNumber(QStringView text);

} // namespace skyvane
