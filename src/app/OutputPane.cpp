#include "OutputPane.h"

#include "OutputPaneAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstring>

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
    resetView();
    verticalScrollBar()->setValue(0);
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
// the lines found. The first step also covers the first screen.
void OutputPane::continueIndex()
{
    const bool done = m_text.indexSome(indexStep);
    buildRows(std::min(m_text.lineCount(), m_laidLines + rowStep));
    const bool rowsDone = done && m_laidLines == m_text.lineCount();
    updateScrollBar();
    viewport()->update();
    if (rowsDone)
        m_indexer.stop();
    else if (!m_indexer.isActive())
        m_indexer.start();
}

void OutputPane::finishIndex()
{
    m_text.indexAll();
    buildRows(m_text.lineCount());
    m_indexer.stop();
    updateScrollBar();
}

void OutputPane::forgetRowsFrom(qsizetype line)
{
    m_laidLines = std::min(m_laidLines, std::max<qsizetype>(0, line));
    const auto from = std::lower_bound(m_wrapped.begin(), m_wrapped.end(), m_laidLines,
                                       [](const Wrapped &w, qsizetype l) { return w.line < l; });
    m_wrapped.erase(from, m_wrapped.end());
    if (m_wrapped.empty())
        m_wrapped.shrink_to_fit(); // a huge text's blocks go back at once
}

// Lays out lines into rows up to upToLine. A line no longer than a row
// takes one row, which only its length and the tab list need to tell;
// only the lines that wrap are remembered.
void OutputPane::buildRows(qsizetype upToLine)
{
    upToLine = std::min(upToLine, m_text.lineCount());
    // The last line found so far may still grow while the index is built.
    if (!m_text.indexed() && m_laidLines == m_text.lineCount())
        forgetRowsFrom(m_laidLines - 1);
    const std::deque<qsizetype> &tabs = m_text.tabLines();
    auto tab = std::lower_bound(tabs.begin(), tabs.end(), m_laidLines);
    qint64 extra = m_wrapped.empty() ? 0 : m_wrapped.back().extraThrough;
    for (qsizetype line = m_laidLines; line < upToLine; ++line) {
        while (tab != tabs.end() && *tab < line)
            ++tab;
        const bool hasTab = tab != tabs.end() && *tab == line;
        if (!hasTab && m_text.lineNext(line) - m_text.lineStart(line) <= m_columns)
            continue;
        const qint64 rows = rowsOf(line);
        if (rows > 1) {
            extra += rows - 1;
            m_wrapped.push_back({line, extra});
        }
    }
    m_laidLines = std::max(m_laidLines, upToLine);
}

qint64 OutputPane::extraRowsBefore(qsizetype line) const
{
    const auto it = std::lower_bound(m_wrapped.begin(), m_wrapped.end(), line,
                                     [](const Wrapped &w, qsizetype l) { return w.line < l; });
    return it == m_wrapped.begin() ? 0 : (it - 1)->extraThrough;
}

qint64 OutputPane::rowStartOf(qsizetype line) const { return line + extraRowsBefore(line); }

qint64 OutputPane::totalRows() const { return rowStartOf(m_laidLines); }

