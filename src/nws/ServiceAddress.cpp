/*
 * Builds an API address by joining the service's path and the given path with one slash, replacing
 * any query and dropping any fragment.
 */
#include "ServiceAddress.h"

#include <QUrlQuery>

namespace skyvane {

QUrl serviceAddress(const QUrl &service, const QString &path, const QList<std::pair<QString, QString>> &query)
{
    QUrl url = service;
    QString base = service.path(QUrl::FullyEncoded);
    // Trailing slashes are trimmed, so "/api/" plus "alerts" gives "/api/alerts", not
    // "/api//alerts".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + QLatin1Char('/') + path, QUrl::TolerantMode);
    QUrlQuery items;
    for (const auto &[key, value] : query)
        items.addQueryItem(key, value);
    url.setQuery(items);
    url.setFragment(QString());
    return url;
}

} // namespace skyvane
