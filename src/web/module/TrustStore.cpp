#include "TrustStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslSocket>

namespace skyvane::web {

namespace {

// OpenSSL's own file of the system's certificates (Debian's bundle).
const QString systemFile = QStringLiteral("/usr/lib/ssl/cert.pem");

// The folders Qt's backend searches on demand for the system's certificates.
const QStringList systemFolders{
    QStringLiteral("/etc/ssl/certs"),      QStringLiteral("/usr/lib/ssl/certs"), QStringLiteral("/usr/share/ssl"),
    QStringLiteral("/usr/local/ssl"),      QStringLiteral("/var/ssl/certs"),     QStringLiteral("/usr/local/ssl/certs"),
    QStringLiteral("/etc/openssl/certs"),  QStringLiteral("/opt/openssl/certs"), QStringLiteral("/etc/ssl"),
};

// Many desktops set both variables to the system's own store, which Qt
// already trusts: that adds nothing, and is not read.
bool isSystemStore(const QString &path, const QStringList &systemPaths)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() || systemPaths.contains(canonical);
}

QStringList canonicalPaths(const QStringList &paths)
{
    QStringList canonical;
    for (const QString &path : paths)
        canonical << QFileInfo(path).canonicalFilePath();
    canonical.removeAll(QString());
    return canonical;
}

QList<QSslCertificate> certificatesInFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return QSslCertificate::fromDevice(&file, QSsl::Pem);
}

// OpenSSL reads a certificate folder by hashed names only: the subject's
// hash, a full stop and a number (5ad8a5d6.0).
bool isHashedName(const QString &name)
{
    static const QRegularExpression hashed(QStringLiteral("^[0-9a-f]{8}\\.[0-9]+$"));
    return hashed.match(name).hasMatch();
}

QList<QSslCertificate> systemCertificates()
{
    const QList<QSslCertificate> bundle = certificatesInFile(systemFile);
    return bundle.isEmpty() ? QSslConfiguration::systemCaCertificates() : bundle;
}

} // namespace

QList<QSslCertificate> extraTrustedCertificates(const QProcessEnvironment &environment)
{
    QList<QSslCertificate> found;
    const QString file = environment.value(QStringLiteral("SSL_CERT_FILE"));
    if (!file.isEmpty() && !isSystemStore(file, canonicalPaths({systemFile})))
        found += certificatesInFile(file);
    const QStringList folders = environment.value(QStringLiteral("SSL_CERT_DIR")).split(u':', Qt::SkipEmptyParts);
    const QStringList systemPaths = canonicalPaths(systemFolders);
    for (const QString &folder : folders) {
        if (isSystemStore(folder, systemPaths))
            continue;
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name))
            if (isHashedName(name))
                found += certificatesInFile(dir.filePath(name));
    }
    QList<QSslCertificate> distinct;
    for (const QSslCertificate &certificate : found)
        if (!distinct.contains(certificate))
            distinct << certificate;
    return distinct;
}

QSslConfiguration verifyingConfiguration(const QProcessEnvironment &environment)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QList<QSslCertificate> extra = extraTrustedCertificates(environment);
    if (!extra.isEmpty())
        tls.setCaCertificates(systemCertificates() + extra);
    return tls;
}

} // namespace skyvane::web
