/*
 * Runs a loopback TCP server that records every accepted connection's bytes and misbehaves in the
 * chosen way once a request is in. accept gives each socket an index into requests and answered,
 * which always grow together, so each connection keeps its own slot. receive adds bytes to that
 * slot and, at the first LF, emits requestReceived and hands the request to answer. answer then
 * picks a behaviour: sendPieces writes the reply one piece per zero-delay timer, and reset closes
 * with a reset instead of a FIN. answer reads behaviour, reply and pieceSize when a request
 * completes, so set them before the client sends.
 */
#include "FaultServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace skyvane::test {

FaultServer::FaultServer(QObject *parent) : QObject(parent)
{
    connect(&server, &QTcpServer::newConnection, this, &FaultServer::accept);
}

bool FaultServer::start(const QHostAddress &address)
{
    return server.listen(address, 0);
}

quint16 FaultServer::port() const
{
    return server.serverPort();
}

void FaultServer::setBehaviour(Behaviour value)
{
    behaviour = value;
}

void FaultServer::setReply(const QByteArray &value)
{
    reply = value;
}

void FaultServer::setPieceSize(int bytes)
{
    // A floor of 1 keeps sendPieces advancing: setPieceSize(0) or a negative size sends one byte
    // per turn.
    pieceSize = qMax(1, bytes);
}

QList<QByteArray> FaultServer::requestsSeen() const
{
    return requests;
}

QByteArray FaultServer::lastRequest() const
{
    return requests.isEmpty() ? QByteArray() : requests.last();
}

int FaultServer::connectionCount() const
{
    // One entry is appended per accepted connection, so this counts connections even when they
    // sent nothing.
    return int(requests.size());
}

int FaultServer::openConnections() const
{
    int open = 0;
    // Only sockets still parented here are found; a disconnected one may linger until deleteLater
    // runs, which is why its state is checked.
    for (const QTcpSocket *socket : findChildren<QTcpSocket *>())
        open += socket->state() == QAbstractSocket::ConnectedState;
    return open;
}

void FaultServer::accept()
{
    while (QTcpSocket *socket = server.nextPendingConnection()) {
        // Parenting keeps the socket alive past this loop and lets openConnections find it.
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The index is taken before the appends, so it names the new slot and the readyRead lambda
        // can use it directly.
        const int index = int(requests.size());
        requests.append(QByteArray());
        answered.append(false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] { receive(socket, index); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may already be buffered before readyRead was connected, so read them now.
        receive(socket, index);
    }
}

void FaultServer::receive(QTcpSocket *socket, int index)
{
    requests[index] += socket->readAll();
    // Once answered, later bytes are still recorded but the behaviour never runs twice.
    if (answered[index] || !requests[index].contains('\n'))
        return;
    answered[index] = true;
    emit requestReceived(requests[index]);
    answer(socket, requests[index]);
}

void FaultServer::answer(QTcpSocket *socket, const QByteArray &request)
{
    switch (behaviour) {
    case Behaviour::Reply:
        socket->write(reply);
        socket->disconnectFromHost();
        break;
    case Behaviour::TinyPieces:
        sendPieces(socket, 0);
        break;
    case Behaviour::EmptyReply:
        socket->disconnectFromHost();
        break;
    case Behaviour::ResetMidReply:
        // Half, rounded down: a 10-byte or an 11-byte reply both send 5 bytes before the reset.
        socket->write(reply.left(reply.size() / 2));
        socket->flush();
        reset(socket);
        break;
    case Behaviour::NeverClose:
        socket->write(reply);
        socket->flush();
        break;
    case Behaviour::Echo:
        socket->write(request);
        socket->disconnectFromHost();
        break;
    }
}

// One piece per event-loop turn, so the client sees them arrive apart.
void FaultServer::sendPieces(QTcpSocket *socket, qsizetype offset)
{
    if (offset >= reply.size()) {
        socket->disconnectFromHost();
        return;
    }
    socket->write(reply.mid(offset, pieceSize));
    socket->flush();
    // The socket can be deleted by deleteLater after the peer disconnects, before the timer fires;
    // the guard then reads null and the sending stops.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(0, this, [this, guard, offset] {
        if (guard && guard->state() == QAbstractSocket::ConnectedState)
            sendPieces(guard, offset + pieceSize);
    });
}

// A zero linger time makes the close send a reset instead of a FIN. What was
// flushed before has already been handed to the peer over loopback.
void FaultServer::reset(QTcpSocket *socket)
{
    const linger abortive { 1, 0 };
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                 sizeof abortive);
    socket->abort();
}

} // namespace skyvane::test
