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
#include <climits>
#include <cmath>

namespace skyvane {

namespace {

// Bytes indexed and bytes looked at by the layout per step: a millisecond
// or two of work (a few on a busy machine), so that the window answers
// while a huge reply is indexed and laid out.
constexpr qsizetype indexStep = 512 * 1024;
constexpr qint64 layoutStep = 1024 * 1024;
constexpr int margin = 4;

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
    m_steps.setInterval(0);
    connect(&m_steps, &QTimer::timeout, this, &OutputPane::continueSteps);
    updateMetrics();
}

void OutputPane::setText(const QByteArray &text)
{
    OutputPaneAccessible::textRemoving(this, 0, m_text.size());
    m_text.clear(m_release);
    m_text.setText(text);
    m_layout.reset();
    m_caret = m_anchor = 0;
    m_top = 0; // a new text starts at its top
    m_wantedColumn = -1;
    continueSteps();
    viewport()->update();
    OutputPaneAccessible::textInserted(this, 0, m_text.size());
}

void OutputPane::appendText(const QByteArray &text)
{
    if (text.isEmpty())
        return;
    const qsizetype before = m_text.size();
    m_text.append(text);
    m_layout.textAppended(before);
    continueSteps();
    viewport()->update();
    OutputPaneAccessible::textInserted(this, before, text.size());
}

// One step of the work behind a new text: index a slice of it and lay out
// the rows that follow. The rows on screen are those the steps lay out, so
// they stay as they are (and are not drawn again); only the scroll bar's
// estimates change.
void OutputPane::continueSteps()
{
    m_text.indexSome(indexStep);
    m_layout.layOutSome(layoutStep);
    syncScrollBar();
    if (laidOut())
        m_steps.stop();
    else if (!m_steps.isActive())
        m_steps.start();
}

void OutputPane::finishIndex()
{
    m_text.indexAll();
    m_layout.layOutAll();
    m_steps.stop();
    syncScrollBar();
}

std::vector<OutputPane::Row> OutputPane::rowsFromTop(qsizetype count) const
{
    std::vector<Row> rows;
    Row row = m_layout.rowFrom(m_top);
    for (;;) {
        rows.push_back(row);
        if (qsizetype(rows.size()) >= count || m_layout.isLast(row))
            return rows;
        row = m_layout.rowFrom(row.next);
    }
}

bool OutputPane::holds(const Row &row, qsizetype offset) const
{
    return offset >= row.start && (offset < row.next || m_layout.isLast(row));
}

// The last row is among the whole rows on screen.
bool OutputPane::endOnScreen() const { return m_layout.isLast(rowsFromTop(visibleRows()).back()); }

void OutputPane::showEnd() { m_top = m_layout.rowStartMoved(m_layout.rowStartAt(m_text.size()), 1 - visibleRows()); }

// Where the text ends before the screen is full, the last rows are shown.
void OutputPane::fillToEnd()
{
    if (m_top > 0 && qsizetype(rowsFromTop(visibleRows()).size()) < visibleRows())
        showEnd();
}

// The top row has changed: the scroll bar follows, and the rows are drawn
// again.
void OutputPane::viewChanged()
{
    syncScrollBar();
    viewport()->update();
}

// The scroll bar shows the top row's place among all rows: exact where the
// rows are laid out; its ends are kept for the text's ends, so that it can
// always be moved on towards what is not on screen.
void OutputPane::syncScrollBar()
{
    const QScopedValueRollback<bool> quiet(m_settling, true);
    const int visible = visibleRows();
    const bool atEnd = endOnScreen();
    qint64 maximum = std::max<qint64>(0, m_layout.rowCount() - visible);
    qint64 value = 0;
    if (m_top == 0) {
        if (atEnd)
            maximum = 0;
        else
            maximum = std::max<qint64>(maximum, 1);
    } else if (atEnd) {
        maximum = std::max<qint64>(maximum, 1);
        value = maximum;
    } else {
        value = std::max<qint64>(1, m_layout.rowNumber(m_top));
        maximum = std::max(maximum, value + 1);
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(visible);
    bar->setRange(0, int(std::min<qint64>(maximum, INT_MAX)));
    bar->setValue(int(std::min<qint64>(value, INT_MAX)));
    m_endWasShown = atEnd;
    const std::vector<Row> rows = rowsFromTop(visible);
    m_caretWasShown = holds(Row{rows.front().start, rows.back().end, rows.back().next}, m_caret);
}

// A new size or font. The rows laid out again (from the top, in steps) keep
// the top row's first byte on top; the end stays on screen when it was,
// else the caret when it was.
void OutputPane::restoreView(bool laidOutAgain)
{
    if (laidOutAgain) {
        m_layout.layOutSome(layoutStep);
        m_top = m_layout.rowStartAt(m_top);
        if (!laidOut() && !m_steps.isActive())
            m_steps.start();
    }
    if (m_endWasShown)
        showEnd();
    else if (m_caretWasShown)
        showRange(m_caret, m_caret);
    fillToEnd();
    viewChanged();
}

bool OutputPane::updateMetrics()
{
    const QFontMetricsF metrics(font());
    m_cellWidth = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('0')));
    m_rowHeight = std::max(1, int(std::ceil(metrics.height())));
    m_ascent = int(std::ceil(metrics.ascent()));
    const int width = viewport()->width() - 2 * margin;
    const qint64 columns = std::max<qint64>(1, qint64(width / m_cellWidth));
    if (columns == m_layout.columns())
        return false;
    m_layout.setColumns(columns);
    return true;
}

