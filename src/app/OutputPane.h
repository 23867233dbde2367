#pragma once

#include "PaneLayout.h"
#include "PaneText.h"
#include "platform/GradualRelease.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace skyvane {

// The read-only text pane. It shows its bytes as they are (one Latin-1
// character per byte; CR LF, lone CR and lone LF each end a line) and is
// the keeper of them: what is printed is text(), byte for byte. Only the
// rows on screen are drawn, laid out from the first byte of the top row;
// how lines fall into rows (they wrap at word boundaries at the pane's
// width) is PaneLayout's. Positions (caret, selection) are byte offsets;
// the caret never stands between the CR and the LF of a pair.
//
// A huge text is indexed and laid out into rows in steps, from the top.
// What is on screen never waits for them: its rows are found from the
// bytes around them, the same rows the steps find; until the steps reach
// them, the scroll bar's range and place are estimates that the steps
// correct while the top row stays put.
class OutputPane : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit OutputPane(QWidget *parent = nullptr);

    QByteArray text() const { return m_text.bytes(); }
    // The text before goes at once; its memory is given back in steps.
    void setText(const QByteArray &text);
    // Adds to the end without copying what is there (or what is added).
    void appendText(const QByteArray &text);
    void placeCaretAfterFirstCharacter();

    const PaneText &content() const { return m_text; }
    const PaneLayout &layout() const { return m_layout; }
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

    // The scroll bar's place, and how many whole rows the pane shows.
    int topRow() const;
    int visibleRows() const;
    // The line shown on the first row on screen (as far as it is indexed).
    qsizetype topLine() const;
    // Where the character at offset is drawn, in the pane's coordinates
    // (an empty rectangle when it is not on screen).
    QRect characterRect(qsizetype offset) const;
    // The same, to a fraction of a pixel.
    QRectF characterBox(qsizetype offset) const;
    // The caret position nearest to a point, and the character at it.
    qsizetype offsetAt(const QPoint &panePoint) const;
    qsizetype characterAt(const QPoint &panePoint) const;
    // The bytes [start, end) of the row that shows offset, with the line end
    // on a line's last row.
    void rowSpan(qsizetype offset, qsizetype *start, qsizetype *end) const;
    void ensureVisible(qsizetype offset);
    // Scrolls the rows that hold the bytes [start, end) onto the screen, as
    // little as it takes: moving up, their first row comes on top; moving
    // down, their last row at the bottom (their first on top when they are
    // more rows than the screen has).
    void showRange(qsizetype start, qsizetype end);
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
    bool laidOut() const { return m_text.indexed() && m_layout.laidOut(); }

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
    using Row = PaneLayout::Row;

    void continueSteps();
    std::vector<Row> rowsFromTop(qsizetype count) const;
    std::vector<Row> screenRows() const { return rowsFromTop(visibleRows() + 1); }
    bool holds(const Row &row, qsizetype offset) const;
    bool endOnScreen() const;
    void showEnd();
    void fillToEnd();
    void viewChanged();
    void syncScrollBar();
    void restoreView(bool laidOutAgain);
    bool updateMetrics();

    qsizetype offsetInRow(const Row &row, qint64 column) const;
    std::optional<Row> rowAtY(int y) const;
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
    PaneLayout m_layout{m_text};
    GradualRelease m_release; // of the texts shown before
    qsizetype m_top = 0;       // the first byte of the row on top
    bool m_settling = false;   // the pane itself moves the scroll bar
    // Whether the last row and the caret were on screen when the view last
    // changed: a new size keeps them there.
    bool m_endWasShown = true;
    bool m_caretWasShown = true;
    qsizetype m_caret = 0;
    qsizetype m_anchor = 0;
    qint64 m_wantedColumn = -1; // kept while moving up and down
    qreal m_cellWidth = 8;
    int m_rowHeight = 16;
    int m_ascent = 12;
    bool m_dragging = false;
    Marks m_marks;
    QTimer m_steps;
};

} // namespace skyvane
