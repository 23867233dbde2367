// An https:// custom text report of 10 MB, from Get Report to the reply on
// screen in the real window, beside `curl -s -o /dev/null` of the same URL.
// The server is nginx with TLS and HTTP/2 (tests/servers/web-servers.sh),
// its certificate from a test CA. Both clients trust what a user's would
// for a site of a company's own CA: the system's certificates and that CA
// (SSL_CERT_FILE for the program, which adds it to the system's store; for
// curl, --cacert with the system's bundle and the CA in one file, since
// --cacert alone would replace the system's). Each measurement runs in a
// process of its own, app and curl in turn, the order rotated each round.
//
// "first": the first fetch of a fresh program, which loads the web module
// (Qt Network, OpenSSL) and reads the trust store; "again": a second fetch
// in the same program. curl's time is its whole run, from start to exit.
//
// Then a gzip bomb, 4 GiB of zeros in 4 MB sent with Content-Encoding gzip:
// the app fetches it until the reply limit (512 MiB decoded) stops it,
// beside curl taking the 4 MB as sent, undecoded.
//
//   bench_https [rounds]   prints the tables (at least 5 rounds)
//
// The app runs are https_window (bench/https_window.cpp), which links what
// the program links and no more: Qt Network comes only with the web module.

#include "BenchFigures.h"
#include "WebServers.h"
#include "ZeroGzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

using namespace skyvane;

namespace {

constexpr qint64 replyBytes = 10 * 1000 * 1000;

// Report-like text: 8-bit bytes, CR LF line ends, 72 characters a line.
QByteArray reportText(qint64 size)
{
    const QByteArray line = bench::reportLine(72);
    QByteArray text;
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    text.truncate(size);
    return text;
}

struct AppFigures {
    double first = 0, again = 0;
    qint64 firstPause = 0, againPause = 0, firstCpu = 0, againCpu = 0;
    bool whole = false;
};

AppFigures appOnce(const QStringList &arguments)
{
    QProcess child;
    child.start(QStringLiteral(HTTPS_WINDOW_PROGRAM), arguments);
    child.waitForFinished(300000);
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    if (out.size() != 7) {
        std::fprintf(stderr, "app run failed: %s\n", child.readAllStandardError().constData());
        return {};
    }
    return {out[0].toDouble(),   out[1].toDouble(),   out[2].toLongLong(), out[3].toLongLong(),
            out[4].toLongLong(), out[5].toLongLong(), out[6] == "1"};
}

// curl's whole run, and whether it got every byte (as sent, not decoded).
double curlOnce(const QString &curl, const QString &url, const QString &ca, qint64 bytes, bool *whole)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(curl, {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                       QStringLiteral("--cacert"), ca, QStringLiteral("-w"), QStringLiteral("%{size_download}"), url});
    child.waitForFinished(300000);
    const double elapsed = bench::msSince(timer);
    *whole = child.exitCode() == 0 && child.readAllStandardOutput().trimmed().toLongLong() == bytes;
    return elapsed;
}

// The file of certificates curl trusts: the system's bundle, as curl
// reads it for any https:// address, and the test CA.
QString curlTrust(const QString &folder, const QString &testCa)
{
    QByteArray both;
    for (const QString &path : {QStringLiteral("/etc/ssl/certs/ca-certificates.crt"), testCa}) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        both += in.readAll() + '\n';
    }
    const QString path = QDir(folder).filePath(QStringLiteral("curl-trust.pem"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(both) != both.size() || !out.flush())
        return {};
    return path;
}

