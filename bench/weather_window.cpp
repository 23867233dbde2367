// One app run of bench_weather: the real main window, started as a user
// starts it with no server named, shows a Severe Reports bulletin of the
// weather service twice. Prints the milliseconds from Get Report to the
// pane painted for the first fetch (which loads the web module) and the
// second, the longest pause of the event loop in each (wall clock, then the
// event thread's own processor time), and whether the pane held the whole
// bulletin: "first again pause1 pause2 cpu1 cpu2 1".
//
//   weather_window ADDRESS REPORT ANSWER EVENTS
//     ADDRESS: the service's address; REPORT: the Severe Reports entry;
//     ANSWER: the file the service answers with; EVENTS: as the report
//     names them when none is active

#include "BenchFigures.h"
#include "WindowHarness.h"
#include "app/OutputPane.h"
#include "nws/ServiceAnswers.h"
#include "transfer/ReportTransfer.h"
#include "web/ModuleWebFetch.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

using namespace skyvane;
using namespace skyvane::bench;

int main(int argc, char *argv[])
{
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    QFile answer(args[3]);
    if (!answer.open(QIODevice::ReadOnly))
        return 2;
    const ServiceReading bulletin = readAlerts(answer.readAll(), args[4], QDateTime::currentDateTimeUtc());
    const QByteArray expected = args[2].toLatin1() + "\r\n" + bulletin.text;

    QTemporaryDir settings;
    test::WindowHarness harness(settings.path());
    harness.setWeatherService(QUrl(args[1]));
    ModuleWebFetch web(QStringLiteral(SKYVANE_WEB_MODULE));
    harness.platform.web = &web;
    MainWindow &window = harness.start();
    window.findChild<QTabWidget *>(QStringLiteral("WeatherTabs"))->setCurrentIndex(1);
    window.findChild<QComboBox *>(QStringLiteral("Report(2)"))->setEditText(args[2]);
    QCoreApplication::processEvents();

    OutputPane &pane = window.output();
    bool whole = !bulletin.text.isEmpty();
    double times[2] = {0, 0};
    qint64 pauses[2] = {0, 0};
    qint64 cpuPauses[2] = {0, 0};
    for (int fetch = 0; fetch < 2; ++fetch) {
        QEventLoop loop;
        QObject::connect(&window.transfer(), &ReportTransfer::requestEnded, &loop, &QEventLoop::quit);
        PauseWatch watch;
        QElapsedTimer timer;
        timer.start();
        window.transfer().toggle();
        loop.exec();
        pane.viewport()->repaint();
        times[fetch] = msSince(timer);
        pauses[fetch] = watch.longest();
        cpuPauses[fetch] = watch.longestCpu();
        whole = whole && pane.text() == expected;
    }
    std::printf("%.3f %.3f %lld %lld %lld %lld %d\n", times[0], times[1], pauses[0], pauses[1], cpuPauses[0],
                cpuPauses[1], whole ? 1 : 0);
    harness.close();
    return 0;
}
