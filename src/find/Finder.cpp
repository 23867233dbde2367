#include "Finder.h"

#include "FindBar.h"
#include "FindScan.h"
#include "FindText.h"

#include <QLocale>

namespace skyvane {

namespace {

// A count in steps is shown at most this often, so that a reader hears
// a few figures, not a stream of them.
constexpr qint64 progressMilliseconds = 250;

} // namespace

Finder::Finder(FindTarget &target, FindBar &bar, QObject *parent)
    : QObject(parent), m_target(target), m_bar(bar)
{
    connect(&m_bar, &FindBar::searchChanged, this, &Finder::restart);
    connect(&m_bar, &FindBar::nextRequested, this, &Finder::findNext);
    connect(&m_bar, &FindBar::previousRequested, this, &Finder::findPrevious);
    connect(&m_bar, &FindBar::closeRequested, this, &Finder::close);
    connect(&m_run, &FindRun::changed, this, [this](bool moved) {
        if (moved)
            showCurrent();
        showResult(moved || !m_run.counting());
    });
}

void Finder::open()
{
    m_bar.show();
    m_bar.focusText();
    // With no search running (the bar was closed, or a new report came),
    // the text in the box is looked for again.
    if (m_run.current() < 0 && !m_run.seeking() && !m_bar.text().isEmpty())
        restart();
}

void Finder::findNext() { step(true); }
void Finder::findPrevious() { step(false); }

// Next and Previous open a closed bar, so that the result can be read,
// and start afresh where there is no match to go on from: none found yet,
// or the reader has moved away from it (Ctrl+End, a click), so that they
// go on from where the reader is.
void Finder::step(bool forward)
{
    if (!m_bar.isVisible()) {
        m_bar.show();
        if (m_bar.text().isEmpty()) {
            m_bar.focusText();
            return;
        }
    }
    if (m_run.seeking())
        return;
    if (m_run.current() < 0 || !selectsCurrent()) {
        startRun(forward ? m_target.selectionEnd() : m_target.selectionStart(), forward);
        return;
    }
    if (forward)
        m_run.next();
    else
        m_run.previous();
    showSearching();
}

void Finder::close()
{
    m_run.stop();
    m_marked = {};
    m_bar.hide();
    m_bar.setResultText(QString());
    m_target.marksChanged();
    m_target.returnFocus();
}

void Finder::restart()
{
    startRun(m_target.selectionStart(), true);
}

void Finder::startRun(qsizetype from, bool forward)
{
    const FindPattern pattern(m_bar.text(), m_bar.matchCase());
    m_marked = pattern;
    m_target.marksChanged();
    if (pattern.isEmpty()) {
        m_run.stop();
        m_bar.setResultText(QString());
        return;
    }
    m_run.start(m_target.findText(), pattern, from, forward);
    showSearching();
}

// A match that is not found in the first step is looked for on in steps.
void Finder::showSearching()
{
    if (m_run.seeking())
        showResult(true);
}

void Finder::textReplaced()
{
    // The matches were in the text that went; a search begins again on
    // the next Find Next.
    m_run.stop();
    if (m_bar.isVisible())
        m_bar.setResultText(QString());
}

void Finder::textAppended()
{
    m_run.textGrew();
}

void Finder::paneResized()
{
    if (m_bar.isVisible() && selectsCurrent())
        showCurrent();
}

bool Finder::selectsCurrent() const
{
    const qsizetype at = m_run.current();
    return at >= 0 && m_target.selectionStart() == at && m_target.selectionEnd() == at + m_run.pattern().length();
}

void Finder::showCurrent()
{
    const qsizetype at = m_run.current();
    if (at >= 0)
        m_target.showMatch(at, at + m_run.pattern().length());
}

void Finder::showResult(bool final)
{
    if (!final && m_sinceShown.isValid() && m_sinceShown.elapsed() < progressMilliseconds)
        return;
    m_sinceShown.start();
    m_bar.setResultText(resultText());
}

QString Finder::resultText() const
{
    if (m_run.seeking())
        return tr("Searching...");
    if (m_run.noMatch())
        return tr("No match");
    if (m_run.current() < 0)
        return QString();
    const QLocale locale;
    const QString total = locale.toString(m_run.counted());
    QString text;
    if (m_run.currentNumber() == 0)
        text = tr("Counting, %1 so far").arg(total);
    else if (m_run.counting())
        text = tr("%1 of %2 so far").arg(locale.toString(m_run.currentNumber()), total);
    else
        text = tr("%1 of %2").arg(locale.toString(m_run.currentNumber()), total);
    if (m_run.wrapped())
        text += m_run.forward() ? tr(", wrapped to the top") : tr(", wrapped to the bottom");
    return text;
}

QList<std::pair<qsizetype, qsizetype>> Finder::marksIn(qsizetype from, qsizetype to) const
{
    QList<std::pair<qsizetype, qsizetype>> marks;
    if (!m_marked.canMatch())
        return marks;
    const FindText &text = m_target.findText();
    const qsizetype length = m_marked.length();
    for (qsizetype at = findscan::first(text, m_marked, from - length + 1, to); at >= 0;
         at = findscan::first(text, m_marked, at + 1, to)) {
        if (!marks.isEmpty() && at <= marks.back().second)
            marks.back().second = at + length;
        else
            marks.append({at, at + length});
        // Marked to the end: more matches would change nothing here (and
        // each costs a compare of the whole text looked for).
        if (marks.back().second >= to)
            break;
    }
    return marks;
}

} // namespace skyvane
