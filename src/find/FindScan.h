#pragma once

#include "FindPattern.h"
#include "FindText.h"

namespace skyvane {

// Looking through a text in pieces. A match is where the whole pattern
// stands; matches may overlap ("aa" stands twice in "aaa") and may span
// the text's pieces. Ranges are of match starts: [from, to).
namespace findscan {

// The first match starting in [from, to), or -1.
qsizetype first(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to);
// The last match starting in [from, to), or -1.
qsizetype last(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to);
// How many matches start in [from, to).
qint64 count(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to);
// The end of the range of starts a match can have in the text as it is.
qsizetype startLimit(const FindText &text, const FindPattern &pattern);

} // namespace findscan

} // namespace skyvane