// A new width or font: the lines down to the bottom of the screen are laid
// out again at once, keeping the top line on top; the rest follow in steps.
void OutputPane::relayout()
{
    const qsizetype top = topLine();
    forgetRowsFrom(0);
    buildRows(top + 1 + visibleRows());
    updateScrollBar();
    verticalScrollBar()->setValue(int(std::min<qint64>(rowStartOf(std::min(top, std::max<qsizetype>(0, m_laidLines - 1))), INT_MAX)));
    viewport()->update();
    if (m_laidLines < m_text.lineCount() && !m_indexer.isActive())
        m_indexer.start();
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

bool OutputPane::lineHasTab(qsizetype line) const { return m_text.hasTab(line); }

qint64 OutputPane::cellsOf(qsizetype line) const
{
    const qsizetype length = m_text.lineEnd(line) - m_text.lineStart(line);
    if (!lineHasTab(line))
        return length;
    return cellOf(line, m_text.lineEnd(line));
}

qint64 OutputPane::rowsOf(qsizetype line) const
{
    const qint64 cells = cellsOf(line);
    return std::max<qint64>(1, (cells + m_columns - 1) / m_columns);
}

// The cell (column counted along the unwrapped line) at which the byte at
// offset is drawn.
qint64 OutputPane::cellOf(qsizetype line, qsizetype offset) const
{
    const qsizetype start = m_text.lineStart(line);
    offset = std::clamp(offset, start, m_text.lineEnd(line));
    if (!lineHasTab(line))
        return offset - start;
    const QByteArray bytes = m_text.lineBytes(line);
    qint64 cell = 0;
    for (qsizetype i = 0; i < offset - start; ++i)
        cell = bytes[i] == '\t' ? (cell / tabColumns + 1) * tabColumns : cell + 1;
    return cell;
}

qsizetype OutputPane::offsetAtCell(qsizetype line, qint64 cell) const
{
    const qsizetype start = m_text.lineStart(line);
    const qsizetype end = m_text.lineEnd(line);
    if (!lineHasTab(line))
        return start + std::clamp<qint64>(cell, 0, end - start);
    const QByteArray bytes = m_text.lineBytes(line);
    qint64 at = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const qint64 next = bytes[i] == '\t' ? (at / tabColumns + 1) * tabColumns : at + 1;
        if (cell < next)
            return start + i + (cell - at > (next - at) / 2 ? 1 : 0);
        at = next;
    }
    return end;
}

qsizetype OutputPane::lineOfRow(qint64 row) const
{
    if (m_laidLines == 0)
        return 0;
    // The last wrapped line whose first row is at or before row.
    const auto firstRow = [this](size_t k) {
        return m_wrapped[k].line + (k == 0 ? 0 : m_wrapped[k - 1].extraThrough);
    };
    size_t low = 0;
    size_t high = m_wrapped.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (firstRow(middle) <= row)
            low = middle + 1;
        else
            high = middle;
    }
    qsizetype line = qsizetype(row);
    if (low > 0) {
        const size_t k = low - 1;
        const qint64 start = firstRow(k);
        const qint64 end = start + 1 + m_wrapped[k].extraThrough - (k == 0 ? 0 : m_wrapped[k - 1].extraThrough);
        line = row < end ? m_wrapped[k].line : m_wrapped[k].line + 1 + qsizetype(row - end);
    }
    return std::clamp<qsizetype>(line, 0, m_laidLines - 1);
}

qint64 OutputPane::rowOf(qsizetype offset) const
{
    const qsizetype line = m_text.lineAt(offset);
    if (line >= m_laidLines)
        return totalRows();
    const qint64 row = std::min(cellOf(line, offset) / m_columns, rowsOf(line) - 1);
    return rowStartOf(line) + row;
}

qint64 OutputPane::columnOf(qsizetype offset) const
{
    const qsizetype line = m_text.lineAt(offset);
    const qint64 cell = cellOf(line, offset);
    const qint64 row = std::min(cell / m_columns, rowsOf(line) - 1);
    return cell - row * m_columns;
}

qsizetype OutputPane::offsetAtRowColumn(qint64 row, qint64 column) const
{
    if (m_laidLines == 0)
        return 0;
    row = std::clamp<qint64>(row, 0, totalRows() - 1);
    const qsizetype line = lineOfRow(row);
    const qint64 rowInLine = row - rowStartOf(line);
    const bool lastRow = rowInLine == rowsOf(line) - 1;
    // Off the end of a wrapped row the caret goes to that row's last character.
    const qint64 limit = lastRow ? column : std::min(column, m_columns - 1);
    return offsetAtCell(line, rowInLine * m_columns + std::max<qint64>(0, limit));
}

QString OutputPane::rowText(qsizetype line, qint64 rowInLine) const
{
    const QByteArray bytes = m_text.lineBytes(line);
    const qint64 from = rowInLine * m_columns;
    if (!lineHasTab(line))
        return QString::fromLatin1(bytes.mid(from, m_columns));
    QString cells;
    for (const char byte : bytes) {
        if (byte == '\t')
            cells += QString(tabColumns - cells.size() % tabColumns, QLatin1Char(' '));
        else
            cells += QLatin1Char(byte);
    }
    return cells.mid(from, m_columns);
}

QPoint OutputPane::contentOrigin() const { return {margin, margin}; }

