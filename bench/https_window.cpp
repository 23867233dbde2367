// One app run of bench_https: the real main window shows an https:// text
// report twice, fetched through the web module. Prints the milliseconds from
// Get Report to the pane painted for the first fetch (which loads the module)
// and the second, the longest pause of the event loop in each (wall clock,
// then the event thread's own processor time), and whether the pane held
// the reply whole: "first again pause1 pause2 cpu1 cpu2 1".
//
//   https_window URL FILE   FILE: the bytes the server sends

#include "WindowHarness.h"
#include "app/OutputPane.h"
#include "platform/IPPort.h"
#include "transfer/ReportTransfer.h"
#include "web/ModuleWebFetch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace skyvane;

namespace {

// The processor time the calling thread has used, in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// The longest time the event loop went without a turn, and the longest
// stretch of the event thread's own work between two turns (processor time:
// on a busy machine the first also holds the waits for a processor).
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

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed() / 1000) / 1000.0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    QFile file(args[2]);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray expected = "Bench\r\n" + file.readAll();

    QTemporaryDir settings;
    test::WindowHarness harness(settings.path());
    ModuleWebFetch web(QStringLiteral(SKYVANE_WEB_MODULE));
    harness.platform.web = &web;
    MainWindow &window = harness.start();
    IPPort port;
    Request request;
    request.headerLine = QStringLiteral("Bench");
    request.statusText = QStringLiteral("Bench");
    request.customRequest = true;
    request.webUrl = QUrl(args[1]);
    // The real window shows the reply: its pane, status bar and pointer.
    ReportTransfer transfer(window, port, harness.platform, [&] { return request; });
    QCoreApplication::processEvents();

    OutputPane &pane = window.output();
    bool whole = true;
    double times[2] = {0, 0};
    qint64 pauses[2] = {0, 0};
    qint64 cpuPauses[2] = {0, 0};
    for (int fetch = 0; fetch < 2; ++fetch) {
        QEventLoop loop;
        QObject::connect(&transfer, &ReportTransfer::requestEnded, &loop, &QEventLoop::quit);
        PauseWatch watch;
        QElapsedTimer timer;
        timer.start();
        transfer.toggle();
        loop.exec();
        pane.viewport()->repaint();
        times[fetch] = msSince(timer);
        pauses[fetch] = watch.longest();
        cpuPauses[fetch] = watch.longestCpu();
        whole = whole && pane.text() == expected;
    }
    std::printf("%.3f %.3f %lld %lld %lld %lld %d\n", times[0], times[1], pauses[0], pauses[1], cpuPauses[0],
                cpuPauses[1], whole ? 1 : 0);
    return 0;
}
