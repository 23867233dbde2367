// From Get Report to the reply painted in the pane, beside its floor: a bare
// socket read of the same bytes from the same server plus a bare
// QPlainTextEdit showing the same text once. Each measurement runs in a
// process of its own so that its peak memory is its own.
//
//   bench_transfer            starts the sample servers, prints the table
//   bench_transfer --one MODE CASE GOPHERPORT HTTPPORT   (internal)

#include "WindowHarness.h"
#include "app/OutputPane.h"
#include "platform/IPPort.h"
#include "transfer/ReportTransfer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cstdio>

using namespace skyvane;

namespace {

struct Case {
    const char *name;
    qint64 bytes;
    bool track; // 200,000 short lines over HTTP, shown line by line
};

const Case cases[] = {
    {"text-100KB", 100 * 1000, false}, {"text-1MB", 1000 * 1000, false},   {"text-10MB", 10 * 1000 * 1000, false},
    {"text-50MB", 50 * 1000 * 1000, false}, {"track-200000-lines", 0, true},
};

// Report-like text: 8-bit bytes, CR LF line ends, 72 characters a line.
QByteArray textReply(qint64 size)
{
    QByteArray line(70, 'x');
    for (int i = 0; i < 70; ++i)
        line[i] = char(0x20 + (i * 7) % 0x5f + (i % 9 == 0 ? 0x80 : 0));
    line += "\r\n";
    QByteArray text;
    text.reserve(size);
    while (text.size() < size)
        text += line.left(size - text.size());
    return text;
}

QByteArray trackReply()
{
    QByteArray text;
    for (int i = 0; i < 200000; ++i)
        text += QByteArray::number(i) + " 25.1N 80.2W 105 KT 948 MB\n";
    return text;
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

QByteArray bareRead(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    socket.waitForConnected(10000);
    socket.write(request + '\n');
    QByteArray reply;
    while (socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(10000);
        reply += socket.readAll();
    }
    reply += socket.readAll();
    return reply;
}

int runFloor(const Case &c, quint16 gopherPort, quint16 httpPort)
{
    QPlainTextEdit pane;
    pane.resize(640, 400);
    pane.show();
    QCoreApplication::processEvents();
    const qint64 idle = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    const QByteArray reply = c.track ? bareRead(httpPort, "GET /maps/hurricane/1999/BENCH/track.dat")
                                     : bareRead(gopherPort, "0/Severe/All_Recent");
    pane.setPlainText(QString::fromLatin1(reply));
    pane.viewport()->repaint();
    std::printf("%lld %lld %lld %lld\n", timer.elapsed(), peakKilobytes(), idle, qint64(reply.size()));
    return 0;
}

int runApp(const Case &c, quint16 gopherPort, quint16 httpPort)
{
    QTemporaryDir settings;
    QDir().mkpath(settings.path() + QStringLiteral("/Skyvane"));
    QFile ini(settings.path() + QStringLiteral("/Skyvane/Drovak.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write(QStringLiteral("[Servers]\nGopher=127.0.0.1:%1\nTrack=127.0.0.1:%2\n").arg(gopherPort).arg(httpPort).toLatin1());
    ini.close();

    test::WindowHarness harness(settings.path());
    MainWindow &w = harness.start();
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("WeatherTabs"));
    if (c.track) {
        tabs->setCurrentIndex(3);
        w.findChild<QComboBox *>(QStringLiteral("Report(4)"))->setEditText(QStringLiteral("Track-Data"));
        w.findChild<QComboBox *>(QStringLiteral("HurricaneName"))->setEditText(QStringLiteral("Bench"));
        w.findChild<QLineEdit *>(QStringLiteral("StormYear"))->setText(QStringLiteral("99"));
    } else {
        tabs->setCurrentIndex(1);
        w.findChild<QComboBox *>(QStringLiteral("Report(2)"))->setEditText(QStringLiteral("All Recent"));
    }
    QCoreApplication::processEvents();
    const qint64 idle = peakKilobytes();

    QEventLoop loop;
    QObject::connect(&w.transfer(), &ReportTransfer::requestEnded, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    w.transfer().toggle();
    loop.exec();
    w.output().viewport()->repaint();
    const qint64 elapsed = timer.elapsed();
    std::printf("%lld %lld %lld %lld\n", elapsed, peakKilobytes(), idle, qint64(w.paneText().size()));
    return 0;
}

struct Figures {
    double ms = 0;
    double peakMB = 0;
    double idleMB = 0; // the process before the request: window, fonts, libraries
    qint64 bytes = 0;
};

Figures measure(const QString &mode, const Case &c, const QString &gopherPort, const QString &httpPort)
{
    // The best of three runs, so that a passing hiccup does not decide.
    Figures best;
    for (int run = 0; run < 3; ++run) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--one"), mode, QLatin1String(c.name), gopherPort, httpPort});
        child.waitForFinished(600000);
        const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
        if (out.size() != 4) {
            std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(mode), c.name, child.readAllStandardError().constData());
            return {};
        }
        const Figures f{out[0].toDouble(), out[1].toDouble() / 1024.0, out[2].toDouble() / 1024.0, out[3].toLongLong()};
        if (run == 0 || f.ms < best.ms)
            best.ms = f.ms;
        if (run == 0 || f.peakMB < best.peakMB) {
            best.peakMB = f.peakMB;
            best.idleMB = f.idleMB;
        }
        best.bytes = f.bytes;
    }
    return best;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

int orchestrate()
{
    const QString script = QStringLiteral(SKYVANE_TEST_SERVERS_SCRIPT);
    QTemporaryDir state(QStringLiteral("/tmp/skyvane-bench-XXXXXX"));
    if (QProcess::execute(script, {QStringLiteral("start"), state.path()}) != 0) {
        std::fprintf(stderr, "the sample servers did not start\n");
        return 1;
    }
    auto read = [&](const char *file) {
        QFile f(state.path() + QLatin1Char('/') + QLatin1String(file));
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll().trimmed());
    };
    const QString gopherPort = read("gopher.port");
    const QString httpPort = read("http.port");

    std::printf("Times are the best of three runs. Memory is peak resident (VmHWM); \"growth\" is the peak less the\n"
                "same process just before the request, which leaves out what the main window itself costs.\n"
                "Targets: app time within 1.3x the floor's; app peak within the floor's plus 2x the reply.\n\n");
    std::printf("%-20s %10s %8s %8s %6s %9s %9s %9s %10s %10s %10s\n", "case", "bytes", "app ms", "floor ms",
                "ratio", "app MB", "floor MB", "limit MB", "app grow", "floor grow", "grow limit");
    for (const Case &c : cases) {
        const QByteArray reply = c.track ? trackReply() : textReply(c.bytes);
        if (c.track)
            writeFile(state.path() + QStringLiteral("/http-root/maps/hurricane/1999/BENCH/track.dat"), reply);
        else
            writeFile(state.path() + QStringLiteral("/gopher-root/0/Severe/All_Recent"), reply);
        const Figures app = measure(QStringLiteral("app"), c, gopherPort, httpPort);
        const Figures floor = measure(QStringLiteral("floor"), c, gopherPort, httpPort);
        const double twiceReply = 2.0 * reply.size() / (1024.0 * 1024.0);
        const double floorGrowth = floor.peakMB - floor.idleMB;
        std::printf("%-20s %10lld %8.0f %8.0f %6.2f %9.1f %9.1f %9.1f %10.1f %10.1f %10.1f\n", c.name,
                    qint64(reply.size()), app.ms, floor.ms, floor.ms > 0 ? app.ms / floor.ms : 0.0, app.peakMB,
                    floor.peakMB, floor.peakMB + twiceReply, app.peakMB - app.idleMB, floorGrowth,
                    floorGrowth + twiceReply);
        std::fflush(stdout);
    }
    QProcess::execute(script, {QStringLiteral("stop"), state.path()});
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
        for (const Case &c : cases) {
            if (args[3] == QLatin1String(c.name)) {
                const quint16 gopher = args[4].toUShort();
                const quint16 http = args[5].toUShort();
                return args[2] == QStringLiteral("app") ? runApp(c, gopher, http) : runFloor(c, gopher, http);
            }
        }
        return 2;
    }
    return orchestrate();
}
