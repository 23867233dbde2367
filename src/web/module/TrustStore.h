#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QString>

namespace skyvane::web {

// The certificates that SSL_CERT_FILE and SSL_CERT_DIR name, read as
// OpenSSL's own tools read them: SSL_CERT_FILE is one PEM file of any
// number of certificates, SSL_CERT_DIR a list of folders separated by ':'
// whose files hold PEM certificates. Qt's TLS backend reads only the
// system's store; these are added to it. Unreadable entries are skipped,
// as OpenSSL skips them.
QList<QSslCertificate> extraTrustedCertificates(const QProcessEnvironment &environment);

} // namespace skyvane::web
