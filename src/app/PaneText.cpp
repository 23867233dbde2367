/*
 * Keeps the text as a list of shared pieces, each with the offset it starts at, and a deque of
 * line starts that grows by scanning forward. append only adds a piece. indexSome later scans
 * about a budget of bytes past m_indexedTo and pushes the start of each line it finds; it flags a
 * CR that ends the text, so that an append beginning with LF joins the two. pieceAt finds the
 * piece for an offset by binary search, and the byte readers go through it. The scan functions
 * look for line ends in the bytes themselves, without the index.
 */
#include "PaneText.h"

#include "platform/GradualRelease.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace skyvane {

namespace {

// Null both when the range is empty and when it holds no such byte, so callers test one pointer.
const char *find(const char *from, const char *end, char byte)
{
    return from < end ? static_cast<const char *>(std::memchr(from, byte, size_t(end - from))) : nullptr;
}

} // namespace

void PaneText::clear()
{
    m_pieces.clear();
    m_size = 0;
    m_starts.assign(1, 0);
    m_starts.shrink_to_fit();
    m_indexedTo = 0;
    m_pendingCr = false;
}

void PaneText::clear(GradualRelease &release)
{
    for (Piece &piece : m_pieces)
        release.add(std::move(piece.bytes));
    release.add(std::exchange(m_starts, {0}));
    clear();
}

void PaneText::setText(const QByteArray &text)
{
    clear();
    append(text);
}

void PaneText::append(const QByteArray &text)
{
    if (text.isEmpty())
        return;
    // A CR that ended the text so far and the LF that starts this piece are
    // one line end.
    if (m_pendingCr && text.front() == '\n' && m_indexedTo == m_size) {
        // Example: text "a\r" has starts {0, 2}, indexed to 2; appending "\nb" makes them {0, 3}
        // and indexing resumes at 3, so the LF is not found again as a line end of its own.
        ++m_starts.back();
        ++m_indexedTo;
    }
    // Any other first byte leaves the CR as a lone line end, which is already indexed.
    m_pendingCr = false;
    // The new piece starts where the text ended, which keeps the pieces sorted by from, as pieceAt
    // needs.
    m_pieces.append({m_size, text});
    m_size += text.size();
}

QByteArray PaneText::bytes() const
{
    // A single piece is returned shared; several pieces are joined into a copy.
    if (m_pieces.size() == 1)
        return m_pieces.front().bytes;
    return mid(0, m_size);
}

QList<QByteArray> PaneText::pieces() const
{
    QList<QByteArray> result;
    result.reserve(m_pieces.size());
    for (const Piece &piece : m_pieces)
        result.append(piece.bytes);
    return result;
}

const PaneText::Piece &PaneText::pieceAt(qsizetype offset) const
{
    // Binary search for the first piece that starts after offset; the piece before it holds
    // offset. Needs at least one piece and offset >= 0.
    auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), offset,
                               [](qsizetype value, const Piece &piece) { return value < piece.from; });
    return *(it - 1);
}

char PaneText::at(qsizetype offset) const
{
    const Piece &piece = pieceAt(offset);
    return piece.bytes.at(offset - piece.from);
}

QByteArrayView PaneText::chunk(qsizetype offset) const
{
    if (offset < 0 || offset >= m_size)
        return {};
    const Piece &piece = pieceAt(offset);
    return QByteArrayView(piece.bytes).sliced(offset - piece.from);
}

QByteArray PaneText::mid(qsizetype from, qsizetype length) const
{
    // Clamping makes a request past the text return only the part that overlaps it, possibly
    // nothing.
    from = std::clamp<qsizetype>(from, 0, m_size);
    length = std::clamp<qsizetype>(length, 0, m_size - from);
    QByteArray result;
    result.reserve(length);
    while (length > 0) {
        const Piece &piece = pieceAt(from);
        // Example: with pieces of 5 bytes at 0 and 10 bytes at 5, mid(3, 6) takes 2 bytes from the
        // first piece, then 4 from the second.
        const qsizetype take = std::min(length, piece.from + piece.bytes.size() - from);
        result.append(piece.bytes.constData() + (from - piece.from), take);
        from += take;
        length -= take;
    }
    return result;
}

