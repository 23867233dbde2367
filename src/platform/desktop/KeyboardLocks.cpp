#include "KeyboardLocks.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
// The XKB header names a member "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace skyvane {

SystemKeyboardLocks::SystemKeyboardLocks()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!extension || !extension->present)
        return;
    // The toolkit has set up XKB on this connection already; asking again
    // is harmless and makes the state requests below valid on their own.
    xcb_discard_reply(connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION).sequence);
    m_connection = connection;
}

SystemKeyboardLocks::~SystemKeyboardLocks() = default;

// Each question asks the server for the keyboard's state at that moment, so
// the answer never lags behind the keyboard. Nothing is fetched up front: a
// whole keymap would cost start-up milliseconds for one bit.
std::optional<bool> SystemKeyboardLocks::capsLock() const
{
    if (!m_connection)
        return std::nullopt;
    xcb_xkb_get_state_reply_t *state =
        xcb_xkb_get_state_reply(m_connection, xcb_xkb_get_state(m_connection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    if (!state)
        return std::nullopt;
    // Caps Lock on is the Lock modifier locked, which also lights the lamp.
    const bool on = (state->lockedMods & XCB_MOD_MASK_LOCK) != 0;
    std::free(state);
    return on;
}

} // namespace skyvane
