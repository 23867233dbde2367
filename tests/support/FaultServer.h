#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace skyvane::test {

// A loopback server (127.0.0.1, a free port) of our own that misbehaves on
// purpose. It records the bytes of every connection; a request is complete
// at its first LF, and the behaviour starts then (EmptyReply and the others
// never answer before the request is in, so the client's write cannot race
// the close).
class FaultServer : public QObject {
    Q_OBJECT
public:
    enum class Behaviour {
        Reply,         // send the reply, then close
        TinyPieces,    // send the reply a few bytes per event-loop turn, then close
        EmptyReply,    // close without sending anything
        ResetMidReply, // send the first half of the reply, then reset the connection
        NeverClose,    // send the reply and keep the connection open
        Echo,          // send back the request bytes exactly as received, then close
    };
    Q_ENUM(Behaviour)

    explicit FaultServer(QObject *parent = nullptr);

    // Listens on 127.0.0.1 (or ::1); false when no port could be had.
    bool start(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    quint16 port() const;

    void setBehaviour(Behaviour behaviour);
    void setReply(const QByteArray &reply);
    void setPieceSize(int bytes);

    // Bytes received per connection, in accept order (complete or not).
    QList<QByteArray> requestsSeen() const;
    QByteArray lastRequest() const;
    int connectionCount() const;
    // Connections the server still holds open.
    int openConnections() const;

signals:
    void requestReceived(const QByteArray &request);

private:
    void accept();
    void receive(QTcpSocket *socket, int index);
    void answer(QTcpSocket *socket, const QByteArray &request);
    void sendPieces(QTcpSocket *socket, qsizetype offset);
    static void reset(QTcpSocket *socket);

    QTcpServer server;
    Behaviour behaviour = Behaviour::Reply;
    QByteArray reply;
    int pieceSize = 1;
    QList<QByteArray> requests;
    QList<bool> answered;
};

} // namespace skyvane::test
