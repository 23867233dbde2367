#include "ModuleWebFetch.h"

#include <QTimer>

namespace skyvane {

QString ModuleWebFetch::moduleFileName()
{
    return QStringLiteral("skyvane-web.so");
}

ModuleWebFetch::ModuleWebFetch(const QString &modulePath, QObject *parent) : WebFetch(parent), m_module(modulePath) {}

// The module stays loaded: Qt Network keeps state of its own for the life
// of the process.
ModuleWebFetch::~ModuleWebFetch() = default;

void ModuleWebFetch::start(const QUrl &url)
{
    const int fetch = ++m_fetch;
    const QString missing = loadSession();
    if (!missing.isEmpty()) {
        // Told from the event loop, as every other end is.
        QTimer::singleShot(0, this, [this, fetch, missing] {
            if (fetch == m_fetch)
                emit finished(QStringLiteral("Connect Error: ") + missing);
        });
        return;
    }
    m_session->start(url);
}

void ModuleWebFetch::cancel()
{
    ++m_fetch;
    if (m_session)
        m_session->cancel();
}

QString ModuleWebFetch::loadSession()
{
    if (m_session)
        return {};
    if (!m_module.isLoaded() && !m_module.load())
        return QStringLiteral("web support is missing: ") + m_module.errorString();
    const auto create = reinterpret_cast<web::CreateSession>(m_module.resolve(web::createSessionEntry));
    if (!create)
        return QStringLiteral("web support is damaged: ") + m_module.errorString();
    m_session.reset(create(*this, QByteArrayLiteral("Skyvane/" SKYVANE_VERSION)));
    return {};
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
