#include "FindPattern.h"

#include <QChar>
#include <algorithm>
#include <cstring>

namespace skyvane {

namespace {

// Each Latin-1 character's folded case, where that is a Latin-1 character
// too (µ and ÿ fold beyond it and stay as they are).
const std::array<unsigned char, 256> &latin1Fold()
{
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> fold{};
        for (int c = 0; c < 256; ++c) {
            const char16_t folded = QChar(char16_t(c)).toCaseFolded().unicode();
            fold[size_t(c)] = folded < 256 ? static_cast<unsigned char>(folded) : static_cast<unsigned char>(c);
        }
        return fold;
    }();
    return table;
}

unsigned char foldOf(char c) { return latin1Fold()[static_cast<unsigned char>(c)]; }

// How often a byte turns up in a report, roughly: blanks, line ends, vowels
// and common consonants most. The rarest byte of a pattern finds the fewest
// false starts.
int commonness(unsigned char folded)
{
    static const char order[] = " e\r\ntaoinshrdlcumwfgypbvk.,0123456789";
    const char *at = std::strchr(order, folded);
    return at && folded ? int(sizeof order - (at - order)) : 0;
}

} // namespace

FindPattern::FindPattern(const QString &text, bool matchCase) : m_matchCase(matchCase), m_canMatch(true)
{
    m_bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            m_canMatch = false;
        m_bytes.append(char(c.unicode() & 0xff));
    }
    if (!matchCase) {
        m_folded = m_bytes;
        for (char &c : m_folded)
            c = char(foldOf(c));
    }
    const QByteArray &key = matchCase ? m_bytes : m_folded;
    for (qsizetype i = 1; i < key.size(); ++i)
        if (commonness(foldOf(key[i])) < commonness(foldOf(key[m_anchor])))
            m_anchor = i;
    if (key.isEmpty())
        return;
    // Every byte that stands for the anchor's letter.
    for (int c = 0; c < 256 && m_anchorCount < int(m_anchorBytes.size()); ++c) {
        const bool same = matchCase ? char(c) == key[m_anchor] : foldOf(char(c)) == uchar(key[m_anchor]);
        if (same)
            m_anchorBytes[size_t(m_anchorCount++)] = char(c);
    }
}

bool FindPattern::matchesAt(const char *at) const
{
    if (m_matchCase)
        return std::memcmp(at, m_bytes.constData(), size_t(m_bytes.size())) == 0;
    const char *folded = m_folded.constData();
    for (qsizetype i = 0; i < m_folded.size(); ++i)
        if (foldOf(at[i]) != uchar(folded[i]))
            return false;
    return true;
}

// Looks for the anchor byte in each of its cases and checks the whole
// pattern around each one found. Each case keeps its own next place, so
// that each is looked for once over the bytes however many matches there
// are (a case absent from the text is not sought to the end again after
// every match).
template<typename Found>
void FindPattern::foldedScan(const char *begin, const char *end, Found found) const
{
    // Where the anchor can stand for a whole match to fit.
    const char *from = begin + m_anchor;
    const char *to = end - (length() - m_anchor) + 1;
    std::array<const char *, 4> next{};
    auto seek = [&](int k, const char *at) {
        next[size_t(k)] = at < to ? static_cast<const char *>(std::memchr(at, m_anchorBytes[size_t(k)], size_t(to - at)))
                                  : nullptr;
    };
    for (int k = 0; k < m_anchorCount; ++k)
        seek(k, from);
    for (;;) {
        const char *at = nullptr;
        for (int k = 0; k < m_anchorCount; ++k)
            if (next[size_t(k)] && (!at || next[size_t(k)] < at))
                at = next[size_t(k)];
        if (!at)
            return;
        if (matchesAt(at - m_anchor) && !found(at - m_anchor - begin))
            return;
        for (int k = 0; k < m_anchorCount; ++k)
            if (next[size_t(k)] == at)
                seek(k, at + 1);
    }
}

qsizetype FindPattern::indexIn(QByteArrayView bytes) const
{
    if (!canMatch() || bytes.size() < length())
        return -1;
    const char *begin = bytes.data();
    if (m_matchCase) {
        const void *at = memmem(begin, size_t(bytes.size()), m_bytes.constData(), size_t(m_bytes.size()));
        return at ? static_cast<const char *>(at) - begin : -1;
    }
    qsizetype first = -1;
    foldedScan(begin, begin + bytes.size(), [&](qsizetype at) {
        first = at;
        return false;
    });
    return first;
}

FindPattern::Matches FindPattern::matchesIn(QByteArrayView bytes) const
{
    Matches matches;
    if (!canMatch() || bytes.size() < length())
        return matches;
    const char *begin = bytes.data();
    const char *end = begin + bytes.size();
    if (m_matchCase) {
        for (const char *from = begin; end - from >= length(); ++from) {
            from = static_cast<const char *>(memmem(from, size_t(end - from), m_bytes.constData(), size_t(length())));
            if (!from)
                break;
            ++matches.count;
            matches.last = from - begin;
        }
        return matches;
    }
    foldedScan(begin, end, [&](qsizetype at) {
        ++matches.count;
        matches.last = at;
        return true;
    });
    return matches;
}

} // namespace skyvane
