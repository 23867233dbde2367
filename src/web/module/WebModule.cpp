// The web module: the only part of the program that links Qt Network,
// loaded on the first fetch of an http:// or https:// link.
#include "NetworkSession.h"
#include "TrustStore.h"
#include "web/WebEntry.h"

#include <QProcessEnvironment>
#include <optional>
#include <type_traits>

namespace {

// Made by skyvane_web_prepare, read by every session made after it. One
// program has one fetch, which prepares once; each fetch made anew (as tests
// make them) reads the environment anew.
std::optional<QSslConfiguration> verifying;

} // namespace

extern "C" Q_DECL_EXPORT void skyvane_web_prepare()
{
    static_assert(std::is_same_v<decltype(&skyvane_web_prepare), skyvane::web::Prepare>);
    verifying = skyvane::web::verifyingConfiguration(QProcessEnvironment::systemEnvironment());
}

extern "C" Q_DECL_EXPORT skyvane::web::Session *skyvane_web_create_session(skyvane::web::Receiver &receiver,
                                                                          const QByteArray &userAgent)
{
    static_assert(std::is_same_v<decltype(&skyvane_web_create_session), skyvane::web::CreateSession>);
    if (!verifying)
        skyvane_web_prepare();
    return new skyvane::web::NetworkSession(receiver, userAgent, *verifying);
}
