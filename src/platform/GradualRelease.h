#pragma once

#include <QByteArray>
#include <QTimer>
#include <deque>

namespace skyvane {

// Gives back the memory of texts no longer shown a few megabytes at a time,
// one step per turn of the event loop. Handing back hundreds of megabytes
// at once holds up the window for a tenth of a second or more, on its own
// thread or on another (the system then holds a lock that every page fault
// and allocation waits for). A text that someone else still shares is only
// let go: the last holder gives it back.
class GradualRelease {
public:
    GradualRelease();

    void add(QByteArray bytes);
    // A line index: a deque of offsets.
    void add(std::deque<qsizetype> index);
    // Nothing is left to give back.
    bool isEmpty() const { return m_bytes.empty() && m_indexes.empty(); }
    // Gives back about one step's worth; true when nothing is left.
    bool step();

private:
    std::deque<QByteArray> m_bytes;
    qsizetype m_released = 0; // of the first one's pages
    std::deque<std::deque<qsizetype>> m_indexes;
    QTimer m_steps;
};

} // namespace skyvane
