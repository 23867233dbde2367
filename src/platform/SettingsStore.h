#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace skyvane {

// The per-user settings store: text values addressed by application, section
// and key. A failing read or write throws std::runtime_error with a
// readable description.
class SettingsStore {
public:
    // The store of the given application, in the user's configuration folder.
    explicit SettingsStore(const QString &application);
    ~SettingsStore();

    QString read(const QString &section, const QString &key, const QString &defaultValue) const;
    void write(const QString &section, const QString &key, const QString &value);
    // Makes every write so far durable; throws when that fails.
    void flush();

private:
    // Throws when the store cannot be read or written.
    void check() const;

    std::unique_ptr<QSettings> m_settings;
    bool m_malformed = false; // the file holds bytes that are no store
};

} // namespace skyvane
