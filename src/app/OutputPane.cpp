#include "OutputPane.h"

#include "OutputPaneAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <limits>

namespace skyvane {

namespace {

// Bytes indexed per step: a few milliseconds of work, so that the window
// answers while a huge reply is indexed.
constexpr qsizetype indexStep = 1024 * 1024;
// Lines laid out into rows per step: a few milliseconds even when every
// line wraps or holds a tab.
constexpr qsizetype rowStep = 64 * 1024;
constexpr int margin = 4;
constexpr int tabColumns = 8;

bool isNavigationKey(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// Words are runs of characters other than blanks and line ends.
bool isWordByte(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

} // namespace

OutputPane::OutputPane(QWidget *parent) : QAbstractScrollArea(parent)
{
    OutputPaneAccessible::install();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(1);
    m_indexer.setInterval(0);
    connect(&m_indexer, &QTimer::timeout, this, &OutputPane::continueIndex);
    updateMetrics();
}

void OutputPane::setText(const QByteArray &text)
{
    OutputPaneAccessible::textRemoving(this, 0, m_text.size());
    m_text.setText(text);
    m_caret = m_anchor = 0;
    m_showingEnd = false;
    setTopRowQuietly(0); // a new text starts at its top
    resetView();
    OutputPaneAccessible::textInserted(this, 0, m_text.size());
}

void OutputPane::appendText(const QByteArray &text)
{
    if (text.isEmpty())
        return;
    m_text.append(text);
    // The last line may go on in what was added: lay it out again.
    forgetRowsFrom(m_text.lineCount() - 1);
    continueIndex();
    OutputPaneAccessible::textInserted(this, m_text.size() - text.size(), text.size());
}

void OutputPane::resetView()
{
    forgetRowsFrom(0);
    m_wantedColumn = -1;
    continueIndex();
}

// One step of the work behind a new text: index a slice of it and lay out
// the lines found. The first step also covers the first screen. The top
// line stays where it is, however many rows the lines above it turn out
// to take.
void OutputPane::continueIndex()
{
    const qsizetype top = topLine();
    const qint64 into = topRow() - rowStartOf(top);
    const bool done = m_text.indexSome(indexStep);
    buildRows(m_laidLines + rowStep);
    if (m_showingEnd && done) {
        m_showingEnd = false;
        settle(m_text.lineCount() - 1, std::numeric_limits<qint64>::max() / 2);
    } else if (m_showingEnd) {
        updateScrollBar();
        setTopRowQuietly(verticalScrollBar()->maximum());
    } else {
        settle(top, into);
    }
    viewport()->update();
    const bool rowsDone = done && m_laidLines == m_text.lineCount();
    if (rowsDone)
        m_indexer.stop();
    else if (!m_indexer.isActive())
        m_indexer.start();
}

void OutputPane::finishIndex()
{
    const qsizetype top = topLine();
    const qint64 into = topRow() - rowStartOf(top);
    m_text.indexAll();
    buildRows(m_text.lineCount());
    m_indexer.stop();
    if (m_showingEnd) {
        m_showingEnd = false;
        settle(m_text.lineCount() - 1, std::numeric_limits<qint64>::max() / 2);
    } else {
        settle(top, into);
    }
    viewport()->update();
}

// The last line found may still grow while the index is built: it is laid
// out once the index is complete.
qsizetype OutputPane::layableLines() const
{
    return m_text.indexed() ? m_text.lineCount() : m_text.lineCount() - 1;
}

void OutputPane::forgetRowsFrom(qsizetype line)
{
    line = std::max<qsizetype>(0, line);
    const auto from = [](std::deque<Wrapped> &list, qsizetype l) {
        return std::lower_bound(list.begin(), list.end(), l, [](const Wrapped &w, qsizetype x) { return w.line < x; });
    };
    if (line <= m_windowFrom) {
        m_windowFrom = m_windowTo = 0;
        m_windowWrapped.clear();
    } else if (line < m_windowTo) {
        m_windowTo = line;
        m_windowWrapped.erase(from(m_windowWrapped, line), m_windowWrapped.end());
    }
    m_laidLines = std::min(m_laidLines, line);
    m_wrapped.erase(from(m_wrapped, m_laidLines), m_wrapped.end());
    if (m_wrapped.empty())
        m_wrapped.shrink_to_fit(); // a huge text's blocks go back at once
}

qint64 OutputPane::extraAtEnd(const std::deque<Wrapped> &list) { return list.empty() ? 0 : list.back().extraThrough; }

// Lays out lines into rows: the lines from the top up to upToLine. A line
// no longer than a row takes one row, which only its length and the tab
// list need to tell; only the lines that wrap are remembered. Reaching the
// lines laid out around the screen joins them on.
void OutputPane::buildRows(qsizetype upToLine)
{
    upToLine = std::min(upToLine, layableLines());
    while (m_laidLines < upToLine) {
        const bool window = m_windowTo > m_windowFrom;
        const qsizetype stop = window ? std::min(upToLine, m_windowFrom) : upToLine;
        layLines(m_wrapped, m_laidLines, stop, extraAtEnd(m_wrapped));
        m_laidLines = stop;
        if (window && m_laidLines == m_windowFrom)
            mergeWindow();
    }
}

void OutputPane::layLines(std::deque<Wrapped> &wrapped, qsizetype from, qsizetype to, qint64 extra) const
{
    const std::deque<qsizetype> &tabs = m_text.tabLines();
    auto tab = std::lower_bound(tabs.begin(), tabs.end(), from);
    for (qsizetype line = from; line < to; ++line) {
        while (tab != tabs.end() && *tab < line)
            ++tab;
        const bool hasTab = tab != tabs.end() && *tab == line;
        if (!hasTab && m_text.lineNext(line) - m_text.lineStart(line) <= m_columns)
            continue;
        const qint64 rows = rowsOf(line);
        if (rows > 1) {
            extra += rows - 1;
            wrapped.push_back({line, extra});
        }
    }
}

void OutputPane::mergeWindow()
{
    const qint64 before = extraAtEnd(m_wrapped);
    for (const Wrapped &w : m_windowWrapped)
        m_wrapped.push_back({w.line, before + w.extraThrough});
    m_laidLines = m_windowTo;
    m_windowFrom = m_windowTo = 0;
    m_windowWrapped.clear();
}

// Lays out the lines [from, to) now: as more of the lines from the top
// when they follow on, else around the screen, apart from them.
void OutputPane::layOut(qsizetype from, qsizetype to)
{
    const qsizetype layable = layableLines();
    from = std::clamp<qsizetype>(from, 0, layable);
    to = std::clamp<qsizetype>(to, from, layable);
    if (from >= to)
        return;
    if (from <= m_laidLines) {
        buildRows(to);
        return;
    }
    if (m_windowTo == m_windowFrom || from < m_windowFrom || from > m_windowTo) {
        m_windowWrapped.clear();
        m_windowFrom = m_windowTo = from;
    }
    if (to > m_windowTo) {
        layLines(m_windowWrapped, m_windowTo, to, extraAtEnd(m_windowWrapped));
        m_windowTo = to;
    }
}

bool OutputPane::isLaid(qsizetype line) const
{
    return line < m_laidLines || (line >= m_windowFrom && line < m_windowTo);
}

qint64 OutputPane::rowsIn(qsizetype line) const { return isLaid(line) ? rowsOf(line) : 1; }

qint64 OutputPane::extraBefore(const std::deque<Wrapped> &list, qsizetype line)
{
    const auto it = std::lower_bound(list.begin(), list.end(), line,
                                     [](const Wrapped &w, qsizetype l) { return w.line < l; });
    return it == list.begin() ? 0 : (it - 1)->extraThrough;
}

// The line shown on row, where a line's first row is the line's number
// plus the extra rows of the wrapped lines before it in list.
qsizetype OutputPane::lineOfRowIn(const std::deque<Wrapped> &list, qint64 row)
{
    // The last wrapped line whose first row is at or before row.
    const auto firstRow = [&list](size_t k) { return list[k].line + (k == 0 ? 0 : list[k - 1].extraThrough); };
    size_t low = 0;
    size_t high = list.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (firstRow(middle) <= row)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        return qsizetype(row);
    const size_t k = low - 1;
    const qint64 start = firstRow(k);
    const qint64 end = start + 1 + list[k].extraThrough - (k == 0 ? 0 : list[k - 1].extraThrough);
    return row < end ? list[k].line : list[k].line + 1 + qsizetype(row - end);
}

qint64 OutputPane::extraRowsBefore(qsizetype line) const
{
    if (line <= m_laidLines)
        return extraBefore(m_wrapped, line);
    return extraAtEnd(m_wrapped) + extraBefore(m_windowWrapped, line);
}

qint64 OutputPane::rowStartOf(qsizetype line) const { return line + extraRowsBefore(line); }

qint64 OutputPane::totalRows() const { return rowStartOf(m_text.lineCount()); }

qsizetype OutputPane::lineOfRow(qint64 row) const
{
    const qsizetype line = row < rowStartOf(m_laidLines) ? lineOfRowIn(m_wrapped, row)
                                                         : lineOfRowIn(m_windowWrapped, row - extraAtEnd(m_wrapped));
    return std::clamp<qsizetype>(line, 0, m_text.lineCount() - 1);
}

// A new width or font. The lines on screen are laid out again at once, and
// the first step's worth from the top; the rest follow in steps. What was
// in view stays in view: the caret's line when it was on screen, the end
// when it was shown, else the top line on top.
OutputPane::InView OutputPane::inView() const
{
    InView now;
    now.top = topLine();
    now.topCell = (topRow() - rowStartOf(now.top)) * m_columns;
    const qint64 caretRow = m_showingEnd ? -1 : rowOf(m_caret);
    now.caretShown = m_showingEnd || (caretRow >= topRow() && caretRow < topRow() + visibleRows());
    now.atEnd = showsEnd();
    return now;
}

void OutputPane::relayout(const InView &was)
{
    forgetRowsFrom(0);
    buildRows(rowStep);
    settle(was.top, was.topCell / m_columns);
    if (was.atEnd)
        settle(m_text.lineCount() - 1, std::numeric_limits<qint64>::max() / 2);
    if (was.caretShown)
        ensureVisible(m_caret);
    viewport()->update();
    if (!m_text.indexed() || m_laidLines < m_text.lineCount())
        m_indexer.start();
}

// Lays out the lines the screen shows from the given line's row on, and
// puts that row on top. Where the text ends before the screen is full, the
// last rows are shown.
void OutputPane::settle(qsizetype line, qint64 rowInLine)
{
    const QScopedValueRollback<bool> quiet(m_settling, true);
    const qsizetype count = m_text.lineCount();
    const int visible = visibleRows();
    line = std::clamp<qsizetype>(line, 0, count - 1);
    layOut(line, line + visible + 1);
    updateScrollBar();
    qint64 wanted = rowStartOf(line) + std::clamp<qint64>(rowInLine, 0, rowsIn(line) - 1);
    if (wanted > verticalScrollBar()->maximum()) {
        layOut(count - visible - 1, count);
        updateScrollBar();
        wanted = verticalScrollBar()->maximum();
    }
    setTopRowQuietly(wanted);
}

void OutputPane::setTopRowQuietly(qint64 row)
{
    const QScopedValueRollback<bool> quiet(m_settling, true);
    verticalScrollBar()->setValue(int(std::clamp<qint64>(row, 0, INT_MAX)));
}

// The last row is on screen.
bool OutputPane::showsEnd() const
{
    return m_showingEnd || (m_text.indexed() && topRow() + visibleRows() >= totalRows());
}

void OutputPane::updateMetrics()
{
    const QFontMetricsF metrics(font());
    m_cellWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('0')));
    m_rowHeight = std::max(1, int(std::ceil(metrics.height())));
    m_ascent = int(std::ceil(metrics.ascent()));
    const int width = viewport()->width() - 2 * margin;
    m_columns = std::max<qint64>(1, qint64(width / m_cellWidth));
}

void OutputPane::updateScrollBar()
{
    const QScopedValueRollback<bool> quiet(m_settling, true);
    const qint64 rows = totalRows();
    QScrollBar *bar = verticalScrollBar();
    const int visible = visibleRows();
    bar->setPageStep(std::max(1, visible));
    bar->setRange(0, int(std::clamp<qint64>(rows - visible, 0, INT_MAX)));
}

int OutputPane::topRow() const { return verticalScrollBar()->value(); }

int OutputPane::visibleRows() const
{
    return std::max(1, (viewport()->height() - margin) / m_rowHeight);
}

qsizetype OutputPane::topLine() const { return lineOfRow(topRow()); }

OutputPane::Span OutputPane::spanOf(qsizetype line) const
{
    return {m_text.lineStart(line), m_text.lineEnd(line), m_text.lineNext(line), m_text.hasTab(line)};
}

qint64 OutputPane::cellsOf(const Span &span) const
{
    return span.tab ? cellOf(span, span.end) : span.end - span.start;
}

qint64 OutputPane::rowsOf(const Span &span) const
{
    const qint64 cells = cellsOf(span);
    return std::max<qint64>(1, (cells + m_columns - 1) / m_columns);
}

// The cell (column counted along the unwrapped line) at which the byte at
// offset is drawn.
qint64 OutputPane::cellOf(const Span &span, qsizetype offset) const
{
    offset = std::clamp(offset, span.start, span.end);
    if (!span.tab)
        return offset - span.start;
    const QByteArray bytes = m_text.span(span.start, offset);
    qint64 cell = 0;
    for (const char byte : bytes)
        cell = byte == '\t' ? (cell / tabColumns + 1) * tabColumns : cell + 1;
    return cell;
}

qsizetype OutputPane::offsetAtCell(const Span &span, qint64 cell) const
{
    if (!span.tab)
        return span.start + std::clamp<qint64>(cell, 0, span.end - span.start);
    const QByteArray bytes = m_text.span(span.start, span.end);
    qint64 at = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const qint64 next = bytes[i] == '\t' ? (at / tabColumns + 1) * tabColumns : at + 1;
        if (cell < next)
            return span.start + i + (cell - at > (next - at) / 2 ? 1 : 0);
        at = next;
    }
    return span.end;
}

