#include "ProxyRelay.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

namespace skyvane::test {

namespace {

// The port of "host:port" or of a URL's authority.
quint16 targetPort(const QByteArray &method, const QByteArray &target)
{
    if (method == "CONNECT")
        return target.mid(target.lastIndexOf(':') + 1).toUShort();
    return quint16(QUrl(QString::fromLatin1(target)).port(80));
}

// Passes bytes both ways until either side closes, then closes both.
void pipe(QTcpSocket *client, QTcpSocket *server)
{
    QObject::connect(client, &QTcpSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
    QObject::connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
    const auto close = [client, server] {
        client->disconnectFromHost();
        server->disconnectFromHost();
        client->deleteLater();
        server->deleteLater();
    };
    QObject::connect(client, &QTcpSocket::disconnected, server, close);
    QObject::connect(server, &QTcpSocket::disconnected, client, close);
}

} // namespace

ProxyRelay::ProxyRelay()
{
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &ProxyRelay::accept);
}

void ProxyRelay::accept()
{
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        // The header buffer is shared by the lambda across reads and freed when the client socket
        // is destroyed.
        auto *head = new QByteArray;
        connect(client, &QObject::destroyed, [head] { delete head; });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, this, [this, client, head] {
            *head += client->readAll();
            const qsizetype end = head->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Later client bytes stay buffered in the socket until the target is connected.
            disconnect(client, &QTcpSocket::readyRead, this, nullptr);
            const QByteArray line = head->left(head->indexOf("\r\n"));
            m_requests << line;
            const QList<QByteArray> parts = line.split(' ');
            const QByteArray method = parts.value(0);
            auto *server = new QTcpSocket;
            connect(client, &QObject::destroyed, server, &QObject::deleteLater);
            // For "CONNECT h:443 HTTP/1.1\r\n\r\nXY" only "XY" goes to the target.
            const QByteArray rest = method == "CONNECT" ? head->mid(end + 4) : *head;
            connect(server, &QTcpSocket::errorOccurred, client, [client] {
                client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                client->disconnectFromHost();
            });
            connect(server, &QTcpSocket::connected, client, [client, server, method, rest] {
                // With the tunnel up, a later error must not write a 502 into the relayed stream.
                QObject::disconnect(server, &QTcpSocket::errorOccurred, client, nullptr);
                if (method == "CONNECT")
                    client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                if (!rest.isEmpty())
                    server->write(rest);
                pipe(client, server);
                // Bytes that arrived before pipe was connected already fired readyRead, so they
                // are drained here.
                if (client->bytesAvailable())
                    server->write(client->readAll());
            });
            server->connectToHost(QHostAddress::LocalHost, targetPort(method, parts.value(1)));
        });
    }
}

} // namespace skyvane::test
