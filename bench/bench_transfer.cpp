// From Get Report to the reply on screen, beside two floors: a bare socket
// read of the same bytes from the same server, and a bare QPlainTextEdit
// showing what that read got. The server is nginx answering the bare
// `GET /path` line itself, with no program started per connection, so the
// floors are not padded by the server. The app, the socket floor and the
// widget floor are run in turn, round after round, in an order turned by
// one each round, each measurement in a process of its own so that its
// peak memory is its own. Every figure is told as the median of the rounds
// with their smallest and largest.
//
//   bench_transfer                      starts nginx, prints the table
//   bench_transfer --one MODE CASE PORT FILE   (internal)

#include "BenchFigures.h"
#include "WindowHarness.h"
#include "app/OutputPane.h"
#include "custom/CustomSelection.h"
#include "transfer/ReportTransfer.h"
#include "transfer/ResultDelivery.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace skyvane;
using namespace skyvane::bench;

namespace {

struct Case {
    const char *name;
    qint64 bytes;    // text cases: size of the reply
    int lineBytes;   // text cases: bytes a line, CR LF included
    int trackLines;  // track cases: lines of track data
    bool widgetFloor; // the QPlainTextEdit floor takes too long beyond some size
};

// Lines of 72 bytes (70 characters and CR LF) fit the default window; real
// bulletins have lines of 83 characters, which wrap in it.
const Case cases[] = {
    {"text-100KB", 100 * 1000, 72, 0, true},
    {"text-1MB", 1000 * 1000, 72, 0, true},
    {"text-10MB", 10 * 1000 * 1000, 72, 0, true},
    {"text-10MB-83", 10 * 1000 * 1000, 85, 0, true},
    {"text-50MB", 50 * 1000 * 1000, 72, 0, true},
    {"text-50MB-83", 50 * 1000 * 1000, 85, 0, true},
    {"text-500MB", 500 * 1000 * 1000, 72, 0, false},
    {"text-500MB-83", 500 * 1000 * 1000, 85, 0, false},
    {"track-2000000-lines", 0, 0, 2000000, false},
};

const Case *findCase(const QString &name)
{
    for (const Case &c : cases)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

QString pathOf(const Case &c)
{
    return c.trackLines ? QStringLiteral("/maps/hurricane/1999/BENCH/track.dat")
                        : QStringLiteral("/bench/%1.txt").arg(QLatin1String(c.name));
}

// Report-like text: 8-bit bytes, CR LF line ends, lineBytes a line.
bool writeTextReply(const QString &path, qint64 size, int lineBytes)
{
    const QByteArray line = bench::reportLine(lineBytes);
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block += line;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 written = 0; written < size;) {
        const qint64 take = std::min<qint64>(block.size(), size - written);
        if (file.write(block.constData(), take) != take)
            return false;
        written += take;
    }
    return file.flush();
}

bool writeTrackReply(const QString &path, int lines)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += QByteArray::number(i) + " 25.1N 80.2W 105 KT 948 MB\n";
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush();
}

qint64 peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What nc does: connect, send the request line, read until the server
// closes, into one buffer that grows by doubling.
QByteArray socketRead(quint16 port, const QByteArray &request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray reply;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return reply;
    }
    const QByteArray line = request + '\n';
    if (::write(fd, line.constData(), size_t(line.size())) != line.size()) {
        ::close(fd);
        return reply;
    }
    qsizetype used = 0;
    reply.resize(1024 * 1024);
    for (;;) {
        if (used == reply.size())
            reply.resize(reply.size() * 2);
        const ssize_t got = ::read(fd, reply.data() + used, size_t(reply.size() - used));
        if (got <= 0)
            break;
        used += got;
    }
    ::close(fd);
    reply.truncate(used);
    return reply;
}