// Where the row ends: at the next row's first byte, or after the line end.
qsizetype OutputPane::rowEnd(const Span &span, qint64 rowInLine) const
{
    return rowInLine >= rowsOf(span) - 1 ? span.next : offsetAtCell(span, (rowInLine + 1) * m_columns);
}

qint64 OutputPane::rowOf(qsizetype offset) const
{
    const qsizetype line = m_text.lineAt(offset);
    const qint64 row = isLaid(line) ? std::min(cellOf(line, offset) / m_columns, rowsOf(line) - 1) : 0;
    return rowStartOf(line) + row;
}

qint64 OutputPane::columnOf(qsizetype offset) const
{
    const qsizetype line = m_text.lineAt(offset);
    const qint64 cell = cellOf(line, offset);
    const qint64 row = std::min(cell / m_columns, rowsIn(line) - 1);
    return cell - row * m_columns;
}

qsizetype OutputPane::offsetAtRowColumn(qint64 row, qint64 column) const
{
    row = std::clamp<qint64>(row, 0, totalRows() - 1);
    const qsizetype line = lineOfRow(row);
    const qint64 rowInLine = row - rowStartOf(line);
    const bool lastRow = rowInLine >= rowsIn(line) - 1;
    // Off the end of a wrapped row the caret goes to that row's last character.
    const qint64 limit = lastRow ? column : std::min(column, m_columns - 1);
    return offsetAtCell(line, rowInLine * m_columns + std::max<qint64>(0, limit));
}

