#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

namespace skyvane::web {

// The certificates that SSL_CERT_FILE and SSL_CERT_DIR name, read as
// OpenSSL's own tools read them: SSL_CERT_FILE is one PEM file of any
// number of certificates, SSL_CERT_DIR a list of folders separated by ':'
// of PEM certificates under hashed names (as c_rehash or update-ca-
// certificates leave them). Qt's TLS backend reads only the system's store;
// these are added to it. Unreadable entries are skipped, as OpenSSL skips
// them, and so is the system's own store.
QList<QSslCertificate> extraTrustedCertificates(const QProcessEnvironment &environment);

// The configuration of every fetch: the peer verified against the system's
// store and the certificates above. Qt's backend looks up the system's
// store on demand, but only while nothing is added: with something to add,
// the system's store is read whole, which takes a few hundred milliseconds.
// It also loads the TLS library. So it runs off the event thread.
QSslConfiguration verifyingConfiguration(const QProcessEnvironment &environment);

} // namespace skyvane::web
