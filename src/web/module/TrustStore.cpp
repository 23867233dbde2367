#include "TrustStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace skyvane::web {

namespace {

QList<QSslCertificate> certificatesInFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    return QSslCertificate::fromDevice(&file, QSsl::Pem);
}

} // namespace

QList<QSslCertificate> extraTrustedCertificates(const QProcessEnvironment &environment)
{
    QList<QSslCertificate> found;
    const QString file = environment.value(QStringLiteral("SSL_CERT_FILE"));
    if (!file.isEmpty())
        found += certificatesInFile(file);
    const QStringList folders = environment.value(QStringLiteral("SSL_CERT_DIR")).split(u':', Qt::SkipEmptyParts);
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Readable, QDir::Name))
            found += certificatesInFile(dir.filePath(name));
    }
    // A folder prepared for OpenSSL holds each certificate under its own
    // name and again under its hash.
    QList<QSslCertificate> distinct;
    for (const QSslCertificate &certificate : found)
        if (!distinct.contains(certificate))
            distinct << certificate;
    return distinct;
}

} // namespace skyvane::web
