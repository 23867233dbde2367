/*
 * Runs a bash server script with "start" when constructed and "stop" when destroyed, passing each
 * time a temporary state folder that the script fills in. The constructor leaves exactly one
 * outcome: running, a skip reason, or a failure text. After that, read() and port() look at files
 * the script left in the folder. run() is the only place the script is launched, and the timeout
 * given at construction bounds each launch.
 */
#include "ServerScript.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace skyvane::test {

namespace {

// The scripts exit with this when a program they need is missing.
constexpr int missingPrograms = 3;

} // namespace

ServerScript::ServerScript(const QString &script, const QString &what, int timeoutMs,
                           const QStringList &neededPortFiles)
    : script(script), what(what), timeoutMs(timeoutMs)
{
    // Without a state folder nothing is started, and the destructor skips stop as well.
    if (!state.isValid()) {
        failure = QStringLiteral("no temporary folder: %1").arg(state.errorString());
        return;
    }
    int exitCode = 0;
    QString output;
    if (!run(QStringLiteral("start"), &exitCode, &output)) {
        failure = output;
        return;
    }
    // This is checked before the general exit-code test, so exit 3 becomes a skip (or a failure
    // under CI) rather than a start failure.
    if (exitCode == missingPrograms) {
        if (qEnvironmentVariableIsSet("CI"))
            failure = QStringLiteral("%1 missing under CI: %2").arg(what, output);
        else
            skip = QStringLiteral("%1 not installed: %2").arg(what, output);
        return;
    }
    bool portsWritten = true;
    // The && stops reading port files after the first missing one; an empty list leaves
    // portsWritten true.
    for (const QString &name : neededPortFiles)
        portsWritten = portsWritten && port(name) != 0;
    if (exitCode != 0 || !portsWritten) {
        failure = QStringLiteral("%1 did not start (exit %2): %3").arg(what).arg(exitCode).arg(output);
        return;
    }
    running = true;
}

// Stop runs whenever the folder exists, even after a failed or skipped start; problems are only
// logged as warnings.
ServerScript::~ServerScript()
{
    if (!state.isValid())
        return;
    int exitCode = 0;
    QString output;
    if (!run(QStringLiteral("stop"), &exitCode, &output) || exitCode != 0)
        qWarning("%s did not stop cleanly: %s", qPrintable(what), qPrintable(output));
}

bool ServerScript::run(const QString &command, int *exitCode, QString *output) const
{
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (bash.isEmpty()) {
        *output = QStringLiteral("bash not found");
        return false;
    }
    const QString name = QFileInfo(script).fileName();
    QProcess process;
    // Merged channels put the script's stderr into the same output that the error messages quote.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(bash, {script, command, state.path()});
    // waitForFinished also returns false when bash could not be started; errorString then gives
    // the reason.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so it is gone before the QProcess is destroyed.
        process.waitForFinished();
        *output = QStringLiteral("%1 %2 did not finish: %3").arg(name, command, process.errorString());
        return false;
    }
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    // exitCode is written only on a normal exit; a crash reports the output as a failure instead.
    if (process.exitStatus() != QProcess::NormalExit) {
        *output = QStringLiteral("%1 %2 crashed: %3").arg(name, command, *output);
        return false;
    }
    *exitCode = process.exitCode();
    return true;
}

QByteArray ServerScript::read(const QString &name) const
{
    QFile file(state.filePath(name));
    // A missing or unreadable file reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint16 ServerScript::port(const QString &portFile) const
{
    bool ok = false;
    const uint number = read(portFile).trimmed().toUInt(&ok);
    // For example "8080\n" trims to 8080; text that is not a number, or a number above 65535,
    // gives 0, the same as no file.
    return ok && number <= 65535 ? quint16(number) : 0;
}

} // namespace skyvane::test
