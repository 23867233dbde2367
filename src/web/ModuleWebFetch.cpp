#include "ModuleWebFetch.h"

#include <utility>

namespace skyvane {

QString ModuleWebFetch::moduleFileName()
{
    return QStringLiteral("skyvane-web.so");
}

ModuleWebFetch::ModuleWebFetch(const QString &modulePath, QObject *parent) : WebFetch(parent), m_module(modulePath) {}

// The module stays loaded: Qt Network keeps state of its own for the life
// of the process.
ModuleWebFetch::~ModuleWebFetch()
{
    m_session.reset();
    if (m_loading)
        m_loading->wait();
}

void ModuleWebFetch::start(const QUrl &url)
{
    start(url, QByteArray());
}

void ModuleWebFetch::start(const QUrl &url, const QByteArray &accept)
{
    if (m_session) {
        m_session->start(url, accept);
        return;
    }
    m_waiting = url;
    m_waitingAccept = accept;
    if (!m_loading)
        load();
}

void ModuleWebFetch::cancel()
{
    m_waiting.clear();
    if (m_session)
        m_session->cancel();
}

void ModuleWebFetch::load()
{
    m_loading.reset(QThread::create([this] {
        if (!m_module.load()) {
            m_loadProblem = QStringLiteral("web support is missing: ") + m_module.errorString();
            return;
        }
        const auto prepare = reinterpret_cast<web::Prepare>(m_module.resolve(web::prepareEntry));
        m_create = reinterpret_cast<web::CreateSession>(m_module.resolve(web::createSessionEntry));
        if (!prepare || !m_create) {
            m_loadProblem = QStringLiteral("web support is damaged: ") + m_module.errorString();
            return;
        }
        prepare();
    }));
    connect(m_loading.get(), &QThread::finished, this, &ModuleWebFetch::onLoaded);
    m_loading->start();
}

void ModuleWebFetch::onLoaded()
{
    if (m_loadProblem.isEmpty())
        m_session.reset(m_create(*this, QByteArrayLiteral("Skyvane/" SKYVANE_VERSION)));
    if (!m_waiting.isValid())
        return;
    const QUrl url = std::exchange(m_waiting, {});
    const QByteArray accept = std::exchange(m_waitingAccept, {});
    if (m_session)
        m_session->start(url, accept);
    else
        emit finished(QStringLiteral("Connect Error: ") + m_loadProblem);
}

void ModuleWebFetch::received(const QByteArray &bytes)
{
    emit bytesArrived(bytes);
}

void ModuleWebFetch::ended(const QString &problem)
{
    emit finished(problem);
}

} // namespace skyvane
