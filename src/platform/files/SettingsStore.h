#pragma once

#include <QList>
#include <QString>

namespace skyvane {

// The per-user settings store: text values addressed by application, section
// and key, kept in an INI file in the user's configuration folder
// (~/.config/Skyvane/<application>.ini). A write replaces keys' values in
// place and puts the whole file back once (never through a link, never
// half written, no lock file); every other line, hand-written sections and
// comments included, stays as it was. A failing read or write throws
// std::runtime_error with a readable description.
class SettingsStore {
public:
    struct Write {
        QString section;
        QString key;
        QString value;
    };

    explicit SettingsStore(const QString &application);

    QString read(const QString &section, const QString &key, const QString &defaultValue) const;
    void write(const QString &section, const QString &key, const QString &value);
    // The writes in their order, with one replacement of the file: its bytes
    // are those the writes made one by one would leave, and a failure leaves
    // the old file with none of them.
    void write(const QList<Write> &writes);

    QString fileName() const { return m_file; }

private:
    // The file's bytes; empty when there is no file yet. Throws when the
    // file cannot be read or holds bytes that are no store.
    QByteArray contents() const;

    QString m_file;
    mutable bool m_malformed = false; // once seen, the file is never rewritten
};

} // namespace skyvane