// With the accessibility bridge asked for, waits until it has reached the
// accessibility bus, as it does before a screen reader can read anything.
void awaitAccessibility()
{
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return;
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A figure a run does not have: the socket read turns no event loop.
constexpr qint64 notMeasured = -1;

// ms-to-screen ms-to-complete longest-pause peak-kB idle-kB bytes check
// accessibility-on longest-pause-of-own-work
void report(double shown, double complete, qint64 pause, qint64 peak, qint64 idle, qint64 bytes, bool ok,
            qint64 pauseCpu)
{
    std::printf("%.3f %.3f %lld %lld %lld %lld %d %d %lld\n", shown, complete, pause, peak, idle, bytes, ok ? 1 : 0,
                QAccessible::isActive() ? 1 : 0, pauseCpu);
}

int runSocket(const Case &c, quint16 port, const QString &file)
{
    const qint64 idle = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    const QByteArray reply = socketRead(port, "GET " + pathOf(c).toLatin1());
    const double elapsed = msSince(timer);
    const qint64 peak = peakKilobytes();
    report(elapsed, elapsed, notMeasured, peak, idle, reply.size(), reply == readFile(file), notMeasured);
    return 0;
}

int runWidget(const Case &c, quint16 port, const QString &file)
{
    QPlainTextEdit pane;
    pane.resize(640, 400);
    pane.show();
    QCoreApplication::processEvents();
    awaitAccessibility();
    const qint64 idle = peakKilobytes();
    // The read, the setting and the paint are one stretch without a turn of
    // the event loop: its wall-clock and processor time are the pause.
    const double cpuBefore = threadCpuMs();
    QElapsedTimer timer;
    timer.start();
    const QByteArray reply = socketRead(port, "GET " + pathOf(c).toLatin1());
    pane.setPlainText(QString::fromLatin1(reply));
    pane.viewport()->repaint();
    const double elapsed = msSince(timer);
    const double cpu = threadCpuMs() - cpuBefore;
    const qint64 peak = peakKilobytes();
    report(elapsed, elapsed, qint64(elapsed), peak, idle, reply.size(), reply == readFile(file), qint64(cpu));
    return 0;
}

int runApp(const Case &c, quint16 port, const QString &file)
{
    QTemporaryDir settings;
    test::WindowHarness harness(settings.path());
    const QString server = QStringLiteral("127.0.0.1:%1").arg(port);
    harness.setServers(server, server);
    MainWindow &w = harness.start();
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("WeatherTabs"));
    const QByteArray header = c.trackLines ? QByteArray() : QByteArray("Bench\r\n");
    if (c.trackLines) {
        tabs->setCurrentIndex(3);
        w.findChild<QComboBox *>(QStringLiteral("Report(4)"))->setEditText(QStringLiteral("Track-Data"));
        w.findChild<QComboBox *>(QStringLiteral("HurricaneName"))->setEditText(QStringLiteral("Bench"));
        w.findChild<QLineEdit *>(QStringLiteral("StormYear"))->setText(QStringLiteral("99"));
    } else {
        // A custom HTTP text report, as the Custom Reports dialog leaves it.
        CustomSelection &selection = w.customSelection();
        selection.setLinks({{QStringLiteral("Bench"), server + pathOf(c), 3}});
        selection.setCurrent(1, selection.link(1).link, 3, false);
        tabs->setCurrentIndex(4);
    }
    QCoreApplication::processEvents();
    awaitAccessibility();
    const qint64 idle = peakKilobytes();

    OutputPane &pane = w.output();
    QEventLoop loop;
    QObject::connect(&w.transfer(), &ReportTransfer::requestEnded, &loop, &QEventLoop::quit);
    PauseWatch watch;
    QElapsedTimer timer;
    timer.start();
    w.transfer().toggle();
    loop.exec();
    pane.viewport()->repaint();
    const double shown = msSince(timer);
    while (!pane.laidOut())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double complete = msSince(timer);
    const qint64 pause = watch.longest();
    const qint64 pauseCpu = watch.longestCpu();
    const qint64 peak = peakKilobytes();

    const QByteArray reply = readFile(file);
    const QByteArray expected = c.trackLines ? delivery::trackPaneText(reply) : header + reply;
    report(shown, complete, pause, peak, idle, pane.size(), pane.text() == expected, pauseCpu);
    return 0;
}

struct Figures {
    double shown = 0, complete = 0;
    qint64 pause = 0, pauseCpu = 0;
    double peakMB = 0, idleMB = 0;
    qint64 bytes = 0;
    bool ok = false;
    bool accessible = false;
};

// One run in a process of its own; nothing when it did not end with its
// figures (a crash, a time-out).
std::optional<Figures> runOnce(const QString &mode, const Case &c, const QString &port, const QString &file,
                               const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), mode, QLatin1String(c.name), port, file});
    child.waitForFinished(600000);
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || out.size() != 9) {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(mode), c.name, child.readAllStandardError().constData());
        return std::nullopt;
    }
    return Figures{out[0].toDouble(), out[1].toDouble(), out[2].toLongLong(), out[8].toLongLong(),
                   out[3].toDouble() / 1024.0, out[4].toDouble() / 1024.0, out[5].toLongLong(), out[6] == "1",
                   out[7] == "1"};
}

