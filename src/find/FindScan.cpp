#include "FindScan.h"

#include <algorithm>

namespace skyvane::findscan {

qsizetype startLimit(const FindText &text, const FindPattern &pattern)
{
    return pattern.canMatch() ? std::max<qsizetype>(0, text.size() - pattern.length() + 1) : 0;
}

qsizetype first(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to)
{
    const qsizetype length = pattern.length();
    to = std::min(to, startLimit(text, pattern));
    from = std::max<qsizetype>(from, 0);
    while (from < to) {
        const QByteArrayView piece = text.chunk(from);
        const qsizetype pieceEnd = from + piece.size();
        // Matches that lie wholly in this piece are found where they stand.
        const qsizetype inside = std::min(to, pieceEnd - length + 1);
        if (from < inside) {
            const qsizetype at = pattern.indexIn(piece.first(inside - from + length - 1));
            if (at >= 0)
                return from + at;
            from = inside;
        }
        // Those that run on into the next piece, in a small copy.
        const qsizetype across = std::min(to, pieceEnd);
        if (from < across) {
            const qsizetype at = pattern.indexIn(text.mid(from, across - from + length - 1));
            if (at >= 0)
                return from + at;
            from = across;
        }
    }
    return -1;
}

qsizetype last(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to)
{
    qsizetype found = -1;
    for (qsizetype at = first(text, pattern, from, to); at >= 0; at = first(text, pattern, at + 1, to))
        found = at;
    return found;
}

qint64 count(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to)
{
    qint64 matches = 0;
    for (qsizetype at = first(text, pattern, from, to); at >= 0; at = first(text, pattern, at + 1, to))
        ++matches;
    return matches;
}

} // namespace skyvane::findscan
