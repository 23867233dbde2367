#pragma once

#include <QString>

namespace skyvane {

// The per-user settings store: text values addressed by application, section
// and key, kept in an INI file in the user's configuration folder
// (~/.config/Skyvane/<application>.ini). Each write replaces one key's
// value in place and puts the whole file back (never through a link, never
// half written, no lock file); every other line, hand-written sections and
// comments included, stays as it was. A failing read or write throws
// std::runtime_error with a readable description.
class SettingsStore {
public:
    explicit SettingsStore(const QString &application);

    QString read(const QString &section, const QString &key, const QString &defaultValue) const;
    void write(const QString &section, const QString &key, const QString &value);

    QString fileName() const { return m_file; }

private:
    // The file's bytes; empty when there is no file yet. Throws when the
    // file cannot be read or holds bytes that are no store.
    QByteArray contents() const;

    QString m_file;
    mutable bool m_malformed = false; // once seen, the file is never rewritten
};

} // namespace skyvane
