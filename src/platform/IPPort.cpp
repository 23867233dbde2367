#include "IPPort.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace skyvane {

namespace {

const QString okText = QStringLiteral("OK");
constexpr int statusOk = 0;
// Failures carry 1000 + the system's error number, and a failed name look-up
// 1999, so that no failure reads as success.
constexpr int statusBase = 1000;
constexpr int statusLookupFailed = 1999;
constexpr qint64 highestPort = 65535;
// The most one wake-up of the read notifier takes from the socket. A fast
// sender refills the socket as quickly as it is read, so reading until it is
// empty could hold the event thread for as long as the whole reply takes;
// what is left raises the notifier again on the next turn of the event loop.
constexpr qsizetype readBudget = 256 * 1024;

int statusOf(int error)
{
    return statusBase + error;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// One name look-up. A numeric address is read at once, on the event thread;
// a name goes to getaddrinfo_a, which the C library finishes on a thread of
// its own and signals an eventfd, which a socket notifier on the event
// thread watches. The component may drop a look-up that is still running:
// the last of the two owners (component and library callback) frees it.
class Lookup {
public:
    static Lookup *start(const QString &host, qint64 port)
    {
        auto *lookup = new Lookup(host, port);
        if (lookup->readNumeric())
            return lookup;
        lookup->event = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (lookup->event < 0 || getaddrinfo_a(GAI_NOWAIT, lookup->list, 1, &lookup->notify) != 0) {
            lookup->failed = true;
            lookup->owners = 1;
        }
        return lookup;
    }

    bool started() const { return !failed; }
    // The addresses are known already: nothing runs, nothing is signalled.
    bool done() const { return numeric; }
    // Signalled once the look-up has finished.
    int descriptor() const { return event; }

    // 0, or the look-up's error code (EAI_*); clears the signal.
    int error()
    {
        if (numeric)
            return 0;
        eventfd_t count = 0;
        eventfd_read(event, &count);
        return gai_error(&request);
    }
    const addrinfo *addresses() const { return request.ar_result; }

    void release()
    {
        if (--owners == 0)
            delete this;
    }

private:
    Lookup(const QString &host, qint64 port)
        : name(host.toUtf8()), service(QByteArray::number(port))
    {
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        request.ar_name = name.constData();
        request.ar_service = service.constData();
        request.ar_request = &hints;
        list[0] = &request;
        notify.sigev_notify = SIGEV_THREAD;
        notify.sigev_notify_function = &Lookup::finished;
        notify.sigev_value.sival_ptr = this;
    }
    // A host that is an address needs no look-up (and no thread to make one).
    bool readNumeric()
    {
        addrinfo numericHints = hints;
        numericHints.ai_flags |= AI_NUMERICHOST;
        if (getaddrinfo(name.constData(), service.constData(), &numericHints, &request.ar_result) != 0) {
            request.ar_result = nullptr;
            return false;
        }
        numeric = true;
        owners = 1;
        return true;
    }

    ~Lookup()
    {
        if (request.ar_result)
            freeaddrinfo(request.ar_result);
        if (event >= 0)
            ::close(event);
    }

    static void finished(sigval value)
    {
        auto *lookup = static_cast<Lookup *>(value.sival_ptr);
        const eventfd_t one = 1;
        eventfd_write(lookup->event, one);
        lookup->release();
    }

    QByteArray name;
    QByteArray service;
    addrinfo hints {};
    gaicb request {};
    gaicb *list[1] = {};
    sigevent notify {};
    int event = -1;
    bool failed = false;
    bool numeric = false;
    std::atomic<int> owners {2};
};

// Whether the connection being made on fd has been made or has failed.
bool madeAlready(int fd)
{
    pollfd socket {fd, POLLOUT, 0};
    return ::poll(&socket, 1, 0) > 0;
}

// A socket notifier is deleted from the event loop, since it may be dropped
// from inside its own activation.
struct LaterDeleter {
    void operator()(QSocketNotifier *notifier) const
    {
        notifier->setEnabled(false);
        QObject::disconnect(notifier, nullptr, nullptr, nullptr);
        notifier->deleteLater();
    }
};
using Notifier = std::unique_ptr<QSocketNotifier, LaterDeleter>;

template<typename Handler>
Notifier watch(int descriptor, QSocketNotifier::Type type, Handler handler)
{
    Notifier notifier(new QSocketNotifier(qintptr(descriptor), type));
    QObject::connect(notifier.get(), &QSocketNotifier::activated, handler);
    return notifier;
}

} // namespace

struct IPPort::Private {
    explicit Private(IPPort *owner) : q(owner) {}

