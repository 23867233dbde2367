#pragma once

#include "PaneText.h"

#include <QString>
#include <array>
#include <deque>

namespace skyvane {

// How the pane's text falls into rows of a fixed number of columns, one
// cell of a fixed-pitch font each. A line (its bytes up to CR LF, a lone CR
// or a lone LF) wraps at word boundaries, as a multi-line text box wraps: a
// row ends after the last blank (space or tab) that fits, and a word longer
// than a row is broken where the row is full. Blanks that do not fit stay
// at the end of their row, beyond its last column, so that no row starts
// with the blanks that ended the one before. A tab advances to the next
// multiple of eight columns, counted from the row's first column. A line's
// end belongs to its last row; after a final line end comes one empty row.
//
// A row is found from the bytes alone, given where it starts: at the start
// of a line, or where the row before it ends. So whatever is asked costs
// the rows it looks at, never the length of their line. In a line longer
// than 64 KiB, that would not hold for a row far from its start: there, a
// row also starts at the first word after each multiple of 64 KiB of the
// text's offsets, which cuts the row before it short (once in some 800
// rows). The rows from the top are laid out in steps and every 64th row's
// start is kept, so that any row of that part is found by laying out 63 rows
// at most; any other, from its line's start or the multiple of 64 KiB before
// it. Row numbers beyond the steps are estimates.
class PaneLayout {
public:
    // Its characters are the bytes [start, end), its line end (on a line's
    // last row) [end, next); the row after it starts at next.
    struct Row {
        qsizetype start = 0;
        qsizetype end = 0;
        qsizetype next = 0;
        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit PaneLayout(const PaneText &text) : m_text(text) {}

    qint64 columns() const { return m_columns; }
    // A new width: the rows are laid out again from the top.
    void setColumns(qint64 columns);
    // A new text: the same.
    void reset();
    // Bytes were added to a text of oldSize bytes: its last rows are laid
    // out again.
    void textAppended(qsizetype oldSize);

    // Lays out rows from where the steps stopped, until about `work` bytes
    // have been looked at; true when every row is laid out.
    bool layOutSome(qint64 work);
    void layOutAll();
    bool laidOut() const { return m_complete; }

    // The row that starts at start (the start of a line or the next of a row).
    Row rowFrom(qsizetype start) const;
    // No row follows this one.
    bool isLast(const Row &row) const;
    // The row is a line's part that the next row goes on with.
    bool wraps(const Row &row) const { return row.end == row.next && !isLast(row); }
    // The cell at which the byte at offset is drawn (the row's own bytes;
    // blanks beyond the last column are drawn at its edge, cell columns()).
    qint64 cellOf(const Row &row, qsizetype offset) const;
    // The offset drawn nearest to the cell: a tab's first half before it,
    // its second half after it; past the row's last character, its end.
    qsizetype offsetAtCell(const Row &row, qint64 cell) const;
    // The character whose cells hold the cell; past the row's last
    // character, its end.
    qsizetype characterAtCell(const Row &row, qint64 cell) const;
    // The row as drawn: one character per cell, tabs as blanks, no more
    // than columns() cells.
    QString rowText(const Row &row) const;

    // The start of the row that holds offset. An offset past the end is in
    // the last row; one between a CR and its LF, in the row the pair ends.
    qsizetype rowStartAt(qsizetype offset) const;
    // The start of the row `rows` rows below (or above, for a negative
    // count) the row starting at rowStart, stopping at the first or the
    // last row; moved tells how many rows were passed.
    qsizetype rowStartMoved(qsizetype rowStart, qint64 rows, qint64 *moved = nullptr) const;

    // Row numbers from 0: exact where the steps have been, estimated beyond.
    qint64 rowNumber(qsizetype rowStart) const;
    qsizetype rowStartOfNumber(qint64 row) const;
    qint64 rowCount() const;

    // Bytes looked at since the layout was made: what its answers cost.
    qint64 visited() const { return m_visited; }

private:
    struct Mark {
        qint64 row;
        qsizetype offset;
    };
    static constexpr qint64 markEvery = 64;

    QByteArrayView bytesAt(qsizetype offset, qsizetype length, QByteArray &copy) const;
    Row naturalRowFrom(qsizetype start) const;
    qsizetype stretchStart(qsizetype at) const;
    qsizetype findStretchStart(qsizetype at) const;
    Row hangBlanks(qsizetype start, qsizetype from) const;
    Row lineEndAt(qsizetype start, qsizetype at) const;
    Row rowWithTabs(qsizetype start, QByteArrayView bytes) const;
    qsizetype anchorFor(qsizetype offset) const;
    qsizetype walkTo(qsizetype from, qsizetype offset) const;
    qsizetype rowsUp(qsizetype rowStart, qint64 rows, qint64 *moved) const;
    qint64 estimate(qsizetype from, qsizetype to) const;
    const Mark &markAtOrBefore(qsizetype offset) const;
    // The steps have laid out the row that holds offset.
    bool laidOutTo(qsizetype offset) const { return m_complete || offset < m_laidTo; }

    const PaneText &m_text;
    qint64 m_columns = 80;
    // The last stretch starts found: the rows around one ask for it often.
    mutable std::array<std::pair<qsizetype, qsizetype>, 2> m_stretchStarts{{{-1, -1}, {-1, -1}}};
    // Every 64th row's start of the rows laid out from the top; those rows
    // end where the next row to lay out starts.
    std::deque<Mark> m_marks{{0, 0}};
    qsizetype m_laidTo = 0;
    qint64 m_laidRows = 0;
    bool m_complete = false;
    mutable qint64 m_visited = 0;
};

} // namespace skyvane