// The rounds of one kind of run, by round: nothing for a run that failed.
using Rounds = QList<std::optional<Figures>>;

// The runs that count: those that ended with a whole result.
QList<Figures> counted(const Rounds &rounds)
{
    QList<Figures> runs;
    for (const std::optional<Figures> &f : rounds)
        if (f && f->ok)
            runs << *f;
    return runs;
}

// A figure over the runs that count; one that a run does not have
// (negative) gives no values, told as "-".
template <typename F> Spread spreadOf(const Rounds &rounds, F figure)
{
    QList<double> values;
    for (const Figures &f : counted(rounds))
        if (figure(f) >= 0)
            values << double(figure(f));
    return bench::spreadOf(values);
}

// Per round, the app's time to screen over the floor's of the same round,
// for the rounds in which both counted.
Spread ratios(const Rounds &app, const Rounds &floor)
{
    QList<double> values;
    for (qsizetype i = 0; i < std::min(app.size(), floor.size()); ++i)
        if (app[i] && app[i]->ok && floor[i] && floor[i]->ok && floor[i]->shown > 0)
            values << app[i]->shown / floor[i]->shown;
    return bench::spreadOf(values);
}

// "whole", or how many rounds failed or gave a wrong result (left out).
QString outcome(const Rounds &rounds)
{
    const qsizetype failed = std::count(rounds.begin(), rounds.end(), std::nullopt);
    const qsizetype wrong = std::count_if(rounds.begin(), rounds.end(), [](const auto &f) { return f && !f->ok; });
    if (!failed && !wrong)
        return QStringLiteral("whole");
    return QStringLiteral("%1 failed, %2 WRONG of %3 rounds (left out)").arg(failed).arg(wrong).arg(rounds.size());
}

