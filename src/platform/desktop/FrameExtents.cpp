/*
 * Reads the window manager's _NET_FRAME_EXTENTS property from the X server for a created top-level
 * window, through the Qt application's XCB connection, and turns its four cardinals into QMargins;
 * any missing piece gives nullopt.
 */
#include "FrameExtents.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace skyvane {

namespace {

template <typename Reply> using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t frameExtentsAtom(xcb_connection_t *x)
{
    static const char name[] = "_NET_FRAME_EXTENTS";
    XReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, true, sizeof name - 1, name), nullptr), &std::free);
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

std::optional<QMargins> announcedFrameExtents(const QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // winId() would create a native window for a widget that has none yet, so such a window
    // answers nullopt instead.
    if (!x11 || !x11->connection() || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    xcb_connection_t *x = x11->connection();
    const xcb_atom_t atom = frameExtentsAtom(x);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    XReply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(x, xcb_get_property(x, false, xcb_window_t(window->winId()), atom, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto *side = static_cast<const uint32_t *>(xcb_get_property_value(property.get()));
    // QMargins takes left, top, right, bottom, so the property's indexes 0, 2, 1, 3 go in that
    // order.
    return QMargins(int(side[0]), int(side[2]), int(side[1]), int(side[3]));
}

} // namespace skyvane
