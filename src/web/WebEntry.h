#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The boundary of the web module, which holds all of Qt Network and is
// loaded on the first fetch, so that starting the program does not load it.
// Plain abstract classes cross it: no signal, no meta-object.
namespace skyvane::web {

// Told of a session's fetch, from the event loop.
class Receiver {
public:
    virtual void received(const QByteArray &bytes) = 0;
    virtual void ended(const QString &problem) = 0;

protected:
    ~Receiver() = default;
};

// One fetch at a time; start() drops any earlier one.
class Session {
public:
    virtual ~Session() = default;
    virtual void start(const QUrl &url) = 0;
    // The same, with an Accept header of `accept`.
    virtual void start(const QUrl &url, const QByteArray &accept) = 0;
    virtual void cancel() = 0;
};

// Loads the TLS library and reads the certificates to trust, which takes
// long enough to hold up a window: called once, off the event thread,
// before the first session is made.
using Prepare = void (*)();
inline constexpr char prepareEntry[] = "skyvane_web_prepare";

// Makes a session that tells `receiver`, which outlives it. userAgent names
// the program and its version. On the event thread, after Prepare.
using CreateSession = Session *(*)(Receiver &receiver, const QByteArray &userAgent);
inline constexpr char createSessionEntry[] = "skyvane_web_create_session";

} // namespace skyvane::web
