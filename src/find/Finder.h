#pragma once

#include "FindRun.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <utility>

namespace skyvane {

class FindBar;
class FindTarget;

// Find in the pane: takes the bar's text and Match case as a pattern,
// runs the search in steps, selects the match it reaches and tells the
// result in the bar ("3 of 1,204", "No match"). Typing a new text abandons
// the search before. Every match on screen is marked while the bar is open.
class Finder : public QObject {
    Q_OBJECT
public:
    Finder(FindTarget &target, FindBar &bar, QObject *parent = nullptr);

    // Opens the bar with the focus in its text box.
    void open();
    void findNext();
    void findPrevious();
    // Closes the bar and gives the focus back to the pane.
    void close();

    // The pane got a whole new text, or more at its end.
    void textReplaced();
    void textAppended();
    // The pane has a new size (the window's, or the bar's height changed):
    // the current match, while selected, is brought back on screen.
    void paneResized();

    // The matches touching the bytes [from, to), as [start, end) in order,
    // overlapping ones joined (the last one, once it reaches to, not
    // joined with those after it).
    QList<std::pair<qsizetype, qsizetype>> marksIn(qsizetype from, qsizetype to) const;

    const FindRun &run() const { return m_run; }

private:
    void restart();
    void startRun(qsizetype from, bool forward);
    void step(bool forward);
    void showCurrent();
    bool selectsCurrent() const;
    void showSearching();
    void showResult(bool final);
    QString resultText() const;

    FindTarget &m_target;
    FindBar &m_bar;
    FindRun m_run;
    FindPattern m_marked; // what the marks on screen show
    QElapsedTimer m_sinceShown;
};

} // namespace skyvane
