#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace skyvane {

// The bytes a search runs over: a text kept in pieces, which may grow at
// its end while it is searched.
class FindText {
public:
    virtual ~FindText() = default;
    virtual qsizetype size() const = 0;
    // The bytes from offset to the end of the piece that holds it (not
    // empty for an offset below size()).
    virtual QByteArrayView chunk(qsizetype offset) const = 0;
    // A copy of the bytes [from, from + length), across pieces.
    virtual QByteArray mid(qsizetype from, qsizetype length) const = 0;
};

// Where the matches are shown: the pane that holds the text.
class FindTarget {
public:
    virtual ~FindTarget() = default;
    virtual const FindText &findText() const = 0;
    // The selection's start and end (equal where only the caret stands): a
    // new text is looked for from its start, so that a longer text keeps the
    // match in place; Next goes on from its end, Previous back from its start.
    virtual qsizetype selectionStart() const = 0;
    virtual qsizetype selectionEnd() const = 0;
    // Selects [start, end) and scrolls it into view.
    virtual void showMatch(qsizetype start, qsizetype end) = 0;
    // The matches on screen have changed: draw them again.
    virtual void marksChanged() = 0;
    virtual void returnFocus() = 0;
};

} // namespace skyvane
