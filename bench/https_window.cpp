// One app run of bench_https: the real main window shows an https:// text
// report twice, fetched through the web module. Prints the milliseconds from
// Get Report to the pane painted for the first fetch (which loads the module)
// and the second, the longest pause of the event loop in each (wall clock,
// then the event thread's own processor time), and whether the pane held
// the reply whole: "first again pause1 pause2 cpu1 cpu2 1".
// With --limit, the reply is one that inflates beyond the reply limit, and
// "whole" means that the request ended with the limit's text and nothing in
// the pane.
//
//   https_window URL FILE       FILE: the bytes the server sends
//   https_window --limit URL

#include "BenchFigures.h"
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
#include <cstdio>

using namespace skyvane;
using namespace skyvane::bench;

int main(int argc, char *argv[])
{
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const bool toLimit = args[1] == QLatin1String("--limit");
    QByteArray expected = "Bench\r\n";
    if (!toLimit) {
        QFile file(args[2]);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        expected += file.readAll();
    }
    const QString url = toLimit ? args[2] : args[1];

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
    request.webUrl = QUrl(url);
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
        whole = whole && pane.text() == expected
            && (!toLimit || window.statusText() == QLatin1String("Report too large: stopped after 512 MiB"));
    }
    std::printf("%.3f %.3f %lld %lld %lld %lld %d\n", times[0], times[1], pauses[0], pauses[1], cpuPauses[0],
                cpuPauses[1], whole ? 1 : 0);
    return 0;
}
