#pragma once

#include "PaneText.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QTimer>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace skyvane {

// The read-only text pane. It shows its bytes as they are (one Latin-1
// character per byte; CR LF, lone CR and lone LF each end a line) and is
// the keeper of them: what is printed is text(), byte for byte. Only the
// rows on screen are drawn. The font is taken as fixed-pitch, so a line's
// rows follow from its length: long lines wrap at the pane's width, at the
// last column, and a tab advances to the next multiple of eight columns.
// Positions (caret, selection) are byte offsets; the caret never stands
// between the CR and the LF of a pair.
//
// A huge text is indexed and laid out into rows in steps, from the top. The
// lines on screen are always laid out at once, even far below the steps
// (a new width deep in the text, Ctrl+End): until the steps reach them,
// every line between counts as one row, so the scroll bar's range and
// place are estimates that the steps correct while the top line stays put.
class OutputPane : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit OutputPane(QWidget *parent = nullptr);

    QByteArray text() const { return m_text.bytes(); }
    void setText(const QByteArray &text);
    // Adds to the end without copying what is there (or what is added).
    void appendText(const QByteArray &text);
    void placeCaretAfterFirstCharacter();

    const PaneText &content() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    qsizetype caretPosition() const { return m_caret; }
    qsizetype selectionStart() const { return std::min(m_caret, m_anchor); }
    qsizetype selectionEnd() const { return std::max(m_caret, m_anchor); }
    QByteArray selectedBytes() const;
    // Moves the caret; with keepAnchor the selection runs from the anchor.
    void setCaret(qsizetype position, bool keepAnchor = false);
    void select(qsizetype anchor, qsizetype caret);
    void copy() const;
    void selectAll();

    // The first row on screen and how many rows the pane shows.
    int topRow() const;
    int visibleRows() const;
    // The line shown on the first row on screen.
    qsizetype topLine() const;
    // Where the character at offset is drawn, in the pane's coordinates
    // (an empty rectangle when it is not on screen).
    QRect characterRect(qsizetype offset) const;
    qsizetype offsetAt(const QPoint &panePoint) const;
    // The bytes [start, end) of the row that shows offset: a line, with its
    // line end, or one row of a wrapped line (a whole line until it is laid out).
    void rowSpan(qsizetype offset, qsizetype *start, qsizetype *end) const;
    void ensureVisible(qsizetype offset);
    // Scrolls the bytes [start, end) into view: all of them where they fit,
    // else their start.
    void ensureVisible(qsizetype start, qsizetype end);
    // The ranges [start, end) to mark among the bytes [from, to) (found
    // text), asked for each row on screen whenever it is drawn.
    using Marks = std::function<QList<std::pair<qsizetype, qsizetype>>(qsizetype from, qsizetype to)>;
    void setMarks(Marks marks);
    // The marks have changed: the rows on screen are drawn again.
    void marksChanged();
    // Finishes the line index and the layout at once (they are otherwise
    // completed in steps).
    void finishIndex();
    // Every line is indexed and laid out into rows.
    bool laidOut() const { return !m_indexer.isActive(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // A line's bytes: [start, end) its own, [end, next) its line end.
    struct Span {
        qsizetype start;
        qsizetype end;
        qsizetype next;
        bool tab;
    };
    // One row on screen: a line, or a part of a wrapped one.
    struct ScreenRow {
        Span span;
        qint64 rowInLine;
    };
    struct Wrapped {
        qsizetype line;
        qint64 extraThrough;
    };

    void resetView();
    void continueIndex();
    qsizetype layableLines() const;
    void buildRows(qsizetype upToLine);
    void layLines(std::deque<Wrapped> &wrapped, qsizetype from, qsizetype to, qint64 extra) const;
    static qint64 extraAtEnd(const std::deque<Wrapped> &list);
    static qint64 extraBefore(const std::deque<Wrapped> &list, qsizetype line);
    static qsizetype lineOfRowIn(const std::deque<Wrapped> &list, qint64 row);
    void layOut(qsizetype from, qsizetype to);
    void mergeWindow();
    void forgetRowsFrom(qsizetype line);
    bool isLaid(qsizetype line) const;
    qint64 rowsIn(qsizetype line) const;
    qint64 extraRowsBefore(qsizetype line) const;
    qint64 rowStartOf(qsizetype line) const;
    qint64 totalRows() const;
    // What the screen showed: its top line and the cell in that line at the
    // top, whether the caret was in view, and whether the end was.
    struct InView {
        qsizetype top = 0;
        qint64 topCell = 0;
        bool caretShown = false;
        bool atEnd = false;
    };
    InView inView() const;
    void relayout(const InView &was);
    void settle(qsizetype line, qint64 rowInLine);
    void setTopRowQuietly(qint64 row);
    bool showsEnd() const;
    void updateScrollBar();
    void updateMetrics();

    Span spanOf(qsizetype line) const;
    std::vector<ScreenRow> screenRows() const;
    std::vector<ScreenRow> endRows() const;
    bool reachIndex(qsizetype offset);
    const ScreenRow *endRowOf(const std::vector<ScreenRow> &rows, qsizetype offset) const;
    qint64 cellsOf(const Span &span) const;
    qint64 rowsOf(const Span &span) const;
    qint64 cellOf(const Span &span, qsizetype offset) const;
    qsizetype offsetAtCell(const Span &span, qint64 cell) const;
    QString rowText(const Span &span, qint64 rowInLine) const;
    qsizetype rowEnd(const Span &span, qint64 rowInLine) const;

    qint64 rowsOf(qsizetype line) const { return rowsOf(spanOf(line)); }
    qint64 cellOf(qsizetype line, qsizetype offset) const { return cellOf(spanOf(line), offset); }
    qsizetype offsetAtCell(qsizetype line, qint64 cell) const { return offsetAtCell(spanOf(line), cell); }
    qint64 rowOf(qsizetype offset) const;
    qsizetype lineOfRow(qint64 row) const;
    qsizetype offsetAtRowColumn(qint64 row, qint64 column) const;
    qint64 columnOf(qsizetype offset) const;

    qsizetype previousPosition(qsizetype offset) const;
    qsizetype nextPosition(qsizetype offset) const;
    qsizetype wordStep(qsizetype offset, bool forward) const;
    qsizetype snap(qsizetype offset) const;
    qsizetype moveByRows(qsizetype offset, qint64 rows);
    void announceCaret();
    void announceSelection();
    void copyToSelectionClipboard() const;
    QPoint contentOrigin() const;

    PaneText m_text;
    // The lines laid out into rows from the top so far, and among them those
    // that take more than one row, each with the extra rows of it and all
    // before it (kept in blocks, so that growing it never moves what is
    // there). Apart from them, the lines [m_windowFrom, m_windowTo) around
    // the screen, their extra rows counted from m_windowFrom.
    qsizetype m_laidLines = 0;
    std::deque<Wrapped> m_wrapped;
    qsizetype m_windowFrom = 0;
    qsizetype m_windowTo = 0;
    std::deque<Wrapped> m_windowWrapped;
    bool m_settling = false;  // the pane itself moves the scroll bar
    bool m_showingEnd = false; // the last rows, drawn before the index reaches them
    qsizetype m_caret = 0;
    qsizetype m_anchor = 0;
    qint64 m_wantedColumn = -1; // kept while moving up and down
    qreal m_cellWidth = 8;
    int m_rowHeight = 16;
    int m_ascent = 12;
    qint64 m_columns = 80;
    bool m_dragging = false;
    Marks m_marks;
    QTimer m_indexer;
};

} // namespace skyvane
