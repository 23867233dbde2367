// Find in a long report: the time from typing the text to the first match
// on screen (a match near the caret), the time to the full count, and the
// longest the event loop is held up meanwhile, on 50 MB and 500 MB of
// 83-byte bulletin lines; F3 pressed 100 times while the count goes on in
// 500 MB; and a megabyte of one letter pasted into the bar over 50 MB of
// long runs of that letter (the bar keeps 1,000 of them, and each start is
// a match: the count would take minutes, so it is watched for 3 s). The
// pane, the bar and the finder are wired as the window wires them. Each
// figure is given in wall-clock time and in the program's own processor
// time. Every case runs in each round, the order rotated round by round;
// the count is checked against an independent count, the matches F3 reaches
// against an independent search.
//
//   bench_find [rounds]

#include "BenchFigures.h"
#include "app/OutputPane.h"
#include "app/PaneFind.h"
#include "find/FindBar.h"
#include "find/Finder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

using namespace skyvane;
using namespace skyvane::bench;

namespace {

// Advisory lines of 81 characters and CR LF, upper case as bulletins are.
QByteArray bulletin(qsizetype size)
{
    const char *lines[] = {
        "ZCZC MIATCPAT1 ALL TTAA00 KNHC DDHHMM BULLETIN TROPICAL STORM OPAL ADVISORY 14   ",
        "NATIONAL WEATHER SERVICE MIAMI FL 11 AM EDT SUN OCT 01 1995 AT 11 AM EDT 1500Z   ",
        "THE CENTER OF TROPICAL STORM OPAL WAS LOCATED NEAR LATITUDE 22.1 NORTH LONGITUDE ",
        "91.5 WEST OR ABOUT 450 MILES SOUTH OF PENSACOLA FLORIDA. MOVING TOWARD THE NORTH ",
        "NEAR 5 MPH AND THIS MOTION IS EXPECTED TO CONTINUE FOR THE NEXT 24 HOURS. WINDS  ",
        "MAXIMUM SUSTAINED WINDS ARE NEAR 65 MPH WITH HIGHER GUSTS. SOME STRENGTHENING IS ",
        "FORECAST AND OPAL COULD BECOME A HURRICANE LATER TODAY. GALE FORCE WINDS EXTEND  ",
        "OUTWARD UP TO 150 MILES FROM THE CENTER. ESTIMATED MINIMUM CENTRAL PRESSURE 990MB",
        "REPEATING THE 11 AM POSITION 22.1 N 91.5 W. MOVEMENT TOWARD NORTH NEAR 5 MPH.    ",
        "THE NEXT ADVISORY WILL BE ISSUED BY THE NATIONAL HURRICANE CENTER AT 5 PM EDT.   ",
    };
    QByteArray text;
    text.reserve(size);
    for (int i = 0; text.size() + 83 <= size; i = (i + 1) % 10) {
        text.append(lines[i], 81);
        text.append("\r\n", 2);
    }
    return text;
}

// Lines of 4,000 times the letter A.
QByteArray runs(qsizetype size)
{
    const QByteArray line = QByteArray(4000, 'A') + "\r\n";
    QByteArray text;
    text.reserve(size);
    while (text.size() + line.size() <= size)
        text += line;
    return text;
}

struct Report {
    const char *name;
    QByteArray bytes;
    std::unique_ptr<QWidget> window;
    OutputPane *pane = nullptr;
    FindBar *bar = nullptr;
    std::unique_ptr<PaneFind> target;
    Finder *finder = nullptr;
};

struct Case {
    const char *name;
    QString text;
    bool matchCase;
};

// Each figure in wall-clock time and in the thread's own processor time:
// on a busy machine the first holds other programs' turns, the second only
// this work.
struct Figures {
    double firstMs = -1; // to the first match shown
    double countMs = 0;  // to the full count
    double pauseMs = 0;  // the longest event-loop pause
    double firstCpu = 0;
    double countCpu = 0;
    double pauseCpu = 0;
};

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void build(Report &report)
{
    report.window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(report.window.get());
    report.pane = new OutputPane(report.window.get());
    report.bar = new FindBar(report.window.get());
    column->addWidget(report.pane);
    column->addWidget(report.bar);
    report.target = std::make_unique<PaneFind>(*report.pane);
    report.finder = new Finder(*report.target, *report.bar, report.window.get());
    Finder *finder = report.finder;
    report.pane->setMarks([finder](qsizetype from, qsizetype to) { return finder->marksIn(from, to); });
    report.window->resize(700, 400);
    report.window->show();
    report.pane->setText(report.bytes);
    report.pane->finishIndex();
    QCoreApplication::processEvents();
}

// An empty find box and the caret at the top: each search starts from the
// same place.
const FindRun &searchAfresh(Report &report)
{
    report.bar->textBox()->clear();
    report.pane->setCaret(0);
    QCoreApplication::processEvents();
    return report.finder->run();
}

qint64 expectedCount(const QByteArray &bytes, const Case &c)
{
    // The report is upper case: the pattern's upper case stands wherever
    // any case of it does.
    return QByteArrayView(bytes).count(c.text.toUpper().toLatin1());
}

Figures measure(Report &report, const Case &c)
{
    const FindRun &run = searchAfresh(report);

    // The heartbeat: a zero timer's ticks come one event-loop turn apart.
    QElapsedTimer clock;
    qint64 lastBeat = 0;
    qint64 longestGap = 0;
    double cpuStart = 0;
    double lastCpu = 0;
    double longestCpu = 0;
    QTimer heartbeat;
    heartbeat.setInterval(0);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestGap = std::max(longestGap, now - lastBeat);
        lastBeat = now;
        const double cpu = cpuMs();
        longestCpu = std::max(longestCpu, cpu - lastCpu);
        lastCpu = cpu;
    });

    Figures figures;
    report.bar->setMatchCase(c.matchCase);
    heartbeat.start();
    clock.start();
    cpuStart = cpuMs();
    report.bar->textBox()->setText(c.text); // as the last key typed
    lastBeat = clock.nsecsElapsed();
    lastCpu = cpuMs();
    longestGap = lastBeat; // the typing handler's own step
    longestCpu = lastCpu - cpuStart;
    while (run.seeking() || run.counting()) {
        if (figures.firstMs < 0 && !run.seeking()) {
            figures.firstMs = clock.nsecsElapsed() / 1e6;
            figures.firstCpu = cpuMs() - cpuStart;
        }
        QCoreApplication::processEvents();
    }
    if (figures.firstMs < 0) {
        figures.firstMs = clock.nsecsElapsed() / 1e6;
        figures.firstCpu = cpuMs() - cpuStart;
    }
    figures.countMs = clock.nsecsElapsed() / 1e6;
    figures.countCpu = cpuMs() - cpuStart;
    heartbeat.stop();
    figures.pauseMs = longestGap / 1e6;
    figures.pauseCpu = longestCpu;

    const qint64 expected = expectedCount(report.bytes, c);
    const QString shown = report.bar->resultText();
    const QString wanted = expected ? QStringLiteral("1 of %1").arg(QLocale().toString(expected)) : QStringLiteral("No match");
    if (run.counted() != expected || shown != wanted) {
        std::fprintf(stderr, "%s / %s: counted %lld, expected %lld; shown \"%s\"\n", report.name, c.name,
                     qint64(run.counted()), qint64(expected), qPrintable(shown));
        std::exit(1);
    }
    return figures;
}

