#pragma once

#include "CompressedBody.h"
#include "web/WebEntry.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslConfiguration>
#include <QSslError>

class QNetworkReply;
class QNetworkRequest;

namespace skyvane::web {

// One fetch at a time over Qt Network, as a browser fetches: HTTP/1.1 or
// HTTP/2, compressed bodies decoded (off the event thread), redirects followed (never from https to
// http, at most maxRedirects), certificates checked against the system's
// store and those of SSL_CERT_FILE and SSL_CERT_DIR, proxies as the desktop
// or the environment (http_proxy, https_proxy, no_proxy) set them.
class NetworkSession : public QObject, public Session {
public:
    static constexpr int maxRedirects = 10;

    // tls: how every fetch verifies its server (verifyingConfiguration()).
    NetworkSession(Receiver &receiver, const QByteArray &userAgent, const QSslConfiguration &tls);
    ~NetworkSession() override;

    void start(const QUrl &url) override;
    void start(const QUrl &url, const QByteArray &accept) override;
    void cancel() override;

private:
    QNetworkRequest requestFor(const QUrl &url, const QByteArray &accept) const;
    void onReadyRead();
    void onFinished();
    void passOnSlice();
    bool statusAccepted();
    bool codingKnown();
    bool keepProblemBody();
    QString problemOf(QNetworkReply *reply) const;
    void dropReply();
    void finish(const QString &problem);

    Receiver &m_receiver;
    QByteArray m_userAgent;
    QNetworkAccessManager m_manager;
    QSslConfiguration m_tls;
    QNetworkReply *m_reply = nullptr;
    QList<QSslError> m_sslErrors;
    enum class BodyCoding { Unknown, Identity, Compressed };
    BodyCoding m_bodyCoding = BodyCoding::Unknown; // of the body being passed on
    CompressedBody m_compressed;
    QByteArray m_problemBody; // of an error answered as problem+json
    bool m_replyDone = false;   // the body has come whole; what is left is to pass it on
    bool m_sliceQueued = false; // the next slice waits for the next turn of the event loop
    int m_fetch = 0;            // counts starts and cancels
};

} // namespace skyvane::web
