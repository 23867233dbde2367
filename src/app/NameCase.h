#pragma once

#include <QString>

namespace skyvane {

// A hurricane name as the clean-up leaves it: the first character in upper
// case, the rest in lower case, one character for one. A character whose
// other case lies outside Latin-1 ("ÿ", "µ") is kept as typed, and "ß" has
// no one-character capital, so the name stays 8-bit on the wire.
QString nameCase(const QString &text);

} // namespace skyvane