QString OutputPane::rowText(const Span &span, qint64 rowInLine) const
{
    const qint64 from = rowInLine * m_columns;
    if (!span.tab) {
        const qsizetype start = span.start + std::min<qint64>(from, span.end - span.start);
        return QString::fromLatin1(m_text.span(start, std::min<qint64>(start + m_columns, span.end)));
    }
    QString cells;
    for (const char byte : m_text.span(span.start, span.end)) {
        if (byte == '\t')
            cells += QString(tabColumns - cells.size() % tabColumns, QLatin1Char(' '));
        else
            cells += QLatin1Char(byte);
    }
    return cells.mid(from, m_columns);
}

// The rows on screen, one more than fit (the last may show in part).
std::vector<OutputPane::ScreenRow> OutputPane::screenRows() const
{
    if (m_showingEnd)
        return endRows();
    std::vector<ScreenRow> rows;
    const qint64 top = topRow();
    const qint64 total = totalRows();
    for (qint64 row = top; row < total && row <= top + visibleRows(); ++row) {
        const qsizetype line = lineOfRow(row);
        rows.push_back({spanOf(line), row - rowStartOf(line)});
    }
    return rows;
}

// The last screen of the text, found from its end by scanning back, so that
// it can be shown before the index has reached it.
std::vector<OutputPane::ScreenRow> OutputPane::endRows() const
{
    const int visible = visibleRows();
    std::vector<ScreenRow> rows;
    qsizetype next = m_text.size();
    qsizetype start = m_text.scanLineStart(next);
    Span span{start, next, next, false};
    for (;;) {
        span.tab = std::memchr(m_text.span(span.start, span.end).constData(), '\t', size_t(span.end - span.start));
        if (span.end == span.start)
            span.tab = false;
        for (qint64 r = rowsOf(span) - 1; r >= 0 && qsizetype(rows.size()) < visible; --r)
            rows.push_back({span, r});
        if (qsizetype(rows.size()) >= visible || span.start == 0)
            break;
        // The line before: its line end is CR LF, a lone CR or a lone LF.
        const qsizetype before = span.start;
        const bool pair = before >= 2 && m_text.at(before - 1) == '\n' && m_text.at(before - 2) == '\r';
        const qsizetype end = before - (pair ? 2 : 1);
        span = {m_text.scanLineStart(end), end, before, false};
    }
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// The end row that shows offset, or none.
const OutputPane::ScreenRow *OutputPane::endRowOf(const std::vector<ScreenRow> &rows, qsizetype offset) const
{
    for (const ScreenRow &row : rows) {
        if (offset < row.span.start || (offset >= row.span.next && row.span.next < m_text.size()))
            continue;
        const qint64 r = std::min(cellOf(row.span, offset) / m_columns, rowsOf(row.span) - 1);
        if (r == row.rowInLine)
            return &row;
    }
    return nullptr;
}

QPoint OutputPane::contentOrigin() const { return {margin, margin}; }

QRect OutputPane::characterRect(qsizetype offset) const
{
    qint64 row = 0;
    qint64 column = 0;
    if (m_showingEnd) {
        const std::vector<ScreenRow> rows = endRows();
        const ScreenRow *at = endRowOf(rows, offset);
        if (!at)
            return {};
        row = at - rows.data();
        column = cellOf(at->span, offset) - at->rowInLine * m_columns;
    } else {
        if (offset > m_text.indexedTo())
            return {};
        row = rowOf(offset) - topRow();
        column = columnOf(offset);
    }
    if (row < 0 || row > visibleRows())
        return {};
    const qreal x = contentOrigin().x() + column * m_cellWidth;
    const QRect inViewport(int(x), contentOrigin().y() + int(row) * m_rowHeight, int(std::ceil(m_cellWidth)), m_rowHeight);
    return inViewport.translated(viewport()->pos());
}

void OutputPane::rowSpan(qsizetype offset, qsizetype *start, qsizetype *end) const
{
    if (m_showingEnd) {
        const std::vector<ScreenRow> rows = endRows();
        if (const ScreenRow *at = endRowOf(rows, offset)) {
            *start = at->rowInLine > 0 ? offsetAtCell(at->span, at->rowInLine * m_columns) : at->span.start;
            *end = rowEnd(at->span, at->rowInLine);
            return;
        }
    }
    const qsizetype line = m_text.lineAt(offset);
    *start = m_text.lineStart(line);
    *end = m_text.lineNext(line);
    if (!isLaid(line))
        return;
    const Span span = spanOf(line);
    const qint64 row = std::min(cellOf(span, offset) / m_columns, rowsOf(span) - 1);
    if (row > 0)
        *start = offsetAtCell(span, row * m_columns);
    *end = rowEnd(span, row);
}

qsizetype OutputPane::offsetAt(const QPoint &panePoint) const
{
    const QPoint point = panePoint - viewport()->pos() - contentOrigin();
    const qint64 column = qint64(std::max<qreal>(0, point.x() / m_cellWidth + 0.5));
    const qint64 onScreen = point.y() < 0 ? -1 : point.y() / m_rowHeight;
    if (m_showingEnd) {
        const std::vector<ScreenRow> rows = endRows();
        if (rows.empty() || onScreen >= qint64(rows.size()))
            return m_text.size();
        const ScreenRow &at = rows[size_t(std::max<qint64>(0, onScreen))];
        const bool lastRow = at.rowInLine == rowsOf(at.span) - 1;
        const qint64 limit = lastRow ? column : std::min(column, m_columns - 1);
        return snap(offsetAtCell(at.span, at.rowInLine * m_columns + limit));
    }
    const qint64 row = topRow() + onScreen;
    if (row >= totalRows())
        return m_text.indexed() ? m_text.size() : m_text.lineStart(m_text.lineCount() - 1);
    return snap(offsetAtRowColumn(row, column));
}

void OutputPane::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette &colours = palette();
    const qsizetype selFrom = selectionStart();
    const qsizetype selTo = selectionEnd();
    const std::vector<ScreenRow> rows = screenRows();
    // Marks tint the background, so that the text keeps its own colour.
    QColor markColour = colours.color(QPalette::Highlight);
    markColour.setAlpha(80);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Span &line = rows[i].span;
        const qint64 rowInLine = rows[i].rowInLine;
        const QString text = rowText(line, rowInLine);
        const int y = contentOrigin().y() + int(i) * m_rowHeight;
        const QPointF baseline(contentOrigin().x(), y + m_ascent);

        // The part of this row that the bytes [from, to) take, in columns.
        const qsizetype rowFrom = offsetAtCell(line, rowInLine * m_columns);
        const qsizetype rowTo = rowEnd(line, rowInLine);
        const auto span = [&](qsizetype from, qsizetype to) {
            if (from >= rowTo || to <= rowFrom)
                return QRectF();
            const qint64 rowCell = rowInLine * m_columns;
            const qint64 c0 = std::max<qint64>(0, cellOf(line, std::max(from, rowFrom)) - rowCell);
            qint64 c1 = to >= rowTo ? text.size() + (to > line.end ? 1 : 0) : cellOf(line, to) - rowCell;
            c1 = std::max(c1, c0);
            return QRectF(contentOrigin().x() + c0 * m_cellWidth, y, (c1 - c0) * m_cellWidth, m_rowHeight);
        };
        if (m_marks) {
            for (const auto &[from, to] : m_marks(rowFrom, rowTo))
                painter.fillRect(span(from, to), markColour);
        }
        const QRectF selected = span(selFrom, selTo);
        painter.setPen(colours.color(QPalette::Text));
        if (!selected.isEmpty())
            painter.fillRect(selected, colours.brush(QPalette::Highlight));
        painter.drawText(baseline, text);
        if (!selected.isEmpty()) {
            painter.save();
            painter.setClipRect(selected);
            painter.setPen(colours.color(QPalette::HighlightedText));
            painter.drawText(baseline, text);
            painter.restore();
        }
    }
    if (hasFocus()) {
        const QRect caret = characterRect(m_caret).translated(-viewport()->pos());
        if (!caret.isNull())
            painter.fillRect(QRect(caret.left(), caret.top(), 1, caret.height()), colours.color(QPalette::Text));
    }
}