    IPPort *q;
    QString host;
    qint64 port = 0;
    bool lowDelayWanted = false;

    // The current connection. Every open starts a new generation;
    // notifications queued for an older generation are dropped.
    enum class Phase { Idle, Resolving, Connecting, Open } phase = Phase::Idle;
    quint64 generation = 0;
    bool lowDelay = false;    // low delay as wanted when this connection opened
    bool established = false; // what the owner has been told
    Lookup *lookup = nullptr;
    Notifier lookupDone;
    int fd = -1;
    Notifier readable;
    Notifier writable;
    const addrinfo *nextAddress = nullptr; // the next address to try
    int lastError = 0;
    QByteArray outgoing; // written as soon as the socket takes it

    void open();
    void drop();
    void dropLookup();
    void closeSocket();
    void post(std::function<void()> notify);
    void failOpen(int status, const QString &description);

    void onResolved();
    void tryNextAddress();
    void onConnectFinished();
    void onReadable();
    void flushOutgoing();
    void finish(const QByteArray &last, int status, const QString &description);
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

void IPPort::Private::dropLookup()
{
    lookupDone.reset();
    if (lookup)
        lookup->release();
    lookup = nullptr;
    nextAddress = nullptr;
}

void IPPort::Private::closeSocket()
{
    readable.reset();
    writable.reset();
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    outgoing.clear();
}

void IPPort::Private::drop()
{
    ++generation;
    established = false;
    phase = Phase::Idle;
    closeSocket();
    dropLookup();
}

void IPPort::Private::failOpen(int status, const QString &description)
{
    closeSocket();
    dropLookup();
    phase = Phase::Idle;
    post([this, status, description] { emit q->connectionResult(status, description); });
}

void IPPort::Private::open()
{
    drop();
    lowDelay = lowDelayWanted;

    if (host.isEmpty()) {
        failOpen(statusLookupFailed, QStringLiteral("No remote host is set"));
        return;
    }
    // A port number is 16 bits; a larger one must not wrap to another port.
    if (port < 0 || port > highestPort) {
        failOpen(statusOf(EINVAL), QStringLiteral("Invalid remote port %1: a port number lies between 0 and %2")
                                       .arg(port)
                                       .arg(highestPort));
        return;
    }

    phase = Phase::Resolving;
    lookup = Lookup::start(host, port);
    if (!lookup->started()) {
        failOpen(statusLookupFailed, QStringLiteral("The host name could not be looked up"));
        return;
    }
    if (lookup->done())
        onResolved();
    else
        lookupDone = watch(lookup->descriptor(), QSocketNotifier::Read, [this] { onResolved(); });
}

void IPPort::Private::onResolved()
{
    const int error = lookup->error();
    if (error == EAI_INPROGRESS)
        return;
    if (error != 0) {
        failOpen(statusLookupFailed, QStringLiteral("Host %1 not found: %2")
                                         .arg(host, QString::fromLocal8Bit(gai_strerror(error))));
        return;
    }
    phase = Phase::Connecting;
    nextAddress = lookup->addresses();
    lastError = EHOSTUNREACH;
    tryNextAddress();
}

// Connects to the looked-up addresses in turn until one answers.
void IPPort::Private::tryNextAddress()
{
    closeSocket();
    while (nextAddress) {
        const addrinfo *address = nextAddress;
        nextAddress = address->ai_next;
        fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        const int on = lowDelay ? 1 : 0;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0 || errno == EINPROGRESS) {
            // A connection on this machine is mostly made by the time
            // connect returns: it is reported at once, ahead of the
            // window's repaint, rather than after the next wait.
            if (madeAlready(fd)) {
                onConnectFinished();
                return;
            }
            writable = watch(fd, QSocketNotifier::Write, [this] { onConnectFinished(); });
            return;
        }
        lastError = errno;
        ::close(fd);
        fd = -1;
    }
    failOpen(statusOf(lastError), systemError(lastError));
}

void IPPort::Private::onConnectFinished()
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        error = errno;
    if (error != 0) {
        lastError = error;
        tryNextAddress();
        return;
    }
    writable.reset();
    dropLookup();
    phase = Phase::Open;
    readable = watch(fd, QSocketNotifier::Read, [this] { onReadable(); });
    post([this] {
        established = true;
        emit q->connectionResult(statusOk, okText);
    });
}

