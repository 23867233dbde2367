// A bulletin of the weather service, from Get Report to the pane painted in
// the real window as a user starts it (no server named, the built-in tabs
// from the service), beside `curl` fetching the same address with the same
// Accept and User-Agent, compressed as the program asks for it. The service
// is the tests' stand-in (tests/servers/weather-service.sh: nginx with TLS
// and HTTP/2 on 127.0.0.1, a certificate from a test CA that both trust).
// Two bulletins: Tornado Warnings (two alerts, 4 KB) and All Recent made
// 2 MB (about 500 alerts, as the service's own list runs on a busy day).
// Each measurement runs in a process of its own, app and curl in turn, the
// order rotated each round.
//
// "first": the first fetch of a fresh program, which loads the web module
// (Qt Network, OpenSSL) and reads the trust store; "again": a second fetch
// in the same program. curl's time is its whole run, from start to exit.
//
//   bench_weather [rounds]   prints the table (at least 5 rounds)

#include "BenchFigures.h"
#include "WeatherService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace skyvane;

namespace {

constexpr qint64 busyDayBytes = 2 * 1000 * 1000;

struct Bulletin {
    const char *report; // the Severe Reports entry
    const char *query;  // what it asks of /alerts/active
    const char *events; // as the report names them
    QString answer;     // the file the service answers with
};

struct AppFigures {
    double first = 0, again = 0;
    qint64 firstPause = 0, againPause = 0, firstCpu = 0, againCpu = 0;
    bool whole = false;
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The list of every active alert on a busy day: the fixture's alerts over
// and over, each with a headline of its own, indented as the service
// indents its answers.
bool writeBusyDay(const QString &path, const QString &sample)
{
    QJsonObject collection = QJsonDocument::fromJson(readFile(sample)).object();
    const QJsonArray alerts = collection.value(QLatin1String("features")).toArray();
    if (alerts.isEmpty())
        return false;
    QJsonArray features;
    QByteArray bytes;
    for (int n = 0; bytes.size() < busyDayBytes; ++n) {
        QJsonObject feature = alerts.at(n % alerts.size()).toObject();
        QJsonObject properties = feature.value(QLatin1String("properties")).toObject();
        properties.insert(QLatin1String("headline"),
                          properties.value(QLatin1String("headline")).toString() + QStringLiteral(" (%1)").arg(n));
        feature.insert(QLatin1String("properties"), properties);
        features.append(feature);
        if (n % 50 == 49) {
            collection.insert(QLatin1String("features"), features);
            bytes = QJsonDocument(collection).toJson(QJsonDocument::Indented);
        }
    }
    QFile out(path);
    const bool written = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush();
    out.setPermissions(out.permissions() | QFile::ReadOther);
    return written;
}

AppFigures appOnce(const QUrl &address, const Bulletin &bulletin)
{
    QProcess child;
    child.start(QStringLiteral(WEATHER_WINDOW_PROGRAM),
                {address.toString(), QLatin1String(bulletin.report), bulletin.answer, QLatin1String(bulletin.events)});
    child.waitForFinished(300000);
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    if (out.size() != 7) {
        std::fprintf(stderr, "app run failed: %s\n", child.readAllStandardError().constData());
        return {};
    }
    return {out[0].toDouble(),   out[1].toDouble(),   out[2].toLongLong(), out[3].toLongLong(),
            out[4].toLongLong(), out[5].toLongLong(), out[6] == "1"};
}

// curl's whole run, and whether it got the answer whole.
double curlOnce(const QString &curl, const QUrl &url, const QString &ca, const QString &answer, const QString &out,
                bool *whole)
{
    QFile::remove(out);
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(curl, {QStringLiteral("-s"), QStringLiteral("--compressed"), QStringLiteral("--cacert"), ca,
                       QStringLiteral("-H"), QStringLiteral("Accept: application/geo+json"), QStringLiteral("-A"),
                       QStringLiteral("Skyvane/1.0"), QStringLiteral("-o"), out, url.toString(QUrl::FullyEncoded)});
    child.waitForFinished(300000);
    const double elapsed = bench::msSince(timer);
    *whole = child.exitCode() == 0 && readFile(out) == readFile(answer);
    return elapsed;
}

int orchestrate(int rounds)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::fprintf(stderr, "curl is not installed\n");
        return 1;
    }
    test::WeatherService service;
    if (!service.isRunning()) {
        std::fprintf(stderr, "weather service: %s%s\n", qPrintable(service.skipReason()), qPrintable(service.error()));
        return 1;
    }
    const QDir root(service.rootFolder());
    const QString busyDay = root.filePath(QStringLiteral("alerts/all.json"));
    if (!writeBusyDay(busyDay, root.filePath(QStringLiteral("alerts/all.json")))) {
        std::fprintf(stderr, "cannot write the busy day's alerts\n");
        return 1;
    }
    qputenv("SSL_CERT_FILE", service.caFile().toLocal8Bit());
    QTemporaryDir scratch;
    const QString curlOut = scratch.filePath(QStringLiteral("curl.out"));
    const QList<Bulletin> bulletins{
        {"Tornado Warnings", "?event=Tornado%20Warning", "Tornado Warning",
         root.filePath(QStringLiteral("alerts/tornado-warning.json"))},
        {"All Recent", "", "", busyDay},
    };

