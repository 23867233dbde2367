#pragma once

#include <QString>
#include <QStringView>

namespace skyvane {

// The text a one-line box keeps of what is typed, pasted or restored into
// it: everything before the first line break (CR or LF).
QString firstLine(const QString &text);

// A box's text as it goes into a request, which is one line of 8-bit text
// ended by LF: everything before the first CR, LF or NUL.
QString requestLine(const QString &text);

// Whether the text holds a control character (C0, DEL or C1).
bool holdsControl(QStringView text);

// Whether every character of the text has a Latin-1 byte.
bool isLatin1(QStringView text);

} // namespace skyvane
