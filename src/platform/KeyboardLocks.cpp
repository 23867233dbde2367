/*
 * Answers whether Caps Lock is on when the program runs on X11, through xkbcommon on the
 * application's own XCB connection. The constructor sets up the XKB extension, core keyboard
 * device, context and keymap once, and keeps them in m_xkb only when every step succeeds;
 * otherwise m_xkb stays empty and capsLock() answers nullopt. Each query then builds a short-lived
 * state from the server.
 */
#include "KeyboardLocks.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace skyvane {

// The keymap is fetched once; each question takes a fresh snapshot of the
// server's state, so the answer never lags behind the keyboard.
struct SystemKeyboardLocks::Xkb {
    xcb_connection_t *connection = nullptr;
    int32_t device = -1;
    xkb_context *context = nullptr;
    xkb_keymap *keymap = nullptr;

    ~Xkb()
    {
        if (keymap)
            xkb_keymap_unref(keymap);
        if (context)
            xkb_context_unref(context);
    }
};

SystemKeyboardLocks::SystemKeyboardLocks()
{
    // Null on any platform other than X11, such as Wayland, which leaves m_xkb empty.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    // Held in a unique_ptr so each early return frees whatever context or keymap was made so far.
    auto xkb = std::make_unique<Xkb>();
    xkb->connection = x11->connection();
    if (!xkb_x11_setup_xkb_extension(xkb->connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return;
    xkb->device = xkb_x11_get_core_keyboard_device_id(xkb->connection);
    xkb->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (xkb->device < 0 || !xkb->context)
        return;
    xkb->keymap = xkb_x11_keymap_new_from_device(xkb->context, xkb->connection, xkb->device,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (xkb->keymap)
        m_xkb = std::move(xkb);
}

SystemKeyboardLocks::~SystemKeyboardLocks() = default;

std::optional<bool> SystemKeyboardLocks::capsLock() const
{
    if (!m_xkb)
        return std::nullopt;
    // A new state on every call, released below before either answer is returned.
    xkb_state *state = xkb_x11_state_new_from_device(m_xkb->keymap, m_xkb->connection, m_xkb->device);
    if (!state)
        return std::nullopt;
    // The Caps Lock indicator; a keymap without one still has the locked
    // Lock modifier.
    int on = xkb_state_led_name_is_active(state, XKB_LED_NAME_CAPS);
    if (on < 0)
        on = xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CAPS, XKB_STATE_MODS_LOCKED);
    xkb_state_unref(state);
    if (on < 0)
        return std::nullopt;
    return on > 0;
}

} // namespace skyvane
