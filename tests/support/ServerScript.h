#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace skyvane::test {

// A test server script (tests/servers/*.sh, called as "SCRIPT start|stop
// STATE") run for a temporary state folder of its own: started with this
// object, stopped when it goes. The script writes a NAME.port file for each
// server it runs; the start counts only when every listed one holds a port.
// A script that exits with 3 lacks a program: skipReason() says so (an
// error under CI instead, so tests cannot pass there without the servers).
class ServerScript {
public:
    // `what` names the servers in messages ("test servers").
    ServerScript(const QString &script, const QString &what, int timeoutMs,
                 const QStringList &neededPortFiles);
    ~ServerScript();
    ServerScript(const ServerScript &) = delete;
    ServerScript &operator=(const ServerScript &) = delete;

    bool isRunning() const { return running; }
    QString skipReason() const { return skip; }
    QString error() const { return failure; }

    QString filePath(const QString &name) const { return state.filePath(name); }
    // A file of the state folder; empty when it cannot be read.
    QByteArray read(const QString &name) const;
    // The port in a NAME.port file; 0 when there is none.
    quint16 port(const QString &portFile) const;

private:
    bool run(const QString &command, int *exitCode, QString *output) const;

    const QString script;
    const QString what;
    const int timeoutMs;
    QTemporaryDir state;
    bool running = false;
    QString skip;
    QString failure;
};

} // namespace skyvane::test
