/*
 * Finds a proxy that cannot be used for an address and words the complaint, naming the environment
 * variable that set it or the desktop.
 */
#include "ProxySetting.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QStringList>

namespace skyvane::web {

namespace {

// The variable a proxy for this scheme is read from: the first one set.
QString variableFor(const QString &scheme)
{
    QStringList names;
    if (scheme == QLatin1String("https"))
        names << QStringLiteral("https_proxy") << QStringLiteral("HTTPS_PROXY");
    // For https, the http variables are still read, after the https ones.
    names << QStringLiteral("http_proxy") << QStringLiteral("HTTP_PROXY");
    for (const QString &name : std::as_const(names)) {
        // A variable that is set but empty is passed over.
        if (!qEnvironmentVariableIsEmpty(name.toLatin1().constData()))
            return name;
    }
    return {};
}

} // namespace

QString unusableProxy(const QUrl &url)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    if (proxies.isEmpty())
        return {};
    // Only the first proxy the factory offers is judged.
    const QNetworkProxy &proxy = proxies.first();
    if (proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::DefaultProxy)
        return {};
    // A host and a nonzero port are enough to count as usable.
    if (!proxy.hostName().isEmpty() && proxy.port() != 0)
        return {};
    // With no variable set, the proxy is taken to come from the desktop's setting.
    const QString variable = variableFor(url.scheme());
    const QString setting = variable.isEmpty() ? QStringLiteral("the desktop's proxy setting")
                                               : QStringLiteral("the proxy setting ") + variable;
    return setting
        + QStringLiteral(" is no proxy address (it needs a host and a port, as in http://proxy.example:3128)");
}

} // namespace skyvane::web