// The event loop's turns from now on: the longest gap between two, in
// wall-clock time and in the thread's processor time.
class Heartbeat {
public:
    Heartbeat()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
        m_clock.start();
        m_cpuStart = m_lastCpu = cpuMs();
        m_timer.start();
    }
    void beat()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestGap = std::max(m_longestGap, now - m_lastBeat);
        m_lastBeat = now;
        const double cpu = cpuMs();
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_lastCpu = cpu;
    }
    double ms() const { return m_clock.nsecsElapsed() / 1e6; }
    double cpu() const { return cpuMs() - m_cpuStart; }
    double longestGap() const { return std::max(m_longestGap, m_clock.nsecsElapsed() - m_lastBeat) / 1e6; }
    double longestCpu() const { return std::max(m_longestCpu, cpuMs() - m_lastCpu); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastBeat = 0;
    qint64 m_longestGap = 0;
    double m_cpuStart = 0;
    double m_lastCpu = 0;
    double m_longestCpu = 0;
};

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::exit(1);
}

// F3 a hundred times from the first match while the count goes on: "first
// match" is the longest F3 (to its match selected), "full count" the
// hundred of them.
Figures measureStepping(Report &report)
{
    const FindRun &run = searchAfresh(report);
    report.bar->setMatchCase(false);
    report.bar->textBox()->setText(QStringLiteral("hurricane"));
    while (run.seeking())
        QCoreApplication::processEvents();
    Figures figures;
    figures.firstMs = 0;
    Heartbeat heartbeat;
    for (int i = 0; i < 100; ++i) {
        const double before = heartbeat.ms();
        const double cpuBefore = heartbeat.cpu();
        report.finder->findNext();
        while (run.seeking())
            QCoreApplication::processEvents();
        figures.firstMs = std::max(figures.firstMs, heartbeat.ms() - before);
        figures.firstCpu = std::max(figures.firstCpu, heartbeat.cpu() - cpuBefore);
        QCoreApplication::processEvents();
    }
    figures.countMs = heartbeat.ms();
    figures.countCpu = heartbeat.cpu();
    figures.pauseMs = heartbeat.longestGap();
    figures.pauseCpu = heartbeat.longestCpu();
    qsizetype expected = -1;
    for (int i = 0; i <= 100; ++i)
        expected = QByteArrayView(report.bytes).indexOf("HURRICANE", expected + 1);
    if (report.pane->selectionStart() != expected)
        fail(report.name, QStringLiteral("F3 reached %1, expected %2").arg(report.pane->selectionStart()).arg(expected));
    report.finder->close();
    return figures;
}

