#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace skyvane {

// Reading and writing one key of an INI file, by the rules of the
// classic profile-string functions. Text is 8-bit (Latin-1); lines end
// with CR LF when written, LF-only files are read as well.

// Section and key are found regardless of case. The value is the text
// after the first "=", blanks around it removed and one pair of matching
// enclosing quotes (double or single) removed, cut to 1023 characters.
// A missing file, section or key gives defaultValue; a key present with
// an empty value gives an empty text.
QString readProfileString(const QString &filePath, const QString &section, const QString &key,
                          const QString &defaultValue);

// One section of an INI file read once, for an operation that reads many
// keys: value() answers as readProfileString would have at the time of
// reading, in constant time.
class ProfileSection {
public:
    ProfileSection(const QString &filePath, const QString &section);
    // The same section of a file's bytes already read.
    static ProfileSection fromBytes(const QByteArray &fileBytes, const QString &section);

    QString value(const QString &key, const QString &defaultValue) const;
    // Whether value() gives the key's value cut to profileValueLimit.
    bool isCut(const QString &key) const;
    // The key line's text after "=" exactly as it stands, for a store that
    // reads its own value syntax; nullopt when the key is missing.
    std::optional<QByteArray> rawValue(const QString &key) const;

private:
    ProfileSection() = default;
    void read(const QByteArray &bytes, const QString &section);

    QHash<QString, QByteArray> m_values; // case-folded key -> text after "="
};

// Creates the file when missing, adds a missing section at the end of the
// file and a missing key at the end of its section, or replaces the value
// of the existing key line in place. Every other line is kept byte for
// byte. A CR or LF in the value is written as a blank, so the value stays
// on its key line. The file is replaced as a whole (new file renamed over
// the old), so a failed write leaves the old file intact. An INI file may
// hold a password (in a link, say): one made anew is readable by its owner
// only; an existing one keeps its mode. Returns false when the file could
// not be read or written.
bool writeProfileString(const QString &filePath, const QString &section, const QString &key,
                        const QString &value);
// The same, answering an empty text on success or why the file could not
// be read or written ("File too large").
QString putProfileString(const QString &filePath, const QString &section, const QString &key,
                         const QString &value);

// One key write of a batch.
struct ProfileWrite {
    QString key;
    QString value;
};

// The writes in their order, each by the rules of writeProfileString(), put
// in place with one rewrite of the file: the bytes are those that the
// writes made one by one would leave, and a failure leaves the old file
// with none of them. Takes time in proportion to the file and the writes,
// where writes one by one take their product. No writes: the file is left
// alone. Returns false when the file could not be read or written.
bool writeProfileStrings(const QString &filePath, const QString &section, const QList<ProfileWrite> &writes);
// The same, answering an empty text on success or why the file could not
// be read or written.
QString putProfileStrings(const QString &filePath, const QString &section, const QList<ProfileWrite> &writes);

// The longest value that reading returns.
inline constexpr qsizetype profileValueLimit = 1023;

// Whether a value written now reads back whole, not cut to profileValueLimit.
bool readsBackWhole(const QString &value);

} // namespace skyvane
