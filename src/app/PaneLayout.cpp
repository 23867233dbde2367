#include "PaneLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace skyvane {

namespace {

constexpr qint64 tabColumns = 8;
// A line longer than this starts a row at the first word after each
// multiple of it in the text's offsets (see stretchStart()).
constexpr qsizetype stretch = 64 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// An empty view may have no data at all, which memchr must not be given.
const char *findByte(QByteArrayView bytes, char byte)
{
    if (bytes.isEmpty())
        return nullptr;
    return static_cast<const char *>(std::memchr(bytes.data(), byte, size_t(bytes.size())));
}

qint64 tabStop(qint64 cell) { return (cell / tabColumns + 1) * tabColumns; }

} // namespace

void PaneLayout::setColumns(qint64 columns)
{
    m_columns = std::max<qint64>(1, columns);
    reset();
}

void PaneLayout::reset()
{
    m_stretchStarts.fill({-1, -1});
    m_marks.assign(1, Mark{0, 0});
    m_marks.shrink_to_fit();
    m_laidTo = 0;
    m_laidRows = 0;
    m_complete = false;
}

// Only the rows that reached the old end looked at bytes that may now go
// on differently (a lone CR may have got its LF, a word its rest), and the
// rows around a multiple of the stretch that lay within a row's width of
// it (where a long line breaks at the first word after it): they are laid
// out again, from the last kept start before them.
void PaneLayout::textAppended(qsizetype oldSize)
{
    m_stretchStarts.fill({-1, -1});
    qsizetype from = oldSize;
    const qsizetype multiple = std::max<qsizetype>(0, oldSize - 1) / stretch * stretch;
    if (multiple > 0 && oldSize - multiple <= m_columns + 1)
        from = multiple - m_columns - 2;
    if (!m_complete && m_laidTo < from)
        return;
    while (m_marks.size() > 1 && m_marks.back().offset >= from)
        m_marks.pop_back();
    m_laidTo = m_marks.back().offset;
    m_laidRows = m_marks.back().row;
    m_complete = false;
}

bool PaneLayout::layOutSome(qint64 work)
{
    const qint64 stop = m_visited + std::max<qint64>(1, work);
    while (!m_complete && m_visited < stop) {
        const Row row = rowFrom(m_laidTo);
        ++m_laidRows;
        if (isLast(row)) {
            m_complete = true;
            m_laidTo = m_text.size();
            break;
        }
        m_laidTo = row.next;
        if (m_laidRows % markEvery == 0)
            m_marks.push_back({m_laidRows, m_laidTo});
    }
    return m_complete;
}

void PaneLayout::layOutAll() { layOutSome(std::numeric_limits<qint64>::max() / 2); }

// The bytes [offset, offset + length): where they lie, or copied when they
// run over from one of the text's pieces into the next.
QByteArrayView PaneLayout::bytesAt(qsizetype offset, qsizetype length, QByteArray &copy) const
{
    length = std::clamp<qsizetype>(length, 0, m_text.size() - offset);
    m_visited += length;
    const QByteArrayView where = m_text.chunk(offset);
    if (where.size() >= length)
        return where.first(length);
    copy = m_text.mid(offset, length);
    return copy;
}

bool PaneLayout::isLast(const Row &row) const { return row.next >= m_text.size() && row.end == row.next; }

PaneLayout::Row PaneLayout::lineEndAt(qsizetype start, qsizetype at) const
{
    qsizetype next = at + 1;
    if (m_text.at(at) == '\r' && next < m_text.size() && m_text.at(next) == '\n')
        ++next;
    return {start, at, next};
}

// The blank at `from` did not fit: it and the blanks after it stay on the
// row, and a line end right after them too.
PaneLayout::Row PaneLayout::hangBlanks(qsizetype start, qsizetype from) const
{
    const qsizetype size = m_text.size();
    qsizetype at = from;
    while (at < size) {
        const QByteArrayView piece = m_text.chunk(at);
        const auto nonBlank = std::find_if(piece.begin(), piece.end(), [](char c) { return !isBlank(c); });
        const qsizetype blanks = nonBlank - piece.begin();
        m_visited += blanks + 1;
        at += blanks;
        if (nonBlank != piece.end())
            break;
    }
    if (at < size && isLineEnd(m_text.at(at)))
        return lineEndAt(start, at);
    return {start, at, at};
}

