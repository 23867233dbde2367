#pragma once

#include <QString>
#include <QUrl>

namespace skyvane::web {

// What is wrong with the proxy that the system's settings give for url, when
// it can take no connection at all (no host, or no port): Qt then goes
// without it and the fetch fails for another reason. Names the environment
// variable it came from, as the desktop's proxy library reads them
// (https_proxy, HTTPS_PROXY, then http_proxy, HTTP_PROXY for an https://
// address; the last two for http://), or the desktop's setting. Empty when
// the proxy, if there is one, is usable.
QString unusableProxy(const QUrl &url);

} // namespace skyvane::web
