#include "IPPort.h"

#include <QNetworkProxy>
#include <QTcpSocket>

#include <functional>

#if defined(Q_OS_LINUX)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#define SKYVANE_TCP_STATE_PROBE 1
#endif

namespace skyvane {

namespace {

const QString okText = QStringLiteral("OK");
constexpr int statusOk = 0;
// Failures carry 1000 + the socket error number (999 for an unknown error),
// so that no failure reads as success.
constexpr int statusBase = 1000;
constexpr qint64 highestPort = 65535;

int statusOf(QAbstractSocket::SocketError error)
{
    return statusBase + int(error);
}

// Qt reports a reset by the peer exactly like an orderly close
// (RemoteHostClosedError). The kernel still knows the difference: after a
// FIN the socket waits in CLOSE-WAIT, after a reset it is CLOSED. A duplicate
// of the descriptor keeps the socket alive after Qt has closed its own, so
// its state can still be read when Qt reports the close.
class TcpStateProbe {
public:
    TcpStateProbe() = default;
    TcpStateProbe(const TcpStateProbe &) = delete;
    TcpStateProbe &operator=(const TcpStateProbe &) = delete;
    ~TcpStateProbe() { release(); }

    void watch(qintptr descriptor)
    {
        release();
#ifdef SKYVANE_TCP_STATE_PROBE
        if (descriptor >= 0)
            fd = ::dup(int(descriptor));
#else
        Q_UNUSED(descriptor);
#endif
    }

    // True only when the kernel shows a broken connection; an unknown state
    // counts as an orderly close.
    bool wasReset() const
    {
#ifdef SKYVANE_TCP_STATE_PROBE
        if (fd < 0)
            return false;
        tcp_info info {};
        socklen_t length = sizeof info;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
            return false;
        return info.tcpi_state == TCP_CLOSE;
#else
        return false;
#endif
    }

    void release()
    {
#ifdef SKYVANE_TCP_STATE_PROBE
        if (fd >= 0)
            ::close(fd);
#endif
        fd = -1;
    }

private:
    int fd = -1;
};

} // namespace

struct IPPort::Private {
    explicit Private(IPPort *owner) : q(owner) {}

    IPPort *q;
    QString host;
    qint64 port = 0;
    bool option4 = false;

    // The current connection. Every open gets a fresh socket and a new
    // generation; notifications queued for an older generation are dropped.
    QTcpSocket *socket = nullptr;
    quint64 generation = 0;
    bool lowDelay = false;   // option 4 as it was when this connection opened
    bool reached = false;    // the socket reported the connection
    bool finished = false;   // the connection's last notification is queued
    bool established = false; // what the owner has been told
    TcpStateProbe probe;

    void open();
    void drop();
    void post(std::function<void()> notify);
    void failOpen(int status, const QString &description);

    void onConnected();
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void onDisconnected();
    void forwardPending();
    void finish(int status, const QString &description);
};

// Raises a notification from the event loop, unless its connection has been
// replaced or closed by then.
void IPPort::Private::post(std::function<void()> notify)
{
    const quint64 tag = generation;
    QMetaObject::invokeMethod(
        q,
        [this, tag, notify = std::move(notify)] {
            if (tag == generation)
                notify();
        },
        Qt::QueuedConnection);
}

void IPPort::Private::drop()
{
    ++generation;
    established = false;
    if (!socket)
        return;
    QTcpSocket *old = socket;
    socket = nullptr;
    QObject::disconnect(old, nullptr, q, nullptr);
    old->abort();
    probe.release();
    old->deleteLater();
}

void IPPort::Private::failOpen(int status, const QString &description)
{
    post([this, status, description] { emit q->connectionResult(status, description); });
}

void IPPort::Private::open()
{
    drop();
    reached = false;
    finished = false;
    lowDelay = option4;

    if (host.isEmpty()) {
        failOpen(statusOf(QAbstractSocket::HostNotFoundError),
                 QStringLiteral("No remote host is set"));
        return;
    }
    // QTcpSocket would silently cut the number down to 16 bits and connect
    // to some other port.
    if (port < 0 || port > highestPort) {
        failOpen(statusOf(QAbstractSocket::UnsupportedSocketOperationError),
                 QStringLiteral("Invalid remote port %1: a port number lies between 0 and %2")
                     .arg(port)
                     .arg(highestPort));
        return;
    }

    socket = new QTcpSocket(q);
    socket->setProxy(QNetworkProxy::NoProxy);
    // Direct connections: the handlers take the socket's news at once and
    // queue the notifications themselves, so order is kept and a close can
    // cancel them.
    QObject::connect(socket, &QTcpSocket::connected, q, [this] { onConnected(); });
    QObject::connect(socket, &QTcpSocket::readyRead, q, [this] { onReadyRead(); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, q,
                     [this](QAbstractSocket::SocketError error) { onError(error); });
    QObject::connect(socket, &QTcpSocket::disconnected, q, [this] { onDisconnected(); });
    socket->connectToHost(host, quint16(port));
}

void IPPort::Private::onConnected()
{
    reached = true;
    if (lowDelay)
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    probe.watch(socket->socketDescriptor());
    post([this] {
        established = true;
        emit q->connectionResult(statusOk, okText);
    });
}

void IPPort::Private::onReadyRead()
{
    if (!finished)
        forwardPending();
}

void IPPort::Private::forwardPending()
{
    const QByteArray bytes = socket->readAll();
    if (bytes.isEmpty())
        return;
    post([this, bytes] { emit q->dataArrived(bytes, int(bytes.size())); });
}

void IPPort::Private::onError(QAbstractSocket::SocketError error)
{
    if (finished)
        return;
    if (!reached) {
        finished = true;
        failOpen(statusOf(error), socket->errorString());
        return;
    }
    if (error == QAbstractSocket::RemoteHostClosedError && !probe.wasReset()) {
        finish(statusOk, okText);
        return;
    }
    const QString description = error == QAbstractSocket::RemoteHostClosedError
                                    ? QStringLiteral("The connection was reset by the remote host")
                                    : socket->errorString();
    finish(statusOf(error), description);
}

void IPPort::Private::onDisconnected()
{
    if (!finished && reached)
        finish(statusOk, okText);
}

// Ends the connection: what is still buffered goes out first, then the
// disconnected notification.
void IPPort::Private::finish(int status, const QString &description)
{
    finished = true;
    forwardPending();
    probe.release();
    post([this, status, description] {
        established = false;
        emit q->disconnected(status, description);
    });
}

IPPort::IPPort(QObject *parent) : QObject(parent), d(new Private(this)) {}

IPPort::~IPPort()
{
    d->drop();
    delete d;
}

void IPPort::setRemoteHost(const QString &host)
{
    d->host = host;
}

QString IPPort::remoteHost() const
{
    return d->host;
}

void IPPort::setRemotePort(qint64 port)
{
    d->port = port;
}

qint64 IPPort::remotePort() const
{
    return d->port;
}

void IPPort::setConnected(bool connected)
{
    if (!connected) {
        d->drop();
        return;
    }
    // Opening again while a connection is being made or is open keeps it.
    if (d->socket && d->socket->state() != QAbstractSocket::UnconnectedState)
        return;
    d->open();
}

bool IPPort::connected() const
{
    return d->established;
}

void IPPort::setDataToSend(const QByteArray &data)
{
    if (!d->socket || d->socket->state() != QAbstractSocket::ConnectedState)
        return;
    d->socket->write(data);
    d->socket->flush();
}

void IPPort::setOption4(bool on)
{
    d->option4 = on;
}

bool IPPort::option4() const
{
    return d->option4;
}

} // namespace skyvane