PaneLayout::Row PaneLayout::rowFrom(qsizetype start) const
{
    const Row row = naturalRowFrom(start);
    // A stretch of a long line that starts inside the row ends it there.
    const qsizetype here = start - start % stretch;
    for (const qsizetype at : {here, here + stretch}) {
        if (at + m_columns <= start || at >= row.next)
            continue;
        const qsizetype cut = stretchStart(at);
        if (cut > start && cut < row.next)
            return {start, cut, cut};
    }
    return row;
}

PaneLayout::Row PaneLayout::naturalRowFrom(qsizetype start) const
{
    const qsizetype size = m_text.size();
    if (start >= size)
        return {size, size, size};
    // A row takes at most columns() characters, so a line end or the first
    // character that does not fit lies among these bytes.
    QByteArray copy;
    const QByteArrayView bytes = bytesAt(start, m_columns + 2, copy);
    const char *begin = bytes.data();
    const char *lf = findByte(bytes, '\n');
    const char *cr = findByte(bytes, '\r');
    const char *lineEnd = lf && (!cr || lf < cr) ? lf : cr;
    const char *tab = findByte(bytes, '\t');
    if (tab && (!lineEnd || tab < lineEnd))
        return rowWithTabs(start, bytes);
    if (lineEnd && lineEnd - begin <= m_columns)
        return lineEndAt(start, start + (lineEnd - begin));
    if (bytes.size() <= m_columns)
        return {start, size, size}; // the text ends on this row
    // One character per cell: the one at columns() does not fit.
    if (isBlank(begin[m_columns]))
        return hangBlanks(start, start + m_columns);
    if (const void *blank = memrchr(begin, ' ', size_t(m_columns))) {
        const qsizetype after = start + (static_cast<const char *>(blank) - begin) + 1;
        return {start, after, after};
    }
    return {start, start + m_columns, start + m_columns};
}

PaneLayout::Row PaneLayout::rowWithTabs(qsizetype start, QByteArrayView bytes) const
{
    qint64 cell = 0;
    qsizetype breakAfter = -1; // after the last blank that fitted
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (isLineEnd(c))
            return lineEndAt(start, start + i);
        const qint64 next = c == '\t' ? tabStop(cell) : cell + 1;
        if (next > m_columns) {
            if (isBlank(c))
                return hangBlanks(start, start + i);
            // A character fits on an empty row, so i > 0 here.
            const qsizetype end = breakAfter > 0 ? breakAfter : start + i;
            return {start, end, end};
        }
        cell = next;
        if (isBlank(c))
            breakAfter = start + i + 1;
    }
    return {start, m_text.size(), m_text.size()};
}

qint64 PaneLayout::cellOf(const Row &row, qsizetype offset) const
{
    offset = std::clamp(offset, row.start, row.end);
    // Each byte takes a cell at least: only the first columns() count.
    QByteArray copy;
    const QByteArrayView bytes = bytesAt(row.start, std::min<qsizetype>(offset - row.start, m_columns), copy);
    if (!findByte(bytes, '\t'))
        return std::min<qint64>(offset - row.start, m_columns);
    qint64 cell = 0;
    for (const char c : bytes)
        cell = c == '\t' ? tabStop(cell) : cell + 1;
    return std::min(cell, m_columns);
}

qsizetype PaneLayout::offsetAtCell(const Row &row, qint64 cell) const
{
    if (cell <= 0)
        return row.start;
    QByteArray copy;
    const QByteArrayView bytes = bytesAt(row.start, std::min<qsizetype>(row.end - row.start, m_columns), copy);
    if (!findByte(bytes, '\t'))
        return cell < bytes.size() ? row.start + qsizetype(cell) : row.end;
    qint64 at = 0;
    for (qsizetype i = 0; i < bytes.size() && at < m_columns; ++i) {
        // A tab that does not fit is drawn to the edge.
        const qint64 next = bytes[i] == '\t' ? std::min(tabStop(at), m_columns) : at + 1;
        if (cell < next)
            return row.start + i + (cell - at > (next - at) / 2 ? 1 : 0);
        at = next;
    }
    return row.end;
}

