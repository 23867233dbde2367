#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

namespace skyvane {

// An address of the weather service's API: `path` below the service's own
// address (which may lie below a path of its host, as a mirror's does),
// with the query items in their order. The path is taken as written, with
// "%" escapes kept.
QUrl serviceAddress(const QUrl &service, const QString &path,
                    const QList<std::pair<QString, QString>> &query = {});

} // namespace skyvane
