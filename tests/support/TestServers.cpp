/*
 * Wraps the test-servers script in a ServerScript that needs both gopher.port and http.port, and
 * caches the two ports once it runs. It reads back what each server recorded under that server's
 * own requests folder. Fixtures are read straight from the fixtures folder fixed at build time and
 * do not need the servers.
 */
#include "TestServers.h"

#include <QDir>
#include <QFile>

namespace skyvane::test {

namespace {

constexpr int scriptTimeoutMs = 60000;

QString requestsDir(TestServers::Server server)
{
    return server == TestServers::Server::Gopher ? QStringLiteral("requests/gopher")
                                                 : QStringLiteral("requests/http");
}

} // namespace

TestServers::TestServers()
    : script(QStringLiteral(SKYVANE_TEST_SERVERS_SCRIPT), QStringLiteral("test servers"),
             scriptTimeoutMs, {QStringLiteral("gopher.port"), QStringLiteral("http.port")})
{
    // Both ports stay 0 unless the script started and wrote both files.
    if (!script.isRunning())
        return;
    gopher = script.port(QStringLiteral("gopher.port"));
    http = script.port(QStringLiteral("http.port"));
}

QList<QByteArray> TestServers::requestsSeen(Server server) const
{
    // Record names begin with the arrival time in nanoseconds.
    const QDir dir(script.filePath(requestsDir(server)));
    QList<QByteArray> requests;
    // Sorting by name gives arrival order; a missing folder gives an empty list.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        // An unreadable record still takes its place as an empty entry, so positions keep matching
        // connections.
        requests.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return requests;
}

QByteArray TestServers::lastRequest(Server server) const
{
    const QList<QByteArray> requests = requestsSeen(server);
    return requests.isEmpty() ? QByteArray() : requests.last();
}

QByteArray TestServers::fixture(const QString &relativePath)
{
    // The path is the build-time fixtures folder plus relativePath; a missing file only warns and
    // returns empty bytes.
    QFile file(QStringLiteral(SKYVANE_FIXTURES_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("fixture missing: %s", qPrintable(file.fileName()));
        return {};
    }
    return file.readAll();
}

} // namespace skyvane::test
