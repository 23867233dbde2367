#pragma once

// What the benchmarks share: the event-loop watch, and a figure told as
// its median with the smallest and the largest of the rounds. The figures
// alone (Spread, spreadOf) need no Qt library linked: the start-up timer,
// which links none, takes them from here too.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <ctime>

namespace skyvane::bench {

// With no display to draw on, the windows are drawn offscreen.
inline void drawOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The processor time the calling thread has used, in milliseconds.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Watches the event loop: the longest time between two turns of a timer
// that asks to run every millisecond, and the longest stretch of the event
// thread's own work between two turns (processor time). On a machine that
// other programs keep busy, the first also holds the time the thread waited
// for a processor; the second is what the program itself held the loop for.
class PauseWatch : public QObject {
public:
    PauseWatch()
    {
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_since.restart());
            const double cpu = threadCpuMs();
            m_longestCpu = std::max(m_longestCpu, cpu - m_cpuSince);
            m_cpuSince = cpu;
        });
        m_since.start();
        m_cpuSince = threadCpuMs();
        m_timer.start();
    }
    qint64 longest() const { return std::max(m_longest, m_since.elapsed()); }
    qint64 longestCpu() const { return qint64(std::max(m_longestCpu, threadCpuMs() - m_cpuSince)); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    double m_cpuSince = 0;
    double m_longestCpu = 0;
};

// One line of report-like text, `lineBytes` long with its CR LF: printable
// bytes with some of the upper half among them, as 8-bit reports have.
inline QByteArray reportLine(int lineBytes)
{
    const int shown = lineBytes - 2;
    QByteArray line(shown, 'x');
    for (int i = 0; i < shown; ++i)
        line[i] = char(0x20 + (i * 7) % 0x5f + (i % 9 == 0 ? 0x80 : 0));
    return line + "\r\n";
}

// Milliseconds since the timer started, to the microsecond.
inline double msSince(const QElapsedTimer &timer) { return double(timer.nsecsElapsed() / 1000) / 1000.0; }

// The rounds' values of one figure.
struct Spread {
    double median = 0, min = 0, max = 0;
    bool any = false;
};

// values: a QList<double> or a std::vector<double>.
template <typename Values> Spread spreadOf(Values values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.min = values.front();
    s.max = values.back();
    s.any = true;
    return s;
}

// "median (min..max)", or "-" when there is no figure.
inline QString told(const Spread &s, int decimals = 1)
{
    if (!s.any)
        return QStringLiteral("-");
    return QStringLiteral("%1 (%2..%3)")
        .arg(s.median, 0, 'f', decimals)
        .arg(s.min, 0, 'f', decimals)
        .arg(s.max, 0, 'f', decimals);
}

// The order of round `round`: the items turned by one place each round, so
// that none is always first (cold caches) or always after another.
template <typename T> QList<T> rotated(const QList<T> &items, int round)
{
    QList<T> order;
    for (qsizetype i = 0; i < items.size(); ++i)
        order << items[(i + round) % items.size()];
    return order;
}

} // namespace skyvane::bench