int OutputPane::topRow() const { return verticalScrollBar()->value(); }

int OutputPane::visibleRows() const
{
    return std::max(1, (viewport()->height() - margin) / m_rowHeight);
}

qsizetype OutputPane::topLine() const { return m_text.lineAt(std::min(m_top, m_text.indexedTo())); }

QPoint OutputPane::contentOrigin() const { return {margin, margin}; }

QRectF OutputPane::characterBox(qsizetype offset) const
{
    const std::vector<Row> rows = screenRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!holds(rows[i], offset))
            continue;
        const QPointF topLeft(contentOrigin().x() + m_layout.cellOf(rows[i], offset) * m_cellWidth,
                              contentOrigin().y() + int(i) * m_rowHeight);
        return QRectF(topLeft + viewport()->pos(), QSizeF(m_cellWidth, m_rowHeight));
    }
    return {};
}

QRect OutputPane::characterRect(qsizetype offset) const
{
    const QRectF box = characterBox(offset);
    if (box.isNull())
        return {};
    return QRect(int(box.x()), int(box.y()), int(std::ceil(box.width())), int(box.height()));
}

void OutputPane::rowSpan(qsizetype offset, qsizetype *start, qsizetype *end) const
{
    const Row row = m_layout.rowFrom(m_layout.rowStartAt(offset));
    *start = row.start;
    *end = row.next;
}

// The offset at a column of a row. Off the end of a row that the next one
// goes on with, the caret goes before its last character (the blank it
// ends with, or the last of a broken word), so that it stays on that row.
qsizetype OutputPane::offsetInRow(const Row &row, qint64 column) const
{
    const qsizetype at = m_layout.offsetAtCell(row, column);
    return m_layout.wraps(row) ? std::min(at, row.end - 1) : at;
}

// The row drawn at y (in the content's coordinates): above the screen, the
// row before the top one; none below the text's last row.
std::optional<OutputPane::Row> OutputPane::rowAtY(int y) const
{
    if (y < 0)
        return m_layout.rowFrom(m_layout.rowStartMoved(m_top, -1));
    const qint64 down = y / m_rowHeight;
    qint64 moved = 0;
    const qsizetype start = m_layout.rowStartMoved(m_top, down, &moved);
    if (moved < down)
        return std::nullopt;
    return m_layout.rowFrom(start);
}

qsizetype OutputPane::offsetAt(const QPoint &panePoint) const
{
    const QPoint point = panePoint - viewport()->pos() - contentOrigin();
    const std::optional<Row> row = rowAtY(point.y());
    if (!row)
        return m_text.size();
    return snap(offsetInRow(*row, qint64(std::max<qreal>(0, point.x() / m_cellWidth + 0.5))));
}

qsizetype OutputPane::characterAt(const QPoint &panePoint) const
{
    const QPoint point = panePoint - viewport()->pos() - contentOrigin();
    const std::optional<Row> row = rowAtY(point.y());
    if (!row)
        return m_text.size();
    return snap(m_layout.characterAtCell(*row, qint64(std::max<qreal>(0, point.x() / m_cellWidth))));
}

