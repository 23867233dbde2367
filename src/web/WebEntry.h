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
    virtual void cancel() = 0;
};

// Makes a session that tells `receiver`, which outlives it. userAgent names
// the program and its version.
using CreateSession = Session *(*)(Receiver &receiver, const QByteArray &userAgent);
inline constexpr char createSessionEntry[] = "skyvane_web_create_session";

} // namespace skyvane::web