QRect OutputPane::characterRect(qsizetype offset) const
{
    const qint64 row = rowOf(offset) - topRow();
    if (row < 0 || row > visibleRows())
        return {};
    const qreal x = contentOrigin().x() + columnOf(offset) * m_cellWidth;
    const QRect inViewport(int(x), contentOrigin().y() + int(row) * m_rowHeight, int(std::ceil(m_cellWidth)), m_rowHeight);
    return inViewport.translated(viewport()->pos());
}

void OutputPane::rowSpan(qsizetype offset, qsizetype *start, qsizetype *end) const
{
    const qsizetype line = m_text.lineAt(offset);
    *start = m_text.lineStart(line);
    *end = m_text.lineNext(line);
    if (line >= m_laidLines)
        return;
    const qint64 rows = rowsOf(line);
    const qint64 row = std::min(cellOf(line, offset) / m_columns, rows - 1);
    if (row > 0)
        *start = offsetAtCell(line, row * m_columns);
    if (row < rows - 1)
        *end = offsetAtCell(line, (row + 1) * m_columns);
}

qsizetype OutputPane::offsetAt(const QPoint &panePoint) const
{
    const QPoint point = panePoint - viewport()->pos() - contentOrigin();
    const qint64 row = topRow() + (point.y() < 0 ? -1 : point.y() / m_rowHeight);
    const qint64 column = qint64(std::max<qreal>(0, point.x() / m_cellWidth + 0.5));
    if (row >= (totalRows()))
        return m_text.indexed() ? m_text.size() : m_text.lineStart(m_laidLines - 1);
    return snap(offsetAtRowColumn(row, column));
}

void OutputPane::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette &colours = palette();
    const qsizetype selFrom = selectionStart();
    const qsizetype selTo = selectionEnd();
    const int rows = visibleRows() + 1;
    const qint64 top = topRow();
    // Marks tint the background, so that the text keeps its own colour.
    QColor markColour = colours.color(QPalette::Highlight);
    markColour.setAlpha(80);
    for (int i = 0; i < rows; ++i) {
        const qint64 row = top + i;
        if (row >= totalRows())
            break;
        const qsizetype line = lineOfRow(row);
        const qint64 rowInLine = row - rowStartOf(line);
        const QString text = rowText(line, rowInLine);
        const int y = contentOrigin().y() + i * m_rowHeight;
        const QPointF baseline(contentOrigin().x(), y + m_ascent);

        // The part of this row that the bytes [from, to) take, in columns.
        const qsizetype rowFrom = offsetAtCell(line, rowInLine * m_columns);
        const qsizetype rowTo = rowInLine == rowsOf(line) - 1 ? m_text.lineNext(line)
                                                              : offsetAtCell(line, (rowInLine + 1) * m_columns);
        const auto span = [&](qsizetype from, qsizetype to) {
            if (from >= rowTo || to <= rowFrom)
                return QRectF();
            const qint64 rowCell = rowInLine * m_columns;
            const qint64 c0 = std::max<qint64>(0, cellOf(line, std::max(from, rowFrom)) - rowCell);
            qint64 c1 = to >= rowTo ? text.size() + (to > m_text.lineEnd(line) ? 1 : 0) : cellOf(line, to) - rowCell;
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
    QAbstractScrollArea::resizeEvent(event);
    const qint64 before = m_columns;
    updateMetrics();
    if (m_columns != before)
        relayout();
    else
        updateScrollBar();
}

void OutputPane::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        relayout();
    }
}

void OutputPane::scrollContentsBy(int, int) { viewport()->update(); }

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

void OutputPane::ensureVisible(qsizetype offset)
{
    if (m_text.lineAt(offset) >= m_laidLines - 1 && !laidOut())
        finishIndex();
    const qint64 row = rowOf(offset);
    QScrollBar *bar = verticalScrollBar();
    if (row < bar->value())
        bar->setValue(int(row));
    else if (row >= bar->value() + visibleRows())
        bar->setValue(int(row - visibleRows() + 1));
}

qsizetype OutputPane::moveByRows(qsizetype offset, qint64 rows)
{
    if (m_wantedColumn < 0)
        m_wantedColumn = columnOf(offset);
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
            finishIndex();
            target = m_text.size();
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
