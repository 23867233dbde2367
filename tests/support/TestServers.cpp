#include "TestServers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace skyvane::test {

namespace {

// test-servers.sh exits with this when a program it needs is missing.
constexpr int missingPrograms = 3;
constexpr int scriptTimeoutMs = 60000;

QString requestsDir(TestServers::Server server)
{
    return server == TestServers::Server::Gopher ? QStringLiteral("requests/gopher")
                                                 : QStringLiteral("requests/http");
}

} // namespace

TestServers::TestServers()
{
    if (!state.isValid()) {
        failure = QStringLiteral("no temporary folder: %1").arg(state.errorString());
        return;
    }
    int exitCode = 0;
    QString output;
    if (!runScript(QStringLiteral("start"), &exitCode, &output)) {
        failure = output;
        return;
    }
    if (exitCode == missingPrograms) {
        if (qEnvironmentVariableIsSet("CI"))
            failure = QStringLiteral("test servers missing under CI: %1").arg(output);
        else
            skip = QStringLiteral("test servers not installed: %1").arg(output);
        return;
    }
    gopher = readPort(QStringLiteral("gopher.port"));
    http = readPort(QStringLiteral("http.port"));
    if (exitCode != 0 || gopher == 0 || http == 0) {
        failure = QStringLiteral("test servers did not start (exit %1): %2").arg(exitCode).arg(output);
        return;
    }
    running = true;
}

TestServers::~TestServers()
{
    if (!state.isValid())
        return;
    int exitCode = 0;
    QString output;
    if (!runScript(QStringLiteral("stop"), &exitCode, &output) || exitCode != 0)
        qWarning("test servers did not stop cleanly: %s", qPrintable(output));
}

bool TestServers::runScript(const QString &command, int *exitCode, QString *output) const
{
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (bash.isEmpty()) {
        *output = QStringLiteral("bash not found");
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(bash, { QStringLiteral(SKYVANE_TEST_SERVERS_SCRIPT), command, state.path() });
    if (!process.waitForFinished(scriptTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        *output = QStringLiteral("test-servers.sh %1 did not finish: %2")
                      .arg(command, process.errorString());
        return false;
    }
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit) {
        *output = QStringLiteral("test-servers.sh %1 crashed: %2").arg(command, *output);
        return false;
    }
    *exitCode = process.exitCode();
    return true;
}

quint16 TestServers::readPort(const QString &name) const
{
    QFile file(state.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const uint port = file.readAll().trimmed().toUInt(&ok);
    return ok && port <= 65535 ? quint16(port) : 0;
}

QList<QByteArray> TestServers::requestsSeen(Server server) const
{
    // Record names begin with the arrival time in nanoseconds.
    const QDir dir(state.filePath(requestsDir(server)));
    QList<QByteArray> requests;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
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
    QFile file(QStringLiteral(SKYVANE_FIXTURES_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("fixture missing: %s", qPrintable(file.fileName()));
        return {};
    }
    return file.readAll();
}

} // namespace skyvane::test