qsizetype PaneLayout::characterAtCell(const Row &row, qint64 cell) const
{
    const qsizetype nearest = offsetAtCell(row, cell);
    // The second half of a tab is nearest to the offset after it.
    return nearest > row.start && nearest <= row.end && cellOf(row, nearest) > cell ? nearest - 1 : nearest;
}

QString PaneLayout::rowText(const Row &row) const
{
    QByteArray copy;
    const QByteArrayView bytes = bytesAt(row.start, std::min<qsizetype>(row.end - row.start, m_columns), copy);
    if (!findByte(bytes, '\t'))
        return QString::fromLatin1(bytes);
    QString cells;
    cells.reserve(m_columns);
    for (const char c : bytes) {
        if (c == '\t')
            cells += QString(tabStop(cells.size()) - cells.size(), QLatin1Char(' '));
        else
            cells += QLatin1Char(c);
    }
    cells.truncate(m_columns);
    return cells;
}

const PaneLayout::Mark &PaneLayout::markAtOrBefore(qsizetype offset) const
{
    const auto after = std::upper_bound(m_marks.begin(), m_marks.end(), offset,
                                        [](qsizetype value, const Mark &mark) { return value < mark.offset; });
    return *(after - 1);
}

// The row start that begins the stretch of a long line at `at` (a
// multiple of the stretch), or -1: a line that began a stretch or more
// before it breaks there, at the first word start within a row's width (or
// right there, in a longer word), whatever the rows before. So the rows of
// a long line are found from the stretch before them, never from its start,
// and the steps find the same rows. A line shorter than a stretch never
// breaks there.
qsizetype PaneLayout::stretchStart(qsizetype at) const
{
    const qsizetype size = m_text.size();
    if (at <= 0 || at >= size)
        return -1;
    for (const auto &[where, start] : m_stretchStarts)
        if (where == at)
            return start;
    const qsizetype start = findStretchStart(at);
    m_stretchStarts = {std::pair(at, start), m_stretchStarts[0]};
    return start;
}

qsizetype PaneLayout::findStretchStart(qsizetype at) const
{
    const qsizetype lineStart = m_text.scanLineStart(at, at - stretch);
    m_visited += lineStart > at - stretch ? at - lineStart : stretch;
    if (lineStart > at - stretch)
        return -1;
    QByteArray copy;
    const QByteArrayView bytes = bytesAt(at - 1, m_columns + 1, copy);
    for (qsizetype i = 1; i < bytes.size(); ++i) {
        if (isLineEnd(bytes[i]))
            return -1; // the line ends first: the next one starts a row anyway
        if (!isBlank(bytes[i]) && isBlank(bytes[i - 1]))
            return at - 1 + i;
    }
    return at;
}

// A row start at or before offset, from which the rows are laid out to
// reach it: a kept start of the rows from the top, where the steps
// stopped, the start of its line, or the start of a stretch of it.
qsizetype PaneLayout::anchorFor(qsizetype offset) const
{
    if (laidOutTo(offset))
        return markAtOrBefore(offset).offset;
    qsizetype anchor = m_laidTo;
    anchor = std::max(anchor, m_text.scanLineStart(offset, std::max(anchor, offset - 3 * stretch)));
    // Failing a line start in three stretches, both stretches below are in its line.
    const qsizetype here = offset - offset % stretch;
    for (const qsizetype at : {here, here - stretch}) {
        const qsizetype start = stretchStart(at);
        if (start > anchor && start <= offset)
            return start;
    }
    return anchor;
}

qsizetype PaneLayout::walkTo(qsizetype from, qsizetype offset) const
{
    Row row = rowFrom(from);
    while (row.next <= offset && !isLast(row))
        row = rowFrom(row.next);
    return row.start;
}

qsizetype PaneLayout::rowStartAt(qsizetype offset) const
{
    const qsizetype size = m_text.size();
    if (offset >= size) {
        if (size == 0 || isLineEnd(m_text.at(size - 1)))
            return size; // the empty row after the last line end
        offset = size - 1;
    }
    offset = std::max<qsizetype>(0, offset);
    if (offset > 0 && m_text.at(offset) == '\n' && m_text.at(offset - 1) == '\r')
        --offset;
    return walkTo(anchorFor(offset), offset);
}

