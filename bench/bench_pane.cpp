// The text pane alone with a 500 MB report: how long the window stops when
// it is resized at the end of the report (narrower, then wider again), and
// on Ctrl+End pressed right after the report has come, with report lines of
// 70 and of 83 characters (the second wrap in the default window); the same
// with a report that is one 16 MB line of words and tabs, and a repaint in
// the middle of that line; a new text replacing a 500 MB report that only
// the pane holds (its memory given back); and Save Report As of the 500 MB
// report (to a file in the temporary folder, until it is on the disk). Each case is run in rounds
// whose order turns by one each round; every figure is the median
// (smallest..largest) of the rounds.
//
//   bench_pane [MB]        the report's size, 500 unless given

#include "BenchFigures.h"
#include "app/Fonts.h"
#include "app/OutputPane.h"
#include "platform/desktop/SaveChooser.h"
#include "save/ReportSaver.h"
#include "save/SaveView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace skyvane;
using namespace skyvane::bench;

namespace {

constexpr int wide = 640; // about the default window's pane
constexpr int narrow = 560;
constexpr int height = 300;

QByteArray reportText(qint64 size, int lineBytes)
{
    const QByteArray line = bench::reportLine(lineBytes);
    QByteArray text;
    text.reserve(size);
    while (text.size() + line.size() <= size)
        text += line;
    text += "the end";
    return text;
}

// One line of report words, a tab after every eleventh, and "the end".
QByteArray longLine(qint64 size)
{
    static const char *const words[] = {"HURRICANE", "WARNING", "IN", "EFFECT", "FOR", "THE", "FLORIDA", "KEYS",
                                        "A", "NATIONAL", "WEATHER", "SERVICE", "ISSUED", "AT", "5", "PM"};
    QByteArray text;
    text.reserve(size + 16);
    for (int i = 0; text.size() < size; ++i)
        text.append(words[(i * 7) % 16]).append(i % 11 == 0 ? '\t' : ' ');
    return text + "the end";
}

// The bytes of memory the process holds in RAM.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

void waitLaidOut(const OutputPane &pane)
{
    while (!pane.laidOut())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The end of the text and the caret at it are on screen.
bool endShown(const OutputPane &pane)
{
    return pane.caretPosition() == pane.size() && !pane.characterRect(pane.size()).isNull()
        && !pane.characterRect(pane.size() - 7).isNull();
}

struct Run {
    double action = 0;   // the resize or the key, to the pane painted
    double actionCpu = 0; // the same, in the event thread's processor time
    double pause = 0;    // the longest the event loop went without a turn, until laid out
    double cpu = 0;      // the longest stretch of the event thread's own work
    double complete = 0; // until every row is laid out again
    bool ok = false;
};

// A report as the transfer gives it: the header line, then the reply.
void showReport(OutputPane &pane, const QByteArray &reply)
{
    pane.setText("Bench\r\n");
    pane.appendText(reply);
}

Run measure(OutputPane &pane, const std::function<void()> &action)
{
    Run run;
    PauseWatch watch;
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = threadCpuMs();
    action();
    pane.viewport()->repaint();
    run.action = msSince(timer);
    run.actionCpu = threadCpuMs() - cpuBefore;
    run.ok = endShown(pane);
    waitLaidOut(pane);
    run.complete = msSince(timer);
    run.ok = run.ok && endShown(pane);
    run.pause = double(watch.longest());
    run.cpu = double(watch.longestCpu());
    return run;
}

// At the end of the report, laid out at fromWidth; then resized to toWidth.
Run resizeAtEnd(OutputPane &pane, const QByteArray &reply, int fromWidth, int toWidth)
{
    showReport(pane, reply);
    pane.resize(fromWidth, height);
    waitLaidOut(pane);
    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    waitLaidOut(pane);
    return measure(pane, [&] {
        pane.resize(toWidth, height);
        QCoreApplication::sendPostedEvents();
    });
}

Run controlEndAtOnce(OutputPane &pane, const QByteArray &reply)
{
    pane.resize(wide, height);
    showReport(pane, reply);
    QCoreApplication::processEvents();
    return measure(pane, [&] { QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier); });
}

// A repaint with the rows on screen in the middle of the long line.
Run repaintInTheMiddle(OutputPane &pane, const QByteArray &reply)
{
    pane.resize(wide, height);
    showReport(pane, reply);
    waitLaidOut(pane);
    pane.setCaret(pane.size() / 2);
    QCoreApplication::processEvents();
    Run run;
    PauseWatch watch;
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = threadCpuMs();
    pane.viewport()->repaint();
    run.action = run.complete = msSince(timer);
    run.actionCpu = threadCpuMs() - cpuBefore;
    run.pause = double(watch.longest());
    run.cpu = double(watch.longestCpu());
    run.ok = !pane.characterRect(pane.size() / 2).isNull();
    return run;
}

// Get Report while a 500 MB report is shown: the pane lets it go for the
// new header line. Complete once the memory is given back.
// The file picked, and the status text, without a window.
class Picked : public SaveChooser {
public:
    explicit Picked(QString path) : m_path(std::move(path)) {}
    std::optional<QString> chooseSaveFile(QWidget *, const QString &, const QString &) override { return m_path; }

private:
    QString m_path;
};

class StatusOnly : public SaveView {
public:
    QString status;
    bool critical = false;
    void setStatusText(const QString &text) override { status = text; }
    void showCritical(const QString &) override { critical = true; }
};

// Save Report As with the report on screen: complete once the file is
// written and the status text says so.
Run saveReport(OutputPane &pane, const QByteArray &reply, const QString &path)
{
    pane.resize(wide, height);
    showReport(pane, reply);
    waitLaidOut(pane);
    Picked chooser(path);
    StatusOnly view;
    ReportSaver saver(&chooser, view);
    Run run;
    PauseWatch watch;
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = threadCpuMs();
    saver.save(&pane, pane.content().pieces());
    pane.viewport()->repaint();
    run.action = msSince(timer);
    run.actionCpu = threadCpuMs() - cpuBefore;
    while (!view.status.startsWith(QStringLiteral("Report saved")) && !view.critical)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    run.complete = msSince(timer);
    run.pause = double(watch.longest());
    run.cpu = double(watch.longestCpu());
    run.ok = !view.critical && QFileInfo(path).size() == pane.size();
    QFile::remove(path);
    return run;
}

Run dropReport(OutputPane &pane, const QByteArray &reply)
{
    pane.resize(wide, height);
    // A copy of its own, so that the pane holds the only reference to it.
    showReport(pane, QByteArray(reply.constData(), reply.size()));
    QTest::keyClick(&pane, Qt::Key_End, Qt::ControlModifier);
    waitLaidOut(pane);
    const qint64 resident = residentBytes();
    Run run;
    PauseWatch watch;
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = threadCpuMs();
    pane.setText("Next Report\r\n");
    pane.viewport()->repaint();
    run.action = msSince(timer);
    run.actionCpu = threadCpuMs() - cpuBefore;
    // Until nine tenths of the report's memory is back with the system.
    bool givenBack = false;
    while (!givenBack && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        givenBack = residentBytes() < resident - reply.size() * 9 / 10;
    }
    waitLaidOut(pane);
    run.complete = msSince(timer);
    run.pause = double(watch.longest());
    run.cpu = double(watch.longestCpu());
    run.ok = givenBack && pane.size() == 13 && pane.caretPosition() == 0 && !pane.characterRect(0).isNull();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 500;
    const int rounds = std::max(5, qEnvironmentVariableIntValue("BENCH_ROUNDS"));

    OutputPane pane;
    pane.setFont(outputFont());
    pane.resize(wide, height);
    pane.show();
    pane.setFocus();
    QCoreApplication::processEvents();
    const QMap<int, QByteArray> replies{{72, reportText(megabytes * 1000 * 1000, 72)},
                                        {85, reportText(megabytes * 1000 * 1000, 85)}};
    const QByteArray line = longLine(16 * 1024 * 1024);
    QTemporaryDir folder;
    const auto columns = [&pane](int width) {
        return int((width - (pane.width() - pane.viewport()->width()) - 8)
                   / QFontMetricsF(pane.font()).horizontalAdvance(QLatin1Char('0')));
    };

    struct Case {
        QString name;
        std::function<Run()> run;
    };
    QList<Case> cases;
    for (const int lineBytes : {72, 85}) {
        // A reference into the map (its const [] would hand out a copy that
        // dies with the loop's turn).
        const QByteArray &reply = *replies.constFind(lineBytes);
        const QString lines = QStringLiteral("%1-char lines").arg(lineBytes - 2);
        cases << Case{QStringLiteral("narrower at the end, %1").arg(lines),
                      [&pane, &reply] { return resizeAtEnd(pane, reply, wide, narrow); }}
              << Case{QStringLiteral("wider at the end, %1").arg(lines),
                      [&pane, &reply] { return resizeAtEnd(pane, reply, narrow, wide); }}
              << Case{QStringLiteral("Ctrl+End at once, %1").arg(lines),
                      [&pane, &reply] { return controlEndAtOnce(pane, reply); }};
    }
    cases << Case{QStringLiteral("narrower at the end, 16 MB line"), [&] { return resizeAtEnd(pane, line, wide, narrow); }}
          << Case{QStringLiteral("wider at the end, 16 MB line"), [&] { return resizeAtEnd(pane, line, narrow, wide); }}
          << Case{QStringLiteral("Ctrl+End at once, 16 MB line"), [&] { return controlEndAtOnce(pane, line); }}
          << Case{QStringLiteral("repaint mid 16 MB line"), [&] { return repaintInTheMiddle(pane, line); }}
          << Case{QStringLiteral("new text for %1 MB").arg(megabytes), [&] { return dropReport(pane, *replies.constFind(72)); }}
          << Case{QStringLiteral("Save Report As, %1 MB").arg(megabytes),
                  [&] { return saveReport(pane, *replies.constFind(72), folder.filePath(QStringLiteral("saved.txt"))); }};
    QMap<QString, QList<Run>> runs;
    for (int round = 0; round < rounds; ++round)
        for (const Case &c : rotated(cases, round))
            runs[c.name] << c.run();

    std::printf("Pane alone, %lld MB report (+ header line), %d rounds in a turning order; median (min..max).\n"
                "Widths %d and %d pixels: %d and %d columns. \"action\": the resize or the key to the pane painted;\n"
                "\"action cpu\": the same in the event thread's processor time (without the waits for a processor\n"
                "on a busy machine); \"pause\": the longest the event loop went without a turn until every row was\n"
                "laid out again;\n"
                "\"cpu\": the longest stretch of the event thread's own work (processor time) in that while;\n"
                "\"complete\": until every row was laid out (for the new text: and the old one's memory given back;\n"
                "for Save Report As: until the file is written).\n"
                "\"end\": the last line and the caret on screen at once and after (what the case is to show).\n"
                "The 16 MB line: report words with a tab after every eleventh.\n\n",
                megabytes, rounds, wide, narrow, columns(wide), columns(narrow));
    std::printf("%-38s | %-24s | %-22s | %-24s | %-18s | %-28s | %s\n", "case", "action ms", "action cpu ms",
                "pause ms", "cpu ms", "complete ms", "end");
    for (const Case &c : cases) {
        const QList<Run> &r = runs[c.name];
        const auto figure = [&r](double Run::*member) {
            QList<double> values;
            for (const Run &run : r)
                values << run.*member;
            return spreadOf(values);
        };
        const bool ok = std::all_of(r.begin(), r.end(), [](const Run &run) { return run.ok; });
        std::printf("%-38s | %-24s | %-22s | %-24s | %-18s | %-28s | %s\n", qPrintable(c.name),
                    qPrintable(told(figure(&Run::action))), qPrintable(told(figure(&Run::actionCpu))),
                    qPrintable(told(figure(&Run::pause), 0)),
                    qPrintable(told(figure(&Run::cpu), 0)), qPrintable(told(figure(&Run::complete), 0)),
                    ok ? "shown" : "LOST");
    }
    return 0;
}
