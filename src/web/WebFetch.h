#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

namespace skyvane {

// Fetches one http:// or https:// document at a time. Every notification
// comes from the event loop, never from inside start() or cancel().
//
// - bytesArrived: the body's bytes since the previous notification, decoded
//   (no transfer or content coding left), only for a 2xx reply.
// - finished: the fetch is over; problem is empty when the whole body has
//   arrived, else the status text that says why not ("TLS Error: ...",
//   "HTTP Error: 404 Not Found at https://host/path", "Connect Error: ...").
//   An error answered as application/problem+json adds its title and detail.
// After cancel(), or a new start(), nothing more comes of the earlier fetch.
class WebFetch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start(const QUrl &url) = 0;
    // The same, asking for the media type `accept` (the Accept header).
    virtual void start(const QUrl &url, const QByteArray &accept) = 0;
    virtual void cancel() = 0;

signals:
    void bytesArrived(const QByteArray &bytes);
    void finished(const QString &problem);
};

} // namespace skyvane
