#include "FindScan.h"

#include <algorithm>

namespace skyvane::findscan {

qsizetype startLimit(const FindText &text, const FindPattern &pattern)
{
    return pattern.canMatch() ? std::max<qsizetype>(0, text.size() - pattern.length() + 1) : 0;
}

namespace {

// Hands `search` every stretch of the text in which a match may start in
// [from, to), in order, with the offset of its first byte; stops where
// `search` returns true. Matches that lie wholly in one piece are searched
// where they stand; those that run on into the next piece, in a small copy.
template <typename Search>
void walk(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to, Search search)
{
    const qsizetype length = pattern.length();
    to = std::min(to, startLimit(text, pattern));
    from = std::max<qsizetype>(from, 0);
    while (from < to) {
        const QByteArrayView piece = text.chunk(from);
        const qsizetype pieceEnd = from + piece.size();
        const qsizetype inside = std::min(to, pieceEnd - length + 1);
        if (from < inside) {
            if (search(from, piece.first(inside - from + length - 1)))
                return;
            from = inside;
        }
        const qsizetype across = std::min(to, pieceEnd);
        if (from < across) {
            const QByteArray join = text.mid(from, across - from + length - 1);
            if (search(from, QByteArrayView(join)))
                return;
            from = across;
        }
    }
}

// Every match starting in [from, to), each stretch in one pass.
FindPattern::Matches matches(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to)
{
    FindPattern::Matches all;
    walk(text, pattern, from, to, [&](qsizetype offset, QByteArrayView stretch) {
        const FindPattern::Matches some = pattern.matchesIn(stretch);
        all.count += some.count;
        if (some.last >= 0)
            all.last = offset + some.last;
        return false;
    });
    return all;
}

} // namespace

qsizetype first(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to)
{
    qsizetype found = -1;
    walk(text, pattern, from, to, [&](qsizetype offset, QByteArrayView stretch) {
        const qsizetype at = pattern.indexIn(stretch);
        if (at >= 0)
            found = offset + at;
        return at >= 0;
    });
    return found;
}

qsizetype last(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to)
{
    return matches(text, pattern, from, to).last;
}

qint64 count(const FindText &text, const FindPattern &pattern, qsizetype from, qsizetype to)
{
    return matches(text, pattern, from, to).count;
}

} // namespace skyvane::findscan