void OutputPane::setMarks(Marks marks)
{
    m_marks = std::move(marks);
    viewport()->update();
}

void OutputPane::marksChanged() { viewport()->update(); }

void OutputPane::resizeEvent(QResizeEvent *event)
{
    // What was in view, told before the new size is taken in.
    const InView was = inView();
    QAbstractScrollArea::resizeEvent(event);
    const qint64 before = m_columns;
    updateMetrics();
    if (m_showingEnd && m_columns != before) {
        // The last rows are drawn at the new width; the rows from the top
        // are laid out again in steps.
        forgetRowsFrom(0);
        m_indexer.start();
        viewport()->update();
    } else if (m_showingEnd)
        viewport()->update();
    else if (m_columns != before)
        relayout(was);
    else
        settle(was.atEnd ? m_text.lineCount() - 1 : was.top,
               was.atEnd ? std::numeric_limits<qint64>::max() / 2 : was.topCell / m_columns);
}

void OutputPane::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        const InView was = inView();
        QAbstractScrollArea::changeEvent(event);
        updateMetrics();
        if (m_showingEnd) {
            forgetRowsFrom(0);
            m_indexer.start();
        } else {
            relayout(was);
        }
        viewport()->update();
        return;
    }
    QAbstractScrollArea::changeEvent(event);
}

