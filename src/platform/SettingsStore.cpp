#include "SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <stdexcept>

namespace skyvane {

namespace {

std::string describe(QSettings::Status status, const QString &file)
{
    const QString what = status == QSettings::AccessError ? QStringLiteral("cannot access the settings file %1")
                                                          : QStringLiteral("the settings file %1 is malformed");
    return what.arg(file).toStdString();
}

// Whether the file's bytes can be a store at all: text in UTF-8 without
// control characters other than tab and line ends, as the store writes it.
// The store's own reader takes almost any bytes, and rewriting what it made
// of them loses the values.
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
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Skyvane"), application))
{
    QFile file(m_settings->fileName());
    if (file.open(QIODevice::ReadOnly) && !looksLikeText(file.readAll()))
        m_malformed = true;
}

void SettingsStore::check() const
{
    if (m_malformed)
        throw std::runtime_error(describe(QSettings::FormatError, m_settings->fileName()));
    if (m_settings->status() != QSettings::NoError)
        throw std::runtime_error(describe(m_settings->status(), m_settings->fileName()));
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    check();
    return m_settings->value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void SettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    check(); // a store that could not be read is never rewritten
    m_settings->setValue(section + QLatin1Char('/') + key, value);
    flush();
}

void SettingsStore::flush()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw std::runtime_error(describe(m_settings->status(), m_settings->fileName()));
}

} // namespace skyvane
