#pragma once

#include <QList>
#include <QSslError>
#include <QString>
#include <QUrl>

namespace skyvane::web {

// The status texts of a fetch that failed; each names its kind first.

// "TLS Error: " and why the server's certificate was refused, one reason per
// problem found ("the certificate of 127.0.0.1 expired on Saturday, February
// 1, 2020", dates in the user's locale and time zone; "the certificate for
// other.example does not match host 127.0.0.1").
QString tlsProblem(const QList<QSslError> &errors, const QString &host);

// "HTTP Error: 404 Not Found at https://host/path", naming the address that
// answered so (without the user's name or password). The reason is the
// server's; HTTP/2 sends none, and then it is the standard one for the code.
QString httpProblem(int status, const QString &serverReason, const QUrl &address);

// The standard reason of an HTTP status code; empty for an unknown code.
QString standardReason(int status);

} // namespace skyvane::web
