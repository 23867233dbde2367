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

namespace {

// Every match starting in [from, to), piece by piece, each piece in one pass.
FindPattern::Matches matches(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to)
{
    FindPattern::Matches all;
    auto add = [&all](qsizetype offset, FindPattern::Matches some) {
        all.count += some.count;
        if (some.last >= 0)
            all.last = offset + some.last;
    };
    const qsizetype length = pattern.length();
    to = std::min(to, startLimit(text, pattern));
    from = std::max<qsizetype>(from, 0);
    while (from < to) {
        const QByteArrayView piece = text.chunk(from);
        const qsizetype pieceEnd = from + piece.size();
        const qsizetype inside = std::min(to, pieceEnd - length + 1);
        if (from < inside) {
            add(from, pattern.matchesIn(piece.first(inside - from + length - 1)));
            from = inside;
        }
        const qsizetype across = std::min(to, pieceEnd);
        if (from < across) {
            add(from, pattern.matchesIn(text.mid(from, across - from + length - 1)));
            from = across;
        }
    }
    return all;
}

} // namespace

qsizetype last(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to)
{
    return matches(text, pattern, from, to).last;
}

qint64 count(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to)
{
    return matches(text, pattern, from, to).count;
}

} // namespace skyvane::findscan