// The scroll bar was moved (by the person, or by keys): lay out what it
// shows. Moved away from the last rows drawn before the index reached them,
// the index is finished first, so that the move counts from the end.
void OutputPane::scrollContentsBy(int, int)
{
    if (!m_settling) {
        if (m_showingEnd) {
            const qint64 fromEnd = verticalScrollBar()->maximum() - topRow();
            finishIndex();
            setTopRowQuietly(verticalScrollBar()->maximum() - fromEnd);
        }
        const qint64 row = topRow();
        const qsizetype line = lineOfRow(row);
        settle(line, row - rowStartOf(line));
    }
    viewport()->update();
}

void OutputPane::placeCaretAfterFirstCharacter()
{
    select(0, 0);
    setCaret(nextPosition(0));
}

qsizetype OutputPane::previousPosition(qsizetype offset) const
{
    if (offset <= 0)
        return 0;
    if (offset >= 2 && m_text.at(offset - 1) == '\n' && m_text.at(offset - 2) == '\r')
        return offset - 2;
    return offset - 1;
}

qsizetype OutputPane::nextPosition(qsizetype offset) const
{
    if (offset >= m_text.size())
        return m_text.size();
    if (offset + 1 < m_text.size() && m_text.at(offset) == '\r' && m_text.at(offset + 1) == '\n')
        return offset + 2;
    return offset + 1;
}