// The gzip bomb: the app's second fetch (the module is in by then) to the
// limit's text, and its longest pauses, beside curl's undecoded transfer.
// Rounds where a run failed are left out of the figures.
bool bombTable(const test::WebServers &servers, const QString &curl, const QString &trust, int rounds)
{
    const QByteArray bomb = test::ZeroGzip().whole(4096);
    {
        QFile out(QDir(servers.benchFolder()).filePath(QStringLiteral("bomb.txt")));
        if (!out.open(QIODevice::WriteOnly) || out.write(bomb) != bomb.size())
            return false;
        out.setPermissions(out.permissions() | QFile::ReadOther);
    }
    const QString url =
        QStringLiteral("https://127.0.0.1:%1/gzipped/bomb.txt").arg(servers.port(test::WebServers::Port::Https));
    QList<double> app, pause, cpu, curlTimes;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + round) % 2 == 0) {
                const AppFigures figures = appOnce({QStringLiteral("--limit"), url});
                if (!figures.whole) {
                    ++failed;
                    continue;
                }
                app << figures.again;
                pause << double(figures.againPause);
                cpu << double(figures.againCpu);
            } else {
                bool whole = false;
                const double time = curlOnce(curl, url, trust, bomb.size(), &whole);
                if (whole)
                    curlTimes << time;
                else
                    ++failed;
            }
        }
    }
    std::printf("\ngzip bomb over https: 4 GiB of zeros in %lld bytes; median (min..max) of %d rounds, order rotated.\n"
                "App: Get Report to \"Report too large: stopped after 512 MiB\" (second fetch).\n\n",
                qint64(bomb.size()), rounds);
    std::printf("%-44s %s\n", "app, to the limit, ms", qPrintable(bench::told(bench::spreadOf(app))));
    std::printf("%-44s %s\n", "app, longest event-loop pause, ms", qPrintable(bench::told(bench::spreadOf(pause), 0)));
    std::printf("%-44s %s\n", "app, longest pause in processor time, ms", qPrintable(bench::told(bench::spreadOf(cpu), 0)));
    std::printf("%-44s %s\n", "curl -s -o /dev/null, undecoded, ms", qPrintable(bench::told(bench::spreadOf(curlTimes))));
    if (failed > 0)
        std::printf("%d runs FAILED and are left out\n", failed);
    return failed == 0;
}

int orchestrate(int rounds)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::fprintf(stderr, "curl is not installed\n");
        return 1;
    }
    test::WebServers servers;
    if (!servers.isRunning()) {
        std::fprintf(stderr, "web servers: %s%s\n", qPrintable(servers.skipReason()), qPrintable(servers.error()));
        return 1;
    }
    const QString file = QDir(servers.benchFolder()).filePath(QStringLiteral("text-10MB.txt"));
    {
        QFile out(file);
        const QByteArray text = reportText(replyBytes);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return 1;
        out.setPermissions(out.permissions() | QFile::ReadOther);
    }
    const QString url = QStringLiteral("https://127.0.0.1:%1/bench/text-10MB.txt").arg(servers.port(test::WebServers::Port::Https));
    qputenv("SSL_CERT_FILE", servers.caFile().toLocal8Bit());
    const QString trust = curlTrust(servers.benchFolder(), servers.caFile());
    if (trust.isEmpty()) {
        std::fprintf(stderr, "cannot write curl's certificates (is ca-certificates installed?)\n");
        return 1;
    }

    QList<double> first, again, curlTimes;
    qint64 firstPause = 0, againPause = 0, firstCpu = 0, againCpu = 0;
    bool whole = true;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + round) % 2 == 0) {
                const AppFigures app = appOnce({url, file});
                first << app.first;
                again << app.again;
                firstPause = std::max(firstPause, app.firstPause);
                againPause = std::max(againPause, app.againPause);
                firstCpu = std::max(firstCpu, app.firstCpu);
                againCpu = std::max(againCpu, app.againCpu);
                whole = whole && app.whole;
            } else {
                bool curlWhole = false;
                curlTimes << curlOnce(curl, url, trust, replyBytes, &curlWhole);
                whole = whole && curlWhole;
            }
        }
    }
    const bench::Spread f = bench::spreadOf(first), a = bench::spreadOf(again), c = bench::spreadOf(curlTimes);
    std::printf("https text of %lld bytes, nginx with TLS and HTTP/2 on 127.0.0.1; %d rounds, order rotated;\n"
                "median (min-max) in ms. App: Get Report to the pane painted, in the real window.\n"
                "Both trust the system's certificates and the test CA.\n\n",
                replyBytes, rounds);
    std::printf("%-30s %9s %21s %8s\n", "", "median", "min-max", "x curl");
    std::printf("%-30s %9.1f %9.1f - %9.1f %8.2f\n", "app, first fetch (loads module)", f.median, f.min, f.max,
                f.median / c.median);
    std::printf("%-30s %9.1f %9.1f - %9.1f %8.2f\n", "app, second fetch", a.median, a.min, a.max,
                a.median / c.median);
    std::printf("%-30s %9.1f %9.1f - %9.1f %8s\n", "curl -s -o /dev/null (process)", c.median, c.min, c.max, "1.00");
    std::printf("\nlongest event-loop pause of the app, worst round: first fetch %lld ms, second %lld ms;\n"
                "of the event thread's own work (processor time): first %lld ms, second %lld ms; replies %s\n",
                firstPause, againPause, firstCpu, againCpu, whole ? "whole" : "WRONG");
    const bool bombStopped = bombTable(servers, curl, trust, rounds);
    return whole && bombStopped ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = args.size() > 1 ? std::max(5, args[1].toInt()) : 5;
    return orchestrate(rounds);
}
