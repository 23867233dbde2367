#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace skyvane {

// The program's one TCP client: one outgoing connection at a time to a host
// and port set beforehand. Every notification is raised from the event loop,
// never from inside the call that caused it.
//
// - connectionResult: one per open, before any data of that connection;
//   description exactly "OK" on success, else a readable reason.
// - dataArrived: the bytes received since the previous notification.
// - disconnected: the peer closed the established connection ("OK") or it
//   broke (a readable reason).
// Closing with setConnected(false) raises nothing afterwards.
//
// It needs nothing beyond QtCore: POSIX sockets watched by socket notifiers,
// and host names looked up off the event thread by getaddrinfo_a (an address
// is read at once).
class IPPort : public QObject {
    Q_OBJECT
public:
    explicit IPPort(QObject *parent = nullptr);
    ~IPPort() override;

    void setRemoteHost(const QString &host);
    QString remoteHost() const;
    // Any number is taken; one outside 0..65535 fails the next open.
    void setRemotePort(qint64 port);
    qint64 remotePort() const;

    // true starts connecting without waiting; false closes quietly.
    void setConnected(bool connected);
    bool connected() const;

    // Written to the open connection at once, byte for byte.
    void setDataToSend(const QByteArray &data);

    // Low-delay sending (no Nagle) for connections opened while set.
    void setLowDelay(bool on);
    bool lowDelay() const;

    // The socket of the connection being made or open, -1 without one; for
    // reading its options.
    qintptr socketDescriptor() const;

signals:
    void connectionResult(int status, const QString &description);
    void dataArrived(const QByteArray &text, int byteCount);
    void disconnected(int status, const QString &description);

private:
    // implementation detail of the connection component
    struct Private;
    Private *d;
};

} // namespace skyvane