// Ctrl+Right goes to the start of the next word, Ctrl+Left to the start of
// this word or the one before.
qsizetype OutputPane::wordStep(qsizetype offset, bool forward) const
{
    if (forward) {
        while (offset < m_text.size() && isWordByte(m_text.at(offset)))
            ++offset;
        while (offset < m_text.size() && !isWordByte(m_text.at(offset)))
            ++offset;
    } else {
        while (offset > 0 && !isWordByte(m_text.at(offset - 1)))
            --offset;
        while (offset > 0 && isWordByte(m_text.at(offset - 1)))
            --offset;
    }
    return offset;
}

// An offset between the CR and the LF of a pair moves before the pair.
qsizetype OutputPane::snap(qsizetype offset) const
{
    offset = std::clamp<qsizetype>(offset, 0, m_text.size());
    if (offset > 0 && offset < m_text.size() && m_text.at(offset) == '\n' && m_text.at(offset - 1) == '\r')
        return offset - 1;
    return offset;
}

void OutputPane::setCaret(qsizetype position, bool keepAnchor)
{
    const qsizetype oldFrom = selectionStart();
    const qsizetype oldTo = selectionEnd();
    const qsizetype oldCaret = m_caret;
    m_caret = snap(position);
    if (!keepAnchor)
        m_anchor = m_caret;
    ensureVisible(m_caret);
    viewport()->update();
    if (m_caret != oldCaret)
        announceCaret();
    if (selectionStart() != oldFrom || selectionEnd() != oldTo)
        announceSelection();
}