void printRow(const char *name, const char *mode, const Rounds &runs, const QString &extra)
{
    const auto cell = [](const Spread &s, int decimals = 1) { return told(s, decimals).toLatin1(); };
    std::printf("%-20s %-6s | %-26s | %-26s | %-18s | %-18s | %-24s | %-24s | %s\n", name, mode,
                cell(spreadOf(runs, [](const Figures &f) { return f.shown; })).constData(),
                cell(spreadOf(runs, [](const Figures &f) { return f.complete; })).constData(),
                cell(spreadOf(runs, [](const Figures &f) { return f.pause; }), 0).constData(),
                cell(spreadOf(runs, [](const Figures &f) { return f.pauseCpu; }), 0).constData(),
                cell(spreadOf(runs, [](const Figures &f) { return f.peakMB; })).constData(),
                cell(spreadOf(runs, [](const Figures &f) { return f.idleMB; })).constData(), qPrintable(extra));
    std::fflush(stdout);
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// nginx in the foreground, one process, answering `GET /path` from root.
bool startNginx(QProcess &nginx, const QString &state, quint16 port)
{
    QDir().mkpath(state + QStringLiteral("/logs"));
    QFile conf(state + QStringLiteral("/nginx.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return false;
    conf.write(QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\nerror_log stderr;\n"
                              "pid %1/nginx.pid;\nevents { worker_connections 64; }\n"
                              "http {\n access_log off;\n sendfile on;\n client_body_temp_path %1/tmp;\n"
                              " proxy_temp_path %1/tmp;\n fastcgi_temp_path %1/tmp;\n"
                              " server { listen 127.0.0.1:%2; root %1/root; }\n}\n")
                   .arg(state)
                   .arg(port)
                   .toLatin1());
    conf.close();
    nginx.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    nginx.start(QStringLiteral("nginx"), {QStringLiteral("-p"), state, QStringLiteral("-c"), conf.fileName()});
    if (!nginx.waitForStarted())
        return false;
    for (int i = 0; i < 100; ++i) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}

int orchestrate(const QStringList &only)
{
    QTemporaryDir state(QStringLiteral("/tmp/skyvane-bench-XXXXXX"));
    const QString root = state.path() + QStringLiteral("/root");
    QDir().mkpath(root + QStringLiteral("/bench"));
    QDir().mkpath(root + QStringLiteral("/maps/hurricane/1999/BENCH"));
    QDir().mkpath(state.path() + QStringLiteral("/tmp"));
    const quint16 port = freePort();
    QProcess nginx;
    if (!startNginx(nginx, state.path(), port)) {
        std::fprintf(stderr, "nginx did not start\n");
        return 1;
    }
    const QString portText = QString::number(port);
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const int rounds = std::max(5, qEnvironmentVariableIntValue("BENCH_ROUNDS"));

    std::printf("Server: nginx answering the bare GET line, no program per connection. %d rounds, the order of\n"
                "app, socket read and widget turned by one each round; every figure is the median (smallest..largest)\n"
                "of the rounds. \"screen\": Get Report to the pane painted with the top of the reply; \"complete\":\n"
                "every line indexed and laid out (the scroll bar's full range). \"pause\": the longest the event loop\n"
                "went without a turn; \"cpu\": the longest stretch of the event thread's own work between two turns\n"
                "(processor time: without the waits for a processor on a busy machine). Memory: peak resident\n"
                "(VmHWM); \"idle\": before the request. Socket: read(2) until the server closes; it turns no event\n"
                "loop, so it has no pause (\"-\"). Widget: that read plus QPlainTextEdit::setPlainText and one paint,\n"
                "all one stretch without a turn: its pause is that stretch. \"x sock\", \"x wdgt\": the app's screen\n"
                "time over the floor's of the same round. Only rounds that ended with the whole reply are counted; the\n"
                "last column tells any left out. Text lines are 72 bytes (70 characters and CR LF), or 85 (83\n"
                "characters, as real bulletins have, which wrap in the default window) for the cases ending in -83.\n\n",
                rounds);
    std::printf("%-20s %-6s | %-26s | %-26s | %-18s | %-18s | %-24s | %-24s | %s\n", "case", "run", "screen ms",
                "complete ms", "pause ms", "cpu ms", "peak MB", "idle MB", "app: x sock, x wdgt, limit MB; pane");
    for (const Case &c : cases) {
        if (!only.isEmpty() && !only.contains(QLatin1String(c.name)))
            continue;
        const QString file = root + pathOf(c);
        const bool written = c.trackLines ? writeTrackReply(file, c.trackLines) : writeTextReply(file, c.bytes, c.lineBytes);
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        QStringList modes{QStringLiteral("app"), QStringLiteral("socket")};
        if (c.widgetFloor)
            modes << QStringLiteral("widget");
        QMap<QString, Rounds> runs;
        for (int round = 0; round < rounds; ++round)
            for (const QString &mode : rotated(modes, round))
                runs[mode] << runOnce(mode, c, portText, file, environment);
        const Rounds &app = runs[QStringLiteral("app")];
        const Rounds &socket = runs[QStringLiteral("socket")];
        const Rounds &widget = runs[QStringLiteral("widget")];
        const double replyMB = QFileInfo(file).size() / (1024.0 * 1024.0);
        const Spread idle = spreadOf(app, [](const Figures &f) { return f.idleMB; });
        const QList<Figures> appRuns = counted(app);
        const bool accessible =
            std::any_of(appRuns.begin(), appRuns.end(), [](const Figures &f) { return f.accessible; });
        printRow(c.name, "app", app,
                 QStringLiteral("%1, %2, %3; %4%5")
                     .arg(told(ratios(app, socket), 2), c.widgetFloor ? told(ratios(app, widget), 2) : QStringLiteral("-"))
                     .arg(idle.any ? QString::number(idle.median + 1.5 * replyMB, 'f', 1) : QStringLiteral("-"))
                     .arg(outcome(app), accessible ? QStringLiteral(", accessibility on") : QString()));
        printRow(c.name, "socket", socket, outcome(socket));
        if (c.widgetFloor)
            printRow(c.name, "widget", widget, outcome(widget));
        QFile::remove(file);
    }
    nginx.terminate();
    nginx.waitForFinished();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    drawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == QStringLiteral("--one")) {
        const Case *c = findCase(args[3]);
        if (!c)
            return 2;
        const quint16 port = args[4].toUShort();
        if (args[2] == QStringLiteral("app"))
            return runApp(*c, port, args[5]);
        if (args[2] == QStringLiteral("socket"))
            return runSocket(*c, port, args[5]);
        return runWidget(*c, port, args[5]);
    }
    return orchestrate(args.mid(1));
}
