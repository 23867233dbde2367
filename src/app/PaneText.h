#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <deque>

namespace skyvane {

class GradualRelease;

// The pane's bytes and their line index. The text is kept as the pieces it
// was given (the header line, then the reply), shared with whoever gave
// them, so a large reply is never copied to be shown. Lines end at CR LF, a
// lone CR or a lone LF; the text after the last line end is the last line,
// so an empty text, and a text ending in a line end, has an empty last line.
// The index is built in steps of a bounded number of bytes, so that a huge
// text never holds up the window for long; it grows in blocks of its own,
// so that no step moves what is already indexed. Where the index has not
// been yet, lines are found by scanning the bytes around an offset.
class PaneText {
public:
    void clear();
    // Clears the text, its bytes and index handed to release to be given
    // back in steps.
    void clear(GradualRelease &release);
    void setText(const QByteArray &text);
    void append(const QByteArray &text);

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // The whole text as one byte array (a copy when it is in pieces).
    QByteArray bytes() const;
    QByteArray mid(qsizetype from, qsizetype length) const;
    // The pieces the text was given in, in order (shared, not copied).
    QList<QByteArray> pieces() const;
    char at(qsizetype offset) const;
    // The bytes from offset to the end of the piece that holds them, where
    // they lie (empty at the end of the text).
    QByteArrayView chunk(qsizetype offset) const;

    // Indexes up to about this many more bytes; true when the index is complete.
    bool indexSome(qsizetype byteBudget);
    void indexAll() { indexSome(m_size); }
    bool indexed() const { return m_indexedTo == m_size; }
    // Bytes scanned so far: lines are known up to here.
    qsizetype indexedTo() const { return m_indexedTo; }

    // Lines found so far (all of them once indexed()).
    qsizetype lineCount() const { return qsizetype(m_starts.size()); }
    qsizetype lineStart(qsizetype line) const { return m_starts[size_t(line)]; }
    // Where the line's own bytes end (its line end excluded).
    qsizetype lineEnd(qsizetype line) const;
    // Where the next line starts (after this line's line end).
    qsizetype lineNext(qsizetype line) const;
    // The line holding the byte at offset; an offset inside a CR LF belongs
    // to the line that the pair ends.
    qsizetype lineAt(qsizetype offset) const;
    // The line's own bytes, without its line end. Points into the text where
    // it can; valid until the text changes.
    QByteArray lineBytes(qsizetype line) const;
    // The bytes [from, to), pointing into the text where they lie in one piece.
    QByteArray span(qsizetype from, qsizetype to) const;
    // Where the line that goes on at offset starts: after the last CR or LF
    // before offset, found by scanning back, so also where nothing is
    // indexed; -1 when it starts before floor (the text's start is a line
    // start).
    qsizetype scanLineStart(qsizetype offset, qsizetype floor = 0) const;
    // Where the line after the one holding offset starts (the end when it
    // is the last), found by scanning on.
    qsizetype scanLineNext(qsizetype offset) const;

private:
    struct Piece {
        qsizetype from;
        QByteArray bytes;
    };
    const Piece &pieceAt(qsizetype offset) const;

    QList<Piece> m_pieces;
    qsizetype m_size = 0;
    std::deque<qsizetype> m_starts{0};
    qsizetype m_indexedTo = 0; // bytes scanned for line ends
    bool m_pendingCr = false;  // the scan stopped right after a CR
};

} // namespace skyvane
