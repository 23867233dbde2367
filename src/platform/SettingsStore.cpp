#include "SettingsStore.h"

#include "ProfileString.h"
#include "SettingsText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <stdexcept>

namespace skyvane {

namespace {

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// Whether the file's bytes can be a store at all: text in UTF-8 without
// control characters other than tab and line ends, as the store writes it.
// Rewriting what a reader made of other bytes would lose the values.
bool looksLikeText(const QByteArray &bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7f)
            return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return !utf8.hasError();
}

} // namespace

SettingsStore::SettingsStore(const QString &application)
    : m_file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
             + QStringLiteral("/Skyvane/") + application + QStringLiteral(".ini"))
{
}

QByteArray SettingsStore::contents() const
{
    if (m_malformed)
        fail(QStringLiteral("the settings file %1 is malformed").arg(m_file));
    QFile file(m_file);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot access the settings file %1: %2").arg(m_file, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("cannot access the settings file %1: %2").arg(m_file, file.errorString()));
    if (!looksLikeText(bytes)) {
        m_malformed = true;
        fail(QStringLiteral("the settings file %1 is malformed").arg(m_file));
    }
    return bytes;
}

QString SettingsStore::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    const ProfileSection found = ProfileSection::fromBytes(
        contents(), QString::fromLatin1(settingstext::name(section)));
    const std::optional<QByteArray> raw = found.rawValue(QString::fromLatin1(settingstext::name(key)));
    return raw ? settingstext::readValue(*raw) : defaultValue;
}

void SettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    // A store that could not be read is never rewritten.
    const QString sectionName = QString::fromLatin1(settingstext::name(section));
    const QString keyName = QString::fromLatin1(settingstext::name(key));
    const std::optional<QByteArray> old = ProfileSection::fromBytes(contents(), sectionName).rawValue(keyName);
    // A comment written by hand after the value stays behind the new one.
    const QByteArray comment = old ? settingstext::trailingComment(*old) : QByteArray();
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // The profile-string writer passes 8-bit text through byte for byte.
    const QString problem = putProfileString(m_file, sectionName, keyName,
                                             QString::fromLatin1(settingstext::value(value) + comment));
    if (!problem.isEmpty())
        fail(QStringLiteral("cannot write the settings file %1: %2").arg(m_file, problem));
}

} // namespace skyvane