void OutputPane::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette &colours = palette();
    const qsizetype selFrom = selectionStart();
    const qsizetype selTo = selectionEnd();
    const std::vector<Row> rows = screenRows();
    // Marks tint the background, so that the text keeps its own colour.
    QColor markColour = colours.color(QPalette::Highlight);
    markColour.setAlpha(80);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const QString text = m_layout.rowText(row);
        const int y = contentOrigin().y() + int(i) * m_rowHeight;
        const QPointF baseline(contentOrigin().x(), y + m_ascent);

        // The part of this row that the bytes [from, to) take, in cells; a
        // line end, when taken, one cell after the text.
        const auto span = [&](qsizetype from, qsizetype to) {
            if (from >= row.next || to <= row.start)
                return QRectF();
            const qint64 c0 = m_layout.cellOf(row, std::max(from, row.start));
            qint64 c1 = to >= row.next ? text.size() + (to > row.end ? 1 : 0) : m_layout.cellOf(row, to);
            c1 = std::max(c1, c0);
            return QRectF(contentOrigin().x() + c0 * m_cellWidth, y, (c1 - c0) * m_cellWidth, m_rowHeight);
        };
        if (m_marks) {
            for (const auto &[from, to] : m_marks(row.start, row.next))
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
    restoreView(updateMetrics());
}

void OutputPane::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        restoreView(true);
    }
}

// The scroll bar was moved (by the person, or by keys). A short move goes
// row by row from the top row; a long one goes to the row of that number,
// the end or the start.
void OutputPane::scrollContentsBy(int, int dy)
{
    if (m_settling) {
        viewport()->update();
        return;
    }
    const QScrollBar *bar = verticalScrollBar();
    if (std::abs(dy) <= 3 * visibleRows())
        m_top = m_layout.rowStartMoved(m_top, -dy);
    else if (bar->value() == 0)
        m_top = 0;
    else if (bar->value() == bar->maximum())
        showEnd();
    else
        m_top = m_layout.rowStartOfNumber(bar->value());
    fillToEnd();
    viewChanged();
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

void OutputPane::ensureVisible(qsizetype offset) { showRange(offset, offset); }

void OutputPane::showRange(qsizetype start, qsizetype end)
{
    start = std::clamp<qsizetype>(start, 0, m_text.size());
    end = std::clamp<qsizetype>(end, start, m_text.size());
    const qsizetype last = end > start ? end - 1 : start; // its last byte
    const std::vector<Row> rows = rowsFromTop(visibleRows());
    const Row screen{rows.front().start, rows.back().end, rows.back().next};
    if (holds(screen, start) && holds(screen, last)) {
        viewport()->update();
        return;
    }
    const qsizetype first = m_layout.rowStartAt(start);
    if (start < m_top)
        m_top = first;
    else
        m_top = std::min(first, m_layout.rowStartMoved(m_layout.rowStartAt(last), 1 - visibleRows()));
    fillToEnd();
    viewChanged();
}

// The offset as many rows down (up, for a negative count) at the column
// where moving up and down began; past the first or the last row, the
// start or the end of the text.
qsizetype OutputPane::moveByRows(qsizetype offset, qint64 rows)
{
    const qsizetype from = m_layout.rowStartAt(offset);
    if (m_wantedColumn < 0)
        m_wantedColumn = m_layout.cellOf(m_layout.rowFrom(from), offset);
    qint64 moved = 0;
    const qsizetype to = m_layout.rowStartMoved(from, rows, &moved);
    if (moved < std::abs(rows))
        return rows < 0 ? 0 : m_text.size();
    return offsetInRow(m_layout.rowFrom(to), m_wantedColumn);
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
    case Qt::Key_PageDown: {
        // The view moves a page, and the caret with it.
        const qint64 rows = event->key() == Qt::Key_PageUp ? -page : page;
        target = moveByRows(m_caret, rows);
        m_top = m_layout.rowStartMoved(m_top, rows);
        fillToEnd();
        viewChanged();
        vertical = true;
        break;
    }
    case Qt::Key_Home:
        target = control ? 0 : m_layout.rowStartAt(m_caret);
        break;
    case Qt::Key_End:
        // Ctrl+End is shown at once, also before the steps reach the end.
        target = control ? m_text.size() : offsetInRow(m_layout.rowFrom(m_layout.rowStartAt(m_caret)), LLONG_MAX);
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
