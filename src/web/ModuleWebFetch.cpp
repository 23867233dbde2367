#include "ModuleWebFetch.h"

#include "platform/ModuleProblem.h"

#include <utility>

namespace skyvane {

QString ModuleWebFetch::moduleFileName()
{
    return QStringLiteral("skyvane-web.so");
}

ModuleWebFetch::ModuleWebFetch(const QString &modulePath, QObject *parent) : WebFetch(parent), m_modulePath(modulePath) {}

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
    // A QLibrary answers every load() after its first with that first
    // answer; naming the file again makes it try anew.
    m_module.setFileName(m_modulePath);
    m_loading.reset(QThread::create([this] {
        if (!m_module.load()) {
            m_loadProblem = moduleLoadProblem(QStringLiteral("web support"), m_module.fileName(),
                                              QStringLiteral("libqt6network6"));
            return;
        }
        const auto prepare = reinterpret_cast<web::Prepare>(m_module.resolve(web::prepareEntry));
        m_create = reinterpret_cast<web::CreateSession>(m_module.resolve(web::createSessionEntry));
        if (!prepare || !m_create) {
            m_loadProblem = moduleDamagedProblem(QStringLiteral("web support"));
            return;
        }
        prepare();
    }));
    connect(m_loading.get(), &QThread::finished, this, &ModuleWebFetch::onLoaded);
    m_loading->start();
}

// A load that failed ends the fetch waiting for it; the next start() tries
// again, so a module put in place meanwhile is found.
void ModuleWebFetch::onLoaded()
{
    m_loading->wait(); // finished() comes just before the thread has ended
    const QString problem = std::exchange(m_loadProblem, {});
    if (problem.isEmpty())
        m_session.reset(m_create(*this, QByteArrayLiteral("Skyvane/" SKYVANE_VERSION)));
    else
        m_loading.reset();
    if (!m_waiting.isValid())
        return;
    const QUrl url = std::exchange(m_waiting, {});
    const QByteArray accept = std::exchange(m_waitingAccept, {});
    if (m_session)
        m_session->start(url, accept);
    else
        emit finished(QStringLiteral("Connect Error: ") + problem);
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
