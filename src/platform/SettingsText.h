#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace skyvane::settingstext {

// The syntax in which the settings file holds its section names and values:
// the one Qt's QSettings wrote it in before, so that a file written by an
// earlier version reads the same values, and a file written now reads the
// same in QSettings. Text is UTF-8.

// A section or key name: letters, digits, "_", "-" and "." as they are,
// "/" as "\", any other character as %XX ("Weather%20Reports").
QByteArray name(const QString &name);

// A value: C-style escapes for control characters, quotes and backslashes;
// the whole value in double quotes when it holds ";", "," or "=" or starts
// or ends with a blank; one more "@" before a leading "@".
QByteArray value(const QString &text);

// The text that a value written in the file stands for, also as a person
// may have written it: blanks around it and an unquoted "; comment" after
// it are no part of it. A list of several texts, which this program never
// writes, reads as an empty text, as it always did.
QString readValue(QByteArrayView raw);

// The "; comment" after a value as written in the file, with the blanks
// before it (" ; my state"), or nothing: what a rewrite of the value keeps.
QByteArray trailingComment(QByteArrayView raw);

} // namespace skyvane::settingstext
