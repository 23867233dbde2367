/*
 * Words the failures of a fetch for the user. tlsProblem turns each certificate error into a
 * sentence through reason, which names the certificate with whose or namesOf and dates it with
 * shownDate. httpProblem joins the status, a reason and the address, taking standardReason when
 * the server sent no reason phrase.
 */
#include "WebProblems.h"

#include <QDateTime>
#include <QLocale>
#include <QSslCertificate>
#include <QStringList>

namespace skyvane::web {

namespace {

QString whose(const QSslCertificate &certificate)
{
    const QString name = certificate.subjectDisplayName();
    // A certificate without a subject name is named "the server".
    return name.isEmpty() ? QStringLiteral("the server") : name;
}

// The names a certificate is valid for: its alternative names, else its
// common name.
QString namesOf(const QSslCertificate &certificate)
{
    QStringList names;
    // Alternative names are keyed by kind; the values of every kind are listed, so names a.example
    // and b.example give "a.example, b.example".
    const auto alternatives = certificate.subjectAlternativeNames();
    for (auto it = alternatives.cbegin(); it != alternatives.cend(); ++it)
        names << it.value();
    if (names.isEmpty())
        names = certificate.subjectInfo(QSslCertificate::CommonName);
    return names.isEmpty() ? QStringLiteral("no name") : names.join(QStringLiteral(", "));
}

// A date as the user reads dates, on the user's clock.
QString shownDate(const QDateTime &when)
{
    // The date is taken after converting to local time, so an expiry late in the UTC day can show
    // as the next day in a zone ahead of UTC.
    return QLocale().toString(when.toLocalTime().date(), QLocale::LongFormat);
}

QString reason(const QSslError &error, const QString &host)
{
    const QSslCertificate certificate = error.certificate();
    switch (error.error()) {
    case QSslError::CertificateExpired:
        return QStringLiteral("the certificate of %1 expired on %2")
            .arg(whose(certificate), shownDate(certificate.expiryDate()));
    case QSslError::CertificateNotYetValid:
        return QStringLiteral("the certificate of %1 is not valid before %2")
            .arg(whose(certificate), shownDate(certificate.effectiveDate()));
    case QSslError::HostNameMismatch:
        return QStringLiteral("the certificate for %1 does not match host %2").arg(namesOf(certificate), host);
    case QSslError::SelfSignedCertificate:
        return QStringLiteral("the certificate of %1 is self-signed and not trusted").arg(whose(certificate));
    case QSslError::SelfSignedCertificateInChain:
    // These four chain errors all become the same sentence: an issuer that is not trusted.
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
        return QStringLiteral("the certificate of %1 comes from an issuer that is not trusted").arg(whose(certificate));
    default:
        // Errors without a sentence of their own keep Qt's text.
        return error.errorString();
    }
}

} // namespace

QString tlsProblem(const QList<QSslError> &errors, const QString &host)
{
    QStringList reasons;
    for (const QSslError &error : errors) {
        const QString text = reason(error, host);
        // Different errors can give the same sentence, such as two issuer errors for one
        // certificate; each sentence is kept once, in first-seen order.
        if (!reasons.contains(text))
            reasons << text;
    }
    // An empty list gives "TLS Error: " with nothing after it.
    return QStringLiteral("TLS Error: ") + reasons.join(QStringLiteral("; "));
}

QString httpProblem(int status, const QString &serverReason, const QUrl &address)
{
    // An empty server reason, as HTTP/2 always gives, falls back to the standard one, which is
    // itself empty for an unknown code.
    const QString why = serverReason.isEmpty() ? standardReason(status) : serverReason;
    // trimmed drops the trailing space an empty reason leaves: 599 with no reason gives "HTTP
    // Error: 599 at " and the address. RemoveUserInfo keeps the user's name and password out of
    // the text.
    return QStringLiteral("HTTP Error: %1 %2").arg(status).arg(why).trimmed() + QStringLiteral(" at ")
           + address.toDisplayString(QUrl::RemoveUserInfo);
}

QString standardReason(int status)
{
    // Only the codes listed have a reason; others, such as 418, 200 or 306, give an empty string.
    switch (status) {
    case 300: return QStringLiteral("Multiple Choices");
    case 301: return QStringLiteral("Moved Permanently");
    case 302: return QStringLiteral("Found");
    case 303: return QStringLiteral("See Other");
    case 304: return QStringLiteral("Not Modified");
    case 305: return QStringLiteral("Use Proxy");
    case 307: return QStringLiteral("Temporary Redirect");
    case 308: return QStringLiteral("Permanent Redirect");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 402: return QStringLiteral("Payment Required");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 406: return QStringLiteral("Not Acceptable");
    case 407: return QStringLiteral("Proxy Authentication Required");
    case 408: return QStringLiteral("Request Timeout");
    case 409: return QStringLiteral("Conflict");
    case 410: return QStringLiteral("Gone");
    case 411: return QStringLiteral("Length Required");
    case 412: return QStringLiteral("Precondition Failed");
    case 413: return QStringLiteral("Content Too Large");
    case 414: return QStringLiteral("URI Too Long");
    case 415: return QStringLiteral("Unsupported Media Type");
    case 416: return QStringLiteral("Range Not Satisfiable");
    case 417: return QStringLiteral("Expectation Failed");
    case 421: return QStringLiteral("Misdirected Request");
    case 422: return QStringLiteral("Unprocessable Content");
    case 425: return QStringLiteral("Too Early");
    case 426: return QStringLiteral("Upgrade Required");
    case 428: return QStringLiteral("Precondition Required");
    case 429: return QStringLiteral("Too Many Requests");
    case 431: return QStringLiteral("Request Header Fields Too Large");
    case 451: return QStringLiteral("Unavailable For Legal Reasons");
    case 500: return QStringLiteral("Internal Server Error");
    case 501: return QStringLiteral("Not Implemented");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Timeout");
    case 505: return QStringLiteral("HTTP Version Not Supported");
    case 511: return QStringLiteral("Network Authentication Required");
    default: return {};
    }
}

} // namespace skyvane::web
