#include "WebServers.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace skyvane::test {

namespace {

// web-servers.sh exits with this when a program it needs is missing.
constexpr int missingPrograms = 3;
constexpr int scriptTimeoutMs = 120000;

QString portFile(WebServers::Port which)
{
    switch (which) {
    case WebServers::Port::Https: return QStringLiteral("https.port");
    case WebServers::Port::Expired: return QStringLiteral("expired.port");
    case WebServers::Port::OtherHost: return QStringLiteral("otherhost.port");
    case WebServers::Port::SelfSigned: return QStringLiteral("selfsigned.port");
    case WebServers::Port::Http: return QStringLiteral("http.port");
    }
    return {};
}

} // namespace

WebServers::WebServers()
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
            failure = QStringLiteral("web test servers missing under CI: %1").arg(output);
        else
            skip = QStringLiteral("web test servers not installed: %1").arg(output);
        return;
    }
    if (exitCode != 0 || port(Port::Https) == 0 || port(Port::Http) == 0) {
        failure = QStringLiteral("web test servers did not start (exit %1): %2").arg(exitCode).arg(output);
        return;
    }
    running = true;
}

WebServers::~WebServers()
{
    if (!state.isValid())
        return;
    int exitCode = 0;
    QString output;
    if (!runScript(QStringLiteral("stop"), &exitCode, &output) || exitCode != 0)
        qWarning("web test servers did not stop cleanly: %s", qPrintable(output));
}

bool WebServers::runScript(const QString &command, int *exitCode, QString *output) const
{
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (bash.isEmpty()) {
        *output = QStringLiteral("bash not found");
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(bash, {QStringLiteral(SKYVANE_WEB_SERVERS_SCRIPT), command, state.path()});
    if (!process.waitForFinished(scriptTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        *output = QStringLiteral("web-servers.sh %1 did not finish: %2").arg(command, process.errorString());
        return false;
    }
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit) {
        *output = QStringLiteral("web-servers.sh %1 crashed: %2").arg(command, *output);
        return false;
    }
    *exitCode = process.exitCode();
    return true;
}

QByteArray WebServers::read(const QString &name) const
{
    QFile file(state.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint16 WebServers::port(Port which) const
{
    bool ok = false;
    const uint number = read(portFile(which)).trimmed().toUInt(&ok);
    return ok && number <= 65535 ? quint16(number) : 0;
}

QList<QByteArray> WebServers::accessLog() const
{
    QList<QByteArray> lines = read(QStringLiteral("access.log")).split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

} // namespace skyvane::test