    std::printf("Bulletins of the weather service's stand-in (nginx with TLS and HTTP/2 on 127.0.0.1); %d rounds,\n"
                "order rotated; median (min-max) in ms. App: Get Report to the pane painted, in the real window.\n\n",
                rounds);
    std::printf("%-42s %9s %21s %8s\n", "", "median", "min-max", "x curl");
    bool whole = true;
    for (const Bulletin &bulletin : bulletins) {
        const QUrl url(service.address().toString() + QStringLiteral("/alerts/active") + QLatin1String(bulletin.query));
        QList<double> first, again, curlTimes;
        qint64 firstPause = 0, againPause = 0, firstCpu = 0, againCpu = 0;
        for (int round = 0; round < rounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                if ((turn + round) % 2 == 0) {
                    const AppFigures app = appOnce(service.address(), bulletin);
                    first << app.first;
                    again << app.again;
                    firstPause = std::max(firstPause, app.firstPause);
                    againPause = std::max(againPause, app.againPause);
                    firstCpu = std::max(firstCpu, app.firstCpu);
                    againCpu = std::max(againCpu, app.againCpu);
                    whole = whole && app.whole;
                } else {
                    bool curlWhole = false;
                    curlTimes << curlOnce(curl, url, service.caFile(), bulletin.answer, curlOut, &curlWhole);
                    whole = whole && curlWhole;
                }
            }
        }
        const bench::Spread f = bench::spreadOf(first), a = bench::spreadOf(again), c = bench::spreadOf(curlTimes);
        const QString name = QStringLiteral("%1 (%2 KB)")
                                 .arg(QLatin1String(bulletin.report))
                                 .arg(double(QFileInfo(bulletin.answer).size()) / 1000.0, 0, 'f', 0);
        std::printf("%s\n", qPrintable(name));
        std::printf("  %-40s %9.1f %9.1f - %9.1f %8.2f\n", "app, first fetch (loads module)", f.median, f.min, f.max,
                    f.median / c.median);
        std::printf("  %-40s %9.1f %9.1f - %9.1f %8.2f\n", "app, second fetch", a.median, a.min, a.max,
                    a.median / c.median);
        std::printf("  %-40s %9.1f %9.1f - %9.1f %8s\n", "curl --compressed -o FILE (process)", c.median, c.min,
                    c.max, "1.00");
        std::printf("  longest event-loop pause, worst round: first fetch %lld ms, second %lld ms;\n"
                    "  of the event thread's own work (processor time): first %lld ms, second %lld ms\n",
                    firstPause, againPause, firstCpu, againCpu);
    }
    std::printf("\nbulletins %s\n", whole ? "whole" : "WRONG");
    return whole ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rounds = args.size() > 1 ? std::max(5, args[1].toInt()) : 5;
    return orchestrate(rounds);
}
