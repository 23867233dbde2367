#pragma once

#include "FindPattern.h"

#include <QObject>
#include <QTimer>

namespace skyvane {

class FindText;

// One search through a text, done in short steps between the window's
// other work: first the match nearest to where it starts (wrapping at the
// end), then the count of all matches. Next and Previous move from the
// current match the same way. A new start abandons whatever was running.
class FindRun : public QObject {
    Q_OBJECT
public:
    explicit FindRun(QObject *parent = nullptr);

    // Looks for pattern from offset from onwards (or back from it), wrapping
    // at the end; the first step runs at once.
    void start(const FindText &text, const FindPattern &pattern, qsizetype from, bool forward = true);
    void next();
    void previous();
    void stop();
    // The text has grown: the count goes on into the new bytes.
    void textGrew();

    const FindPattern &pattern() const { return m_pattern; }
    bool seeking() const { return m_seek.active; }
    bool counting() const { return m_countPos < m_countEnd; }
    // The current match's start, or -1.
    qsizetype current() const { return m_current; }
    // The last move wrapped past the end (or, going back, past the start).
    bool wrapped() const { return m_wrapped; }
    bool forward() const { return m_seek.forward; }
    // The current match's number among all (from 1), 0 while not yet known.
    qint64 currentNumber() const { return m_number; }
    qint64 counted() const { return m_counted; }
    // Whether a search has been made and came back empty.
    bool noMatch() const { return m_ran && !m_seek.active && m_current < 0; }

    // Work per step, and the work of a slice between looks at the clock:
    // about this many bytes compared.
    static constexpr int stepMilliseconds = 8;
    static constexpr qsizetype sliceWork = 1024 * 1024;
    // How many match starts a slice looks at: a start may cost a compare of
    // the whole pattern (a long pattern over a run of its letter), so the
    // longer the pattern, the fewer; never more than a mebibyte of them.
    static qsizetype sliceStarts(qsizetype patternLength);

signals:
    // At the end of a step that did something: moved when the current match
    // changed (or none was found), else more of the count is done.
    void changed(bool moved);

private:
    struct Seek {
        bool active = false;
        bool forward = true;
        bool wrapped = false;
        qsizetype origin = 0; // where it began: a forward seek wraps up to it
        qsizetype pos = 0;    // the next start to look at (forward) or below which to look (back)
    };

    void beginSeek(bool forward, qsizetype origin);
    void step();
    bool seekSome();
    void countSome();
    void settleSeek(qsizetype found);
    void schedule();
    void finishStep(bool counted);

    const FindText *m_text = nullptr;
    FindPattern m_pattern;
    Seek m_seek;
    bool m_ran = false;
    bool m_moved = false; // since the step began
    qsizetype m_current = -1;
    bool m_wrapped = false;
    qint64 m_number = 0;
    qsizetype m_countPos = 0;
    qsizetype m_countEnd = 0;
    qint64 m_counted = 0;
    QTimer m_timer;
};

} // namespace skyvane
