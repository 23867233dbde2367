#include "FindRun.h"

#include "FindScan.h"
#include "FindText.h"

#include <QElapsedTimer>
#include <algorithm>
#include <utility>

namespace skyvane {

FindRun::FindRun(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &FindRun::step);
}

qsizetype FindRun::sliceStarts(qsizetype patternLength)
{
    return std::clamp<qsizetype>(sliceWork / std::max<qsizetype>(1, patternLength), 1, 1024 * 1024);
}

void FindRun::start(const FindText &text, const FindPattern &pattern, qsizetype from, bool forward)
{
    stop();
    m_text = &text;
    m_pattern = pattern;
    m_ran = true;
    if (!pattern.canMatch()) {
        emit changed(true);
        return;
    }
    m_countEnd = findscan::startLimit(text, pattern);
    beginSeek(forward, std::clamp<qsizetype>(from, 0, text.size()));
    step();
}

void FindRun::next()
{
    if (m_current < 0 || m_seek.active)
        return;
    beginSeek(true, m_current + 1);
    step();
}

void FindRun::previous()
{
    if (m_current < 0 || m_seek.active)
        return;
    beginSeek(false, m_current);
    step();
}

void FindRun::stop()
{
    m_timer.stop();
    m_seek = {};
    m_ran = false;
    m_moved = false;
    m_current = -1;
    m_wrapped = false;
    m_number = 0;
    m_countPos = m_countEnd = 0;
    m_counted = 0;
}

void FindRun::textGrew()
{
    if (!m_ran || m_current < 0)
        return;
    m_countEnd = findscan::startLimit(*m_text, m_pattern);
    schedule();
}

void FindRun::beginSeek(bool forward, qsizetype origin)
{
    m_seek = {true, forward, false, origin, origin};
}

// Works until the step's time is up: the seek first, then the count. A
// step that ends a seek ends there, so that the match is shown at once; the
// count goes on in the next.
void FindRun::step()
{
    QElapsedTimer clock;
    clock.start();
    bool countedSome = false;
    while (clock.elapsed() < stepMilliseconds) {
        if (m_seek.active) {
            seekSome();
            if (m_seek.active)
                continue;
            break;
        }
        if (m_current < 0)
            break;
        m_countEnd = findscan::startLimit(*m_text, m_pattern);
        if (!counting())
            break;
        countSome();
        countedSome = true;
    }
    finishStep(countedSome);
}

void FindRun::finishStep(bool counted)
{
    schedule();
    const bool moved = std::exchange(m_moved, false);
    if (moved || counted)
        emit changed(moved);
}

void FindRun::schedule()
{
    const bool more = m_seek.active || (m_current >= 0 && counting());
    if (more && !m_timer.isActive())
        m_timer.start();
    else if (!more)
        m_timer.stop();
}

// One slice of the seek. Forward: from the origin to the end, then from the
// start up to the origin. Back: from the origin down to the start, then
// from the end down to the origin.
bool FindRun::seekSome()
{
    const qsizetype limit = findscan::startLimit(*m_text, m_pattern);
    Seek &s = m_seek;
    qsizetype found = -1;
    if (s.forward) {
        const qsizetype stop = s.wrapped ? std::min(s.origin, limit) : limit;
        const qsizetype end = std::min(stop, s.pos + sliceStarts(m_pattern.length()));
        found = findscan::first(*m_text, m_pattern, s.pos, end);
        s.pos = end;
        if (found < 0 && s.pos >= stop) {
            if (s.wrapped) {
                settleSeek(-1);
                return false;
            }
            s.wrapped = true;
            s.pos = 0;
        }
    } else {
        const qsizetype stop = s.wrapped ? s.origin : 0;
        const qsizetype begin = std::max(stop, std::min(s.pos, limit) - sliceStarts(m_pattern.length()));
        found = findscan::last(*m_text, m_pattern, begin, s.pos);
        s.pos = begin;
        if (found < 0 && s.pos <= stop) {
            if (s.wrapped) {
                settleSeek(-1);
                return false;
            }
            s.wrapped = true;
            s.pos = limit;
        }
    }
    if (found >= 0)
        settleSeek(found);
    return found >= 0;
}

// The new current match, and its number where the count has already
// passed it (else the count tells it when it gets there).
void FindRun::settleSeek(qsizetype found)
{
    const qsizetype old = m_current;
    const qint64 oldNumber = m_number;
    const bool forward = m_seek.forward;
    const bool wrapped = m_seek.wrapped;
    m_seek.active = false;
    m_current = found;
    m_wrapped = found >= 0 && wrapped;
    if (found < 0) {
        // Nothing anywhere: there is nothing to count.
        m_number = m_counted = 0;
        m_countPos = m_countEnd;
    } else if (found >= m_countPos || old < 0) {
        m_number = 0;
    } else if (forward) {
        m_number = wrapped ? 1 : (oldNumber ? oldNumber + 1 : 0);
    } else {
        // Going back, the count has passed every match up to this one.
        m_number = !wrapped && oldNumber ? oldNumber - 1 : m_counted;
    }
    m_moved = true;
}

void FindRun::countSome()
{
    const qsizetype end = std::min(m_countEnd, m_countPos + sliceStarts(m_pattern.length()));
    if (m_number == 0 && m_current >= m_countPos && m_current < end) {
        m_counted += findscan::count(*m_text, m_pattern, m_countPos, m_current);
        m_number = m_counted + 1;
        m_countPos = m_current;
    }
    m_counted += findscan::count(*m_text, m_pattern, m_countPos, end);
    m_countPos = end;
}

} // namespace skyvane
