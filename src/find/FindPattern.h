#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

namespace skyvane {

// What is looked for: a text as the pane shows its bytes (one Latin-1
// character per byte), with or without regard to case. Without it, letters
// match their other case as Latin-1 has it, 8-bit letters included (É and é,
// Þ and þ); a character beyond Latin-1 can never match.
class FindPattern {
public:
    FindPattern() = default;
    FindPattern(const QString &text, bool matchCase);

    bool isEmpty() const { return m_bytes.isEmpty(); }
    // False for a text no pane can hold (a character beyond Latin-1).
    bool canMatch() const { return m_canMatch && !m_bytes.isEmpty(); }
    qsizetype length() const { return m_bytes.size(); }
    bool matchCase() const { return m_matchCase; }
    const QByteArray &bytes() const { return m_bytes; }

    // The first place in bytes where the whole pattern stands, or -1.
    qsizetype indexIn(QByteArrayView bytes) const;
    bool matchesAt(const char *at) const;

    // Every place in bytes where the whole pattern stands, overlapping ones
    // included, found in one pass.
    struct Matches {
        qint64 count = 0;
        qsizetype last = -1; // where the last one starts, or -1
    };
    Matches matchesIn(QByteArrayView bytes) const;

private:
    // Calls found(offset) for each match in [begin, end), nearest first,
    // until it returns false.
    template<typename Found>
    void foldedScan(const char *begin, const char *end, Found found) const;

    QByteArray m_bytes;  // as typed
    QByteArray m_folded; // each byte folded, when case is ignored
    bool m_matchCase = false;
    bool m_canMatch = false;
    // Matches are looked for by one byte of the pattern (the one least
    // likely in a report) in each of its cases.
    qsizetype m_anchor = 0;
    std::array<char, 4> m_anchorBytes{};
    int m_anchorCount = 0;
};

} // namespace skyvane
