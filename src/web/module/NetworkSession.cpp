#include "NetworkSession.h"

#include "Inflater.h"
#include "ProblemAnswer.h"
#include "ProxySetting.h"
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

// The Content-Encoding of a reply, as the request asked for it.
enum class Coding { Identity, Compressed, Other };

Coding codingOf(const QNetworkReply *reply)
{
    const QByteArray coding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (coding.isEmpty() || coding == "identity")
        return Coding::Identity;
    if (coding == "gzip" || coding == "x-gzip" || coding == "deflate")
        return Coding::Compressed;
    return Coding::Other;
}

// The kept body of a problem answer, decoded when it came compressed: no
// more than the kept limit, so the decoding is short whatever it holds.
QByteArray problemBodyOf(const QByteArray &kept, const QNetworkReply *reply)
{
    if (codingOf(reply) != Coding::Compressed)
        return kept;
    Inflater inflater;
    inflater.append(kept);
    return inflater.decode(problemBodyLimit).bytes;
}

} // namespace

NetworkSession::NetworkSession(Receiver &receiver, const QByteArray &userAgent, const QSslConfiguration &tls)
    : m_receiver(receiver)
    , m_userAgent(userAgent)
    , m_tls(tls)
    , m_compressed([this](const QByteArray &slice) { m_receiver.received(slice); },
                   [this](const QString &problem) {
                       finish(problem.isEmpty() ? QString() : QStringLiteral("Connect Error: ") + problem);
                   })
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
    // Asking for the codings ourselves keeps Qt from decoding the body,
    // which it does on the event thread, all it has at once, and twice over:
    // a small body that inflates to gigabytes would hold the window up.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    // Also for http: a redirect to https keeps the first request's settings.
    request.setSslConfiguration(m_tls);
    return request;
}

void NetworkSession::onReadyRead()
{
    if (!statusAccepted() || !codingKnown())
        return;
    if (m_bodyCoding == BodyCoding::Compressed)
        m_compressed.moreArrived();
    else if (!m_sliceQueued)
        passOnSlice();
}

void NetworkSession::onFinished()
{
    if (m_reply->error() != QNetworkReply::NoError) {
        keepProblemBody();
        finish(problemOf(m_reply));
        return;
    }
    // Qt has followed every redirect it could: a 3xx left (304 Not Modified,
    // one without a usable Location) ends the fetch like any other status.
    if (const int status = statusOf(m_reply); status >= 300 && status < 400) {
        finish(httpProblem(status, reasonOf(m_reply), m_reply->url()));
        return;
    }
    if (!statusAccepted() || !codingKnown())
        return;
    m_replyDone = true;
    if (m_bodyCoding == BodyCoding::Compressed)
        m_compressed.replyEnded();
    else if (!m_sliceQueued)
        passOnSlice();
}

// The body's coding, read once the reply that is not redirected has its
// headers. The transfer's reply limit bounds the decoded bytes as they
// come. False when the body cannot be decoded and the fetch has ended.
bool NetworkSession::codingKnown()
{
    if (m_bodyCoding != BodyCoding::Unknown)
        return true;
    switch (codingOf(m_reply)) {
    case Coding::Identity:
        m_bodyCoding = BodyCoding::Identity;
        return true;
    case Coding::Compressed:
        m_bodyCoding = BodyCoding::Compressed;
        m_compressed.start(m_reply);
        return true;
    case Coding::Other:
        break;
    }
    finish(QStringLiteral("Connect Error: the reply is compressed as \"%1\", which cannot be decoded")
               .arg(QString::fromLatin1(m_reply->rawHeader("Content-Encoding").trimmed())));
    return false;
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
        finish(httpProblem(status, reasonOf(m_reply), m_reply->url()));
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
        const QString details = problemDetails(problemBodyOf(m_problemBody, reply), reason);
        return httpProblem(status, reasonOf(reply), reply->url())
               + (details.isEmpty() ? QString() : QStringLiteral(": ") + details);
    }
    // A proxy setting that names no proxy is the cause, not what Qt tried
    // without it.
    if (const QString proxy = unusableProxy(reply->url()); !proxy.isEmpty())
        return QStringLiteral("Connect Error: ") + proxy;
    return QStringLiteral("Connect Error: ") + reply->errorString();
}

// Nothing of the reply is told after this.
void NetworkSession::dropReply()
{
    m_sslErrors.clear();
    m_compressed.stop();
    m_bodyCoding = BodyCoding::Unknown;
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
