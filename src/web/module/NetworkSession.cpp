#include "NetworkSession.h"

#include "ProblemAnswer.h"
#include "WebProblems.h"

#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace skyvane::web {

namespace {

// Bytes passed on per turn of the event loop. Qt may hold many megabytes of
// a fast reply at once; reading them in one piece would hold up the window
// for the copy into fresh memory.
constexpr qint64 sliceBytes = 1024 * 1024;

int statusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString reasonOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
}

} // namespace

NetworkSession::NetworkSession(Receiver &receiver, const QByteArray &userAgent, const QSslConfiguration &tls)
    : m_receiver(receiver), m_userAgent(userAgent), m_tls(tls)
{
    // On Linux this reads the desktop's settings and http_proxy, https_proxy
    // and no_proxy.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

NetworkSession::~NetworkSession()
{
    dropReply();
}

void NetworkSession::start(const QUrl &url)
{
    start(url, QByteArray());
}

void NetworkSession::start(const QUrl &url, const QByteArray &accept)
{
    cancel();
    const int fetch = m_fetch;
    // Qt Network would also read file: and data: URLs; only the web is fetched.
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        QTimer::singleShot(0, this, [this, fetch, url] {
            if (fetch == m_fetch)
                finish(QStringLiteral("Connect Error: not an http:// or https:// link: ")
                       + url.toDisplayString());
        });
        return;
    }
    m_reply = m_manager.get(requestFor(url, accept));
    connect(m_reply, &QNetworkReply::sslErrors, this,
            [this](const QList<QSslError> &errors) { m_sslErrors += errors; });
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkSession::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkSession::onFinished);
}

// Aborting a reply leaves its connection to Qt, which keeps it for the next
// request, even one still in its TLS handshake: the server would see the
// cancelled request's connection stay open. Clearing the cache closes it.
void NetworkSession::cancel()
{
    ++m_fetch;
    if (m_reply) {
        dropReply();
        m_manager.clearConnectionCache();
    }
}

QNetworkRequest NetworkSession::requestFor(const QUrl &url, const QByteArray &accept) const
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    if (!accept.isEmpty())
        request.setRawHeader("Accept", accept);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    // Qt stops a body that inflates more than 40-fold past 10 MB; plain
    // report text does that. The transfer's own reply limit bounds it.
    request.setDecompressedSafetyCheckThreshold(-1);
    // Also for http: a redirect to https keeps the first request's settings.
    request.setSslConfiguration(m_tls);
    return request;
}

void NetworkSession::onReadyRead()
{
    if (statusAccepted() && !m_sliceQueued)
        passOnSlice();
}

void NetworkSession::onFinished()
{
    if (m_reply->error() != QNetworkReply::NoError) {
        keepProblemBody();
        finish(problemOf(m_reply));
        return;
    }
    if (!statusAccepted())
        return;
    m_replyDone = true;
    if (!m_sliceQueued)
        passOnSlice();
}

// One slice now, the next on the next turn; the end is told once the last
// byte has been passed on.
void NetworkSession::passOnSlice()
{
    const int fetch = m_fetch;
    const QByteArray bytes = m_reply->read(sliceBytes);
    if (!bytes.isEmpty())
        m_receiver.received(bytes);
    if (fetch != m_fetch) // the receiver cancelled
        return;
    if (m_reply->bytesAvailable() > 0) {
        m_sliceQueued = true;
        QTimer::singleShot(0, this, [this, fetch] {
            if (fetch != m_fetch)
                return;
            m_sliceQueued = false;
            passOnSlice();
        });
        return;
    }
    if (m_replyDone)
        finish({});
}

// A 2xx reply's body is passed on; an error's body is not read: the fetch
// ends at once. The body of a redirect being followed waits for the next.
bool NetworkSession::statusAccepted()
{
    const int status = statusOf(m_reply);
    if (status >= 200 && status < 300)
        return true;
    if (status >= 300 && status < 400) {
        m_reply->skip(m_reply->bytesAvailable());
        return false;
    }
    if (!keepProblemBody())
        finish(httpProblem(status, reasonOf(m_reply)));
    return false;
}

// The body of an error answered as problem+json is kept, up to a limit,
// for its title and detail; any other error's body is not read.
bool NetworkSession::keepProblemBody()
{
    if (!isProblemType(m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()))
        return false;
    const QByteArray bytes = m_reply->readAll();
    m_problemBody += bytes.left(std::max<qsizetype>(0, problemBodyLimit - m_problemBody.size()));
    return true;
}

QString NetworkSession::problemOf(QNetworkReply *reply) const
{
    if (!m_sslErrors.isEmpty())
        return tlsProblem(m_sslErrors, reply->url().host());
    const int status = statusOf(reply);
    switch (reply->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("TLS Error: ") + reply->errorString();
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("HTTP Error: %1 %2 to http:// not followed from an https:// link")
            .arg(status)
            .arg(reasonOf(reply).isEmpty() ? standardReason(status) : reasonOf(reply));
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("HTTP Error: more than %1 redirects").arg(maxRedirects);
    default:
        break;
    }
    if (status != 0 && (status < 200 || status >= 300)) {
        const QString reason = reasonOf(reply).isEmpty() ? standardReason(status) : reasonOf(reply);
        const QString details = problemDetails(m_problemBody, reason);
        return httpProblem(status, reasonOf(reply)) + (details.isEmpty() ? QString() : QStringLiteral(": ") + details);
    }
    return QStringLiteral("Connect Error: ") + reply->errorString();
}

// Nothing of the reply is told after this.
void NetworkSession::dropReply()
{
    m_sslErrors.clear();
    m_problemBody.clear();
    m_replyDone = false;
    m_sliceQueued = false;
    if (!m_reply)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void NetworkSession::finish(const QString &problem)
{
    ++m_fetch;
    dropReply();
    m_receiver.ended(problem);
}

} // namespace skyvane::web