qsizetype PaneLayout::rowStartMoved(qsizetype rowStart, qint64 rows, qint64 *moved) const
{
    qint64 passed = 0;
    if (rows < 0) {
        rowStart = rowsUp(rowStart, -rows, &passed);
    } else {
        Row row = rowFrom(rowStart);
        while (passed < rows && !isLast(row)) {
            row = rowFrom(row.next);
            ++passed;
        }
        rowStart = row.start;
    }
    if (moved)
        *moved = passed;
    return rowStart;
}

// Up by row numbers among the rows laid out from the top; beyond them, the
// rows before are laid out from a start before them, as many times as it
// takes.
qsizetype PaneLayout::rowsUp(qsizetype rowStart, qint64 rows, qint64 *moved) const
{
    qint64 done = 0;
    qsizetype at = rowStart;
    while (done < rows && at > 0) {
        if (at <= m_laidTo || m_complete) {
            const qint64 number = rowNumber(at);
            const qint64 target = std::max<qint64>(0, number - (rows - done));
            done += number - target;
            at = rowStartOfNumber(target);
            break;
        }
        qsizetype before = at - 1;
        if (before > 0 && m_text.at(before) == '\n' && m_text.at(before - 1) == '\r')
            --before;
        std::vector<qsizetype> starts;
        Row row = rowFrom(anchorFor(before));
        for (;;) {
            starts.push_back(row.start);
            if (row.next >= at || isLast(row))
                break;
            row = rowFrom(row.next);
        }
        const qint64 take = std::min<qint64>(rows - done, qint64(starts.size()));
        at = starts[starts.size() - size_t(take)];
        done += take;
    }
    *moved = done;
    return at;
}

qint64 PaneLayout::rowNumber(qsizetype rowStart) const
{
    if (rowStart >= m_laidTo && !m_complete)
        return m_laidRows + estimate(m_laidTo, rowStart);
    const Mark &mark = markAtOrBefore(rowStart);
    qint64 number = mark.row;
    Row row = rowFrom(mark.offset);
    while (row.next <= rowStart && !isLast(row)) {
        row = rowFrom(row.next);
        ++number;
    }
    return number;
}

qsizetype PaneLayout::rowStartOfNumber(qint64 row) const
{
    row = std::max<qint64>(0, row);
    if (row < m_laidRows || m_complete) {
        row = std::min(row, m_laidRows - 1);
        const Mark &mark = m_marks[size_t(row / markEvery)];
        return rowStartMoved(mark.offset, row - mark.row);
    }
    // Where the estimate of the rows after the laid-out ones reaches it:
    // by lines of the index's average length, or by full rows.
    const qint64 beyond = row - m_laidRows;
    const qsizetype size = m_text.size();
    const qsizetype byRows = m_laidTo + qsizetype(std::min<qint64>(beyond, size / m_columns + 1) * m_columns);
    qsizetype byLines = size;
    const qsizetype indexed = m_text.indexedTo();
    if (indexed > 0) {
        const qsizetype average = std::max<qsizetype>(1, indexed / m_text.lineCount());
        const qsizetype first = m_laidTo < indexed ? m_text.lineAt(m_laidTo) : m_text.lineCount() - 1;
        const qsizetype line = first + qsizetype(std::min<qint64>(beyond, size));
        if (line < m_text.lineCount())
            byLines = m_text.lineStart(line);
        else
            byLines = std::max(m_laidTo, indexed) + std::min<qsizetype>(size, (line - m_text.lineCount() + 1) * average);
    }
    return rowStartAt(std::min({byRows, byLines, size}));
}

qint64 PaneLayout::rowCount() const
{
    if (m_complete)
        return m_laidRows;
    return m_laidRows + estimate(m_laidTo, m_text.size()) + 1;
}

// Rows in [from, to) not laid out yet: a row for each line start the index
// knows of there, lines of its average length where it has not been yet, or
// full rows, whichever are more.
qint64 PaneLayout::estimate(qsizetype from, qsizetype to) const
{
    if (to <= from)
        return 0;
    const qint64 byRows = (to - from) / m_columns;
    qint64 lines = 0;
    const qsizetype indexed = m_text.indexedTo();
    if (from < indexed)
        lines += m_text.lineAt(std::min(to, indexed)) - m_text.lineAt(from);
    if (to > indexed && indexed > 0)
        lines += (to - std::max(from, indexed)) / std::max<qsizetype>(1, indexed / m_text.lineCount());
    return std::max(lines, byRows);
}

} // namespace skyvane