// Takes what the socket holds, up to the read budget; the peer's close or a
// broken connection ends the connection after the bytes that came before it.
void IPPort::Private::onReadable()
{
    QByteArray bytes(readBudget, Qt::Uninitialized);
    qsizetype size = 0;
    ssize_t got = 0;
    int error = 0;
    while (size < readBudget) {
        got = ::recv(fd, bytes.data() + size, size_t(readBudget - size), 0);
        error = got < 0 ? errno : 0;
        if (got > 0)
            size += got;
        else if (got == 0 || error != EINTR)
            break;
    }
    bytes.truncate(size);
    if (got == 0) {
        finish(bytes, statusOk, okText);
        return;
    }
    if (got < 0 && error != EAGAIN && error != EWOULDBLOCK) {
        finish(bytes, statusOf(error),
               error == ECONNRESET ? QStringLiteral("The connection was reset by the remote host")
                                   : systemError(error));
        return;
    }
    if (!bytes.isEmpty())
        post([this, bytes] { emit q->dataArrived(bytes, int(bytes.size())); });
}

// Ends the connection: what was read last goes out first, then the
// disconnected notification.
void IPPort::Private::finish(const QByteArray &last, int status, const QString &description)
{
    closeSocket();
    phase = Phase::Idle;
    if (!last.isEmpty())
        post([this, last] { emit q->dataArrived(last, int(last.size())); });
    post([this, status, description] {
        established = false;
        emit q->disconnected(status, description);
    });
}

// Writes what the socket takes now; the rest when it has room. A failed
// write is left to the reading side, which sees the close or the reset.
void IPPort::Private::flushOutgoing()
{
    while (!outgoing.isEmpty()) {
        const ssize_t sent = ::send(fd, outgoing.constData(), size_t(outgoing.size()), MSG_NOSIGNAL);
        if (sent >= 0) {
            outgoing.remove(0, sent);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            outgoing.clear();
        break;
    }
    if (outgoing.isEmpty()) {
        writable.reset();
    } else if (!writable) {
        writable = watch(fd, QSocketNotifier::Write, [this] { flushOutgoing(); });
    }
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
    if (d->phase != Private::Phase::Idle)
        return;
    d->open();
}

bool IPPort::connected() const
{
    return d->established;
}

void IPPort::setDataToSend(const QByteArray &data)
{
    if (d->phase != Private::Phase::Open)
        return;
    d->outgoing += data;
    d->flushOutgoing();
}

void IPPort::setLowDelay(bool on)
{
    d->lowDelayWanted = on;
}

bool IPPort::lowDelay() const
{
    return d->lowDelayWanted;
}

qintptr IPPort::socketDescriptor() const
{
    return d->fd;
}

} // namespace skyvane
