#pragma once

#include <QList>
#include <QSslError>
#include <QString>

namespace skyvane::web {

// The status texts of a fetch that failed; each names its kind first.

// "TLS Error: " and why the server's certificate was refused, one reason per
// problem found ("the certificate of 127.0.0.1 expired on 2020-02-01",
// "the certificate for other.example does not match host 127.0.0.1").
QString tlsProblem(const QList<QSslError> &errors, const QString &host);

// "HTTP Error: 404 Not Found". The reason is the server's; HTTP/2 sends
// none, and then it is the standard one for the code.
QString httpProblem(int status, const QString &serverReason);

// The standard reason of an HTTP status code; empty for an unknown code.
QString standardReason(int status);

} // namespace skyvane::web
