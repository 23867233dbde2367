// The web module: the only part of the program that links Qt Network,
// loaded on the first fetch of an http:// or https:// link.
#include "NetworkSession.h"
#include "web/WebEntry.h"

#include <type_traits>

extern "C" Q_DECL_EXPORT skyvane::web::Session *skyvane_web_create_session(skyvane::web::Receiver &receiver,
                                                                          const QByteArray &userAgent)
{
    static_assert(std::is_same_v<decltype(&skyvane_web_create_session), skyvane::web::CreateSession>);
    return new skyvane::web::NetworkSession(receiver, userAgent);
}
