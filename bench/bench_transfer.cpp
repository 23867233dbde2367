// From Get Report to the reply on screen, beside two floors: a bare socket
// read of the same bytes from the same server, and a bare QPlainTextEdit
// showing what that read got. The server is nginx answering the bare
// `GET /path` line itself, with no program started per connection, so the
// floors are not padded by the server. The app, the socket floor and the
// widget floor are run in turn, round after round, each measurement in a
// process of its own so that its peak memory is its own.
//
//   bench_transfer                      starts nginx, prints the table
//   bench_transfer --one MODE CASE PORT FILE   (internal)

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
#include <arpa/inet.h>
#include <cstdio>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace skyvane;

namespace {

struct Case {
    const char *name;
    qint64 bytes;    // text cases: size of the reply
    int trackLines;  // track cases: lines of track data
    bool widgetFloor; // the QPlainTextEdit floor takes too long beyond some size
};

const Case cases[] = {
    {"text-100KB", 100 * 1000, 0, true},          {"text-1MB", 1000 * 1000, 0, true},
    {"text-10MB", 10 * 1000 * 1000, 0, true},     {"text-50MB", 50 * 1000 * 1000, 0, true},
    {"text-500MB", 500 * 1000 * 1000, 0, false},  {"track-2000000-lines", 0, 2000000, false},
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

// Report-like text: 8-bit bytes, CR LF line ends, 72 characters a line.
bool writeTextReply(const QString &path, qint64 size)
{
    QByteArray line(70, 'x');
    for (int i = 0; i < 70; ++i)
        line[i] = char(0x20 + (i * 7) % 0x5f + (i % 9 == 0 ? 0x80 : 0));
    line += "\r\n";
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

// The processor time the calling thread has used, in milliseconds.
double threadCpuMs()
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

// Milliseconds since the timer started, to the microsecond: a small reply
// takes only a few.
double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed() / 1000) / 1000.0;
}

// ms-to-screen ms-to-complete longest-pause peak-kB idle-kB bytes check
// accessibility-on longest-pause-of-own-work
void report(double shown, double complete, qint64 pause, qint64 peak, qint64 idle, qint64 bytes, bool ok,
            qint64 pauseCpu = 0)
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
    report(elapsed, elapsed, 0, peak, idle, reply.size(), reply == readFile(file));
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
    QElapsedTimer timer;
    timer.start();
    const QByteArray reply = socketRead(port, "GET " + pathOf(c).toLatin1());
    pane.setPlainText(QString::fromLatin1(reply));
    pane.viewport()->repaint();
    const double elapsed = msSince(timer);
    const qint64 peak = peakKilobytes();
    report(elapsed, elapsed, qint64(elapsed), peak, idle, reply.size(), reply == readFile(file));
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
        CustomSelection &selection = customSelection();
        selection.Links = {{QStringLiteral("Bench"), server + pathOf(c), 3}};
        selection.LinkCount = 1;
        selection.CurrentLinkIndex = 1;
        selection.CurrentLink = selection.Links.first().Link;
        selection.CurrentLinkType = 3;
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

Figures runOnce(const QString &mode, const Case &c, const QString &port, const QString &file,
                const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), mode, QLatin1String(c.name), port, file});
    child.waitForFinished(600000);
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    if (out.size() != 9) {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(mode), c.name, child.readAllStandardError().constData());
        return {};
    }
    return {out[0].toDouble(), out[1].toDouble(), out[2].toLongLong(), out[8].toLongLong(),
            out[3].toDouble() / 1024.0, out[4].toDouble() / 1024.0, out[5].toLongLong(), out[6] == "1", out[7] == "1"};
}

// The median run by time; memory figures are that run's.
Figures median(QList<Figures> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Figures &a, const Figures &b) { return a.shown < b.shown; });
    Figures m = runs[runs.size() / 2];
    m.ok = std::all_of(runs.begin(), runs.end(), [](const Figures &f) { return f.ok; });
    for (const Figures &f : runs) {
        m.pause = std::max(m.pause, f.pause);
        m.pauseCpu = std::max(m.pauseCpu, f.pauseCpu);
    }
    return m;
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

void printRow(const char *name, qint64 bytes, const Figures &app, const Figures &socket, const Figures *widget)
{
    const double replyMB = bytes / (1024.0 * 1024.0);
    const double limitMB = app.idleMB + 1.5 * replyMB;
    std::printf("%-20s %10lld | %7.1f %8.1f %6lld %5lld %8.1f %8.1f %8.1f | %7.1f %6.2f | ", name, bytes, app.shown,
                app.complete, app.pause, app.pauseCpu, app.peakMB, app.idleMB, limitMB, socket.shown,
                socket.shown > 0 ? app.shown / socket.shown : 0.0);
    if (widget)
        std::printf("%7.1f %6.2f %8.1f", widget->shown, widget->shown > 0 ? app.shown / widget->shown : 0.0,
                    widget->peakMB);
    else
        std::printf("%7s %6s %8s", "-", "-", "-");
    std::printf(" | %s%s\n", app.ok && socket.ok && (!widget || widget->ok) ? "whole" : "WRONG",
                app.accessible ? ", accessibility on" : "");
    std::fflush(stdout);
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
    const int rounds = 3;

    std::printf("Server: nginx answering the bare GET line, no program per connection. Median of %d interleaved\n"
                "rounds (app, socket read, widget). \"screen\": Get Report to the pane painted with the top of the\n"
                "reply; \"complete\": every line indexed and laid out (the scroll bar's full range). \"pause\": the\n"
                "longest the event loop went without a turn, worst of the rounds; \"cpu\": the longest stretch of the\n"
                "event thread's own work between two turns (processor time: without the waits for a processor on a\n"
                "busy machine). Memory: peak resident (VmHWM);\n"
                "\"idle\": the window before the request; \"limit\": idle + 1.5x the reply. Socket: read(2) until\n"
                "the server closes. Widget: that read plus QPlainTextEdit::setPlainText and one paint.\n\n",
                rounds);
    std::printf("%-20s %10s | %7s %8s %6s %5s %8s %8s %8s | %7s %6s | %7s %6s %8s | %s\n", "case", "bytes", "screen",
                "complete", "pause", "cpu", "peak MB", "idle MB", "limit MB", "sock ms", "x sock", "wdgt ms", "x wdgt",
                "wdgt MB", "pane");
    for (const Case &c : cases) {
        if (!only.isEmpty() && !only.contains(QLatin1String(c.name)))
            continue;
        const QString file = root + pathOf(c);
        const bool written = c.trackLines ? writeTrackReply(file, c.trackLines) : writeTextReply(file, c.bytes);
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        QList<Figures> app, socket, widget;
        for (int round = 0; round < rounds; ++round) {
            app << runOnce(QStringLiteral("app"), c, portText, file, environment);
            socket << runOnce(QStringLiteral("socket"), c, portText, file, environment);
            if (c.widgetFloor)
                widget << runOnce(QStringLiteral("widget"), c, portText, file, environment);
        }
        const Figures widgetMedian = c.widgetFloor ? median(widget) : Figures{};
        printRow(c.name, QFileInfo(file).size(), median(app), median(socket), c.widgetFloor ? &widgetMedian : nullptr);
        QFile::remove(file);
    }
    nginx.terminate();
    nginx.waitForFinished();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