void OutputPane::select(qsizetype anchor, qsizetype caret)
{
    m_anchor = snap(anchor);
    setCaret(caret, true);
}

void OutputPane::selectAll() { select(0, m_text.size()); }

QByteArray OutputPane::selectedBytes() const
{
    return m_text.mid(selectionStart(), selectionEnd() - selectionStart());
}

void OutputPane::copy() const
{
    if (selectionStart() != selectionEnd())
        QGuiApplication::clipboard()->setText(QString::fromLatin1(selectedBytes()));
}

void OutputPane::copyToSelectionClipboard() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && selectionStart() != selectionEnd())
        clipboard->setText(QString::fromLatin1(selectedBytes()), QClipboard::Selection);
}

// Makes sure that the line holding offset is indexed. An offset among the
// last rows of a text still being indexed is shown from the end at once
// instead (false), while the index goes on in steps.
bool OutputPane::reachIndex(qsizetype offset)
{
    if (m_text.indexed() || offset < m_text.lineStart(m_text.lineCount() - 1))
        return true;
    const std::vector<ScreenRow> rows = endRows();
    if (!rows.empty() && offset >= offsetAtCell(rows.front().span, rows.front().rowInLine * m_columns)) {
        m_showingEnd = true;
        updateScrollBar();
        setTopRowQuietly(verticalScrollBar()->maximum());
        viewport()->update();
        if (!m_indexer.isActive())
            m_indexer.start();
        return false;
    }
    while (!m_text.indexed() && offset >= m_text.lineStart(m_text.lineCount() - 1))
        m_text.indexSome(indexStep);
    return true;
}

void OutputPane::ensureVisible(qsizetype offset)
{
    if (!reachIndex(offset))
        return;
    if (m_showingEnd) {
        m_showingEnd = false;
        updateScrollBar();
    }
    const qsizetype line = m_text.lineAt(offset);
    const int visible = visibleRows();
    const qsizetype top = topLine();
    const qint64 rowInLine = std::min(cellOf(line, offset) / m_columns, rowsOf(line) - 1);
    const qint64 row = rowOf(offset);
    if (line < top || (isLaid(line) && row < topRow())) {
        settle(line, rowInLine);
    } else if (!isLaid(line) || row >= topRow() + visible) {
        // Onto the last row of the screen, the lines above it laid out first.
        layOut(line - visible, line + 1);
        const qint64 newTop = rowOf(offset) - visible + 1;
        const qsizetype topLineNow = lineOfRow(newTop);
        settle(topLineNow, newTop - rowStartOf(topLineNow));
    }
    viewport()->update();
}

void OutputPane::ensureVisible(qsizetype start, qsizetype end)
{
    ensureVisible(std::max(start, end - 1));
    ensureVisible(start);
}

