#include "SettingsStore.h"

#include <QSettings>
#include <stdexcept>

namespace skyvane {

namespace {

std::string describe(QSettings::Status status, const QString &file)
{
    const QString what = status == QSettings::AccessError ? QStringLiteral("cannot access the settings file %1")
                                                          : QStringLiteral("the settings file %1 is malformed");
    return what.arg(file).toStdString();
}

} // namespace

SettingsStore::SettingsStore(const QString &application)
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Skyvane"), application))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::read(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (m_settings->status() != QSettings::NoError)
        throw std::runtime_error(describe(m_settings->status(), m_settings->fileName()));
    return m_settings->value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void SettingsStore::write(const QString &section, const QString &key, const QString &value)
{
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