// A megabyte of "a" pasted over runs of "A": the first match, and the
// event loop while the count goes on for 3 s.
Figures measureRuns(Report &report)
{
    const FindRun &run = searchAfresh(report);
    report.bar->setMatchCase(false);
    Figures figures;
    Heartbeat heartbeat;
    report.bar->textBox()->setText(QString(1024 * 1024, QLatin1Char('a')));
    heartbeat.beat(); // the typing handler's own step counts too
    while (run.seeking())
        QCoreApplication::processEvents();
    figures.firstMs = heartbeat.ms();
    figures.firstCpu = heartbeat.cpu();
    while (heartbeat.ms() < figures.firstMs + 3000)
        QCoreApplication::processEvents();
    figures.countMs = heartbeat.ms();
    figures.countCpu = heartbeat.cpu();
    figures.pauseMs = heartbeat.longestGap();
    figures.pauseCpu = heartbeat.longestCpu();
    if (report.bar->text().size() != 1000 || run.current() != 0 || run.counted() <= 0)
        fail(report.name, QStringLiteral("kept %1 characters, first match at %2, %3 counted")
                              .arg(report.bar->text().size()).arg(run.current()).arg(run.counted()));
    report.finder->close();
    return figures;
}

void printRow(const char *report, const char *what, const char *figure, const std::vector<double> &values)
{
    const Spread s = spreadOf(values);
    std::printf("%-8s %-24s %-17s %9.1f %9.1f %9.1f\n", report, what, figure, s.median, s.min, s.max);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(5, atoi(argv[1])) : 5;

    Report reports[] = {{"50MB", bulletin(50 * 1000 * 1000), {}, nullptr, nullptr, {}, nullptr},
                        {"500MB", bulletin(500 * 1000 * 1000), {}, nullptr, nullptr, {}, nullptr},
                        {"50MB AA", runs(50 * 1000 * 1000), {}, nullptr, nullptr, {}, nullptr}};
    for (Report &report : reports)
        build(report);
    std::fprintf(stderr, "reports shown\n");
    const Case cases[] = {
        {"near, any case", QStringLiteral("hurricane"), false},
        {"near, match case", QStringLiteral("HURRICANE"), true},
    };
    struct Task {
        const char *report;
        const char *what;
        std::function<Figures()> run;
        const char *labels[6];
    };
    std::vector<Task> tasks;
    for (Report &report : {std::ref(reports[0]), std::ref(reports[1])})
        for (const Case &c : cases)
            tasks.push_back({report.name, c.name, [&report, &c] { return measure(report, c); },
                             {"first match", "full count", "longest pause", "first match cpu", "full count cpu",
                              "longest pause cpu"}});
    tasks.push_back({reports[1].name, "F3 x100 while counting", [&reports] { return measureStepping(reports[1]); },
                     {"longest F3", "all 100", "longest pause", "longest F3 cpu", "all 100 cpu", "longest pause cpu"}});
    tasks.push_back({reports[2].name, "1 MB of 'a' pasted", [&reports] { return measureRuns(reports[2]); },
                     {"first match", "3 s of count", "longest pause", "first match cpu", "3 s of count cpu",
                      "longest pause cpu"}});
    std::vector<std::vector<Figures>> results(tasks.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < tasks.size(); ++k) {
            const size_t task = (k + size_t(round)) % tasks.size();
            results[task].push_back(tasks[task].run());
        }
        std::fprintf(stderr, "round %d done\n", round + 1);
    }

    std::printf("%d rounds, order rotated each round; milliseconds\n", rounds);
    std::printf("%-8s %-24s %-17s %9s %9s %9s\n", "report", "search", "figure", "median", "min", "max");
    for (size_t task = 0; task < tasks.size(); ++task) {
        std::vector<double> figures[6];
        for (const Figures &f : results[task]) {
            const double values[6] = {f.firstMs, f.countMs, f.pauseMs, f.firstCpu, f.countCpu, f.pauseCpu};
            for (int i = 0; i < 6; ++i)
                figures[i].push_back(values[i]);
        }
        for (int i = 0; i < 6; ++i)
            printRow(tasks[task].report, tasks[task].what, tasks[task].labels[i], figures[i]);
    }
    return 0;
}