bool PaneText::indexSome(qsizetype byteBudget)
{
    // At least one byte per call, so a zero or negative budget still makes progress; stop never
    // passes the text's end.
    const qsizetype stop = std::min(m_size, m_indexedTo + std::max<qsizetype>(byteBudget, 1));
    while (m_indexedTo < stop) {
        const Piece &piece = pieceAt(m_indexedTo);
        const char *base = piece.bytes.constData();
        const qsizetype pieceEnd = piece.from + piece.bytes.size();
        const char *pos = base + (m_indexedTo - piece.from);
        const char *end = base + (std::min(stop, pieceEnd) - piece.from);
        // The next LF and the next CR are each searched for again only once the scan has passed
        // them, so no byte is searched twice for the same kind.
        const char *lf = find(pos, end, '\n');
        const char *cr = find(pos, end, '\r');
        for (;;) {
            const char *at = (lf && (!cr || lf < cr)) ? lf : cr;
            if (!at)
                break;
            qsizetype next = piece.from + (at - base) + 1;
            if (at == cr) {
                // A CR's LF is looked for even beyond stop or in the next piece, so neither a
                // budget nor a piece boundary splits CR LF into two line ends.
                if (next < pieceEnd ? base[next - piece.from] == '\n' : (next < m_size && this->at(next) == '\n'))
                    ++next;
                else if (next == m_size)
                    m_pendingCr = true;
            }
            m_starts.push_back(next);
            // pos can land past end when the LF lay beyond stop; the step then ends there.
            pos = base + (next - piece.from);
            if (pos >= end)
                break;
            if (lf && lf < pos)
                lf = find(pos, end, '\n');
            if (cr && cr < pos)
                cr = find(pos, end, '\r');
        }
        // Indexed up to the step's end or, when a CR LF straddled it, just past the LF.
        m_indexedTo = piece.from + (std::max(pos, end) - base);
    }
    return m_indexedTo >= m_size;
}

qsizetype PaneText::lineEnd(qsizetype line) const
{
    // The last known line runs to where indexing has reached and has no line end yet.
    if (line + 1 >= lineCount())
        return m_indexedTo;
    const qsizetype next = m_starts[size_t(line + 1)];
    // The bound keeps the CR test inside this line, so a one-byte line end never reaches back into
    // the line before.
    const bool pair = next - 2 >= m_starts[size_t(line)] && at(next - 1) == '\n' && at(next - 2) == '\r';
    return next - (pair ? 2 : 1);
}

qsizetype PaneText::lineNext(qsizetype line) const
{
    return line + 1 < lineCount() ? m_starts[size_t(line + 1)] : m_indexedTo;
}

qsizetype PaneText::lineAt(qsizetype offset) const
{
    // The last start at or below offset; a CR LF's following start comes after the LF, so an
    // offset on the LF stays in the line the pair ends.
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    return qsizetype(it - m_starts.begin()) - 1;
}

QByteArray PaneText::lineBytes(qsizetype line) const { return span(lineStart(line), lineEnd(line)); }

QByteArray PaneText::span(qsizetype from, qsizetype to) const
{
    if (to <= from)
        return {};
    const Piece &piece = pieceAt(from);
    if (to <= piece.from + piece.bytes.size())
        return QByteArray::fromRawData(piece.bytes.constData() + (from - piece.from), to - from);
    return mid(from, to - from);
}

qsizetype PaneText::scanLineStart(qsizetype offset, qsizetype floor) const
{
    offset = std::clamp<qsizetype>(offset, 0, m_size);
    floor = std::clamp<qsizetype>(floor, 0, offset);
    while (offset > floor) {
        // Scans back one piece at a time, never below floor.
        const Piece &piece = pieceAt(offset - 1);
        const qsizetype from = std::max(piece.from, floor);
        const char *base = piece.bytes.constData() + (from - piece.from);
        const size_t length = size_t(offset - from);
        const auto *lf = static_cast<const char *>(memrchr(base, '\n', length));
        const auto *cr = static_cast<const char *>(memrchr(base, '\r', length));
        // The later of the last LF and the last CR found; the line starts right after it.
        const char *last = std::max(lf, cr, std::less<>());
        if (last)
            return from + (last - base) + 1;
        offset = from;
    }
    // No line end lies between floor and offset: the text's start counts as a line start, and any
    // other floor means the line began earlier.
    return floor == 0 ? 0 : -1;
}

qsizetype PaneText::scanLineNext(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, m_size);
    while (offset < m_size) {
        const QByteArrayView rest = chunk(offset);
        const auto *lf = static_cast<const char *>(std::memchr(rest.data(), '\n', size_t(rest.size())));
        const auto *cr = static_cast<const char *>(std::memchr(rest.data(), '\r', size_t(rest.size())));
        const char *first = std::min(lf ? lf : rest.end(), cr ? cr : rest.end());
        if (first != rest.end()) {
            const qsizetype at = offset + (first - rest.data());
            // A CR followed by an LF, even one in the next piece, counts as a single two-byte line
            // end.
            return at + (*first == '\r' && at + 1 < m_size && this->at(at + 1) == '\n' ? 2 : 1);
        }
        offset += rest.size();
    }
    return m_size;
}

} // namespace skyvane