qsizetype OutputPane::moveByRows(qsizetype offset, qint64 rows)
{
    if (m_wantedColumn < 0)
        m_wantedColumn = columnOf(offset);
    // The lines passed over are laid out, so the move counts their rows.
    const qsizetype line = m_text.lineAt(offset);
    const qsizetype top = topLine();
    const qint64 into = topRow() - rowStartOf(top);
    layOut(rows < 0 ? line + rows : line, rows < 0 ? line + 1 : line + rows + 1);
    settle(top, into);
    const qint64 row = rowOf(offset) + rows;
    if (row < 0)
        return 0;
    if (row >= totalRows())
        return m_text.size();
    return offsetAtRowColumn(row, m_wantedColumn);
}

void OutputPane::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (!isNavigationKey(event)) {
        event->ignore();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // Moving by rows from the last rows drawn before the index reached
    // them needs the rows above: the index is finished first.
    const bool byRows = event->key() != Qt::Key_Left && event->key() != Qt::Key_Right;
    if (m_showingEnd && byRows && !control)
        finishIndex();
    const qint64 page = visibleRows();
    qsizetype target = m_caret;
    bool vertical = false;
    switch (event->key()) {
    case Qt::Key_Left:
        target = control ? wordStep(m_caret, false) : previousPosition(m_caret);
        break;
    case Qt::Key_Right:
        target = control ? wordStep(m_caret, true) : nextPosition(m_caret);
        break;
    case Qt::Key_Up:
        if (control) {
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
            return;
        }
        target = moveByRows(m_caret, -1);
        vertical = true;
        break;
    case Qt::Key_Down:
        if (control) {
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            return;
        }
        target = moveByRows(m_caret, 1);
        vertical = true;
        break;
    case Qt::Key_PageUp:
        target = moveByRows(m_caret, -page);
        verticalScrollBar()->setValue(int(verticalScrollBar()->value() - page));
        vertical = true;
        break;
    case Qt::Key_PageDown:
        target = moveByRows(m_caret, page);
        verticalScrollBar()->setValue(int(verticalScrollBar()->value() + page));
        vertical = true;
        break;
    case Qt::Key_Home:
        target = control ? 0 : offsetAtRowColumn(rowOf(m_caret), 0);
        break;
    case Qt::Key_End:
        if (control) {
            target = m_text.size(); // shown at once, also before the index reaches it
        } else {
            target = offsetAtRowColumn(rowOf(m_caret), m_columns);
        }
        break;
    }
    const qint64 wanted = m_wantedColumn;
    setCaret(target, extend);
    m_wantedColumn = vertical ? wanted : -1;
    if (extend)
        copyToSelectionClipboard();
}

bool OutputPane::event(QEvent *event)
{
    // The pane claims its own keys before they can act as shortcuts; the
    // menu's own sequences are kept for the menu by the window.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key == QKeySequence::Copy || isNavigationKey(key)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void OutputPane::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    const QPoint point = viewport()->mapTo(this, event->position().toPoint());
    setCaret(offsetAt(point), event->modifiers() & Qt::ShiftModifier);
}

void OutputPane::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = viewport()->mapTo(this, event->position().toPoint());
    setCaret(offsetAt(point), true);
}

void OutputPane::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        copyToSelectionClipboard();
    }
}

// Selects the word under the pointer: a run of characters other than
// blanks and line ends.
void OutputPane::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qsizetype at = offsetAt(viewport()->mapTo(this, event->position().toPoint()));
    qsizetype from = at;
    qsizetype to = at;
    while (from > 0 && isWordByte(m_text.at(from - 1)))
        --from;
    while (to < m_text.size() && isWordByte(m_text.at(to)))
        ++to;
    select(from, to);
    copyToSelectionClipboard();
}

void OutputPane::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("&Copy"), this, &OutputPane::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(selectionStart() != selectionEnd());
    menu.addSeparator();
    QAction *all = menu.addAction(tr("Select All"), this, &OutputPane::selectAll);
    all->setEnabled(!m_text.isEmpty());
    menu.exec(event->globalPos());
}

void OutputPane::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void OutputPane::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void OutputPane::announceCaret()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent moved(this, int(std::min<qsizetype>(m_caret, INT_MAX)));
    QAccessible::updateAccessibility(&moved);
}

void OutputPane::announceSelection()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextSelectionEvent selected(this, int(std::min<qsizetype>(selectionStart(), INT_MAX)),
                                           int(std::min<qsizetype>(selectionEnd(), INT_MAX)));
    QAccessible::updateAccessibility(&selected);
}

} // namespace skyvane
