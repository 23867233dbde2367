#include "OuterPlacement.h"

#include "platform/desktop/WindowPlacement.h"
#include "platform/desktop/FrameExtents.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace skyvane {

OuterPlacement::OuterPlacement(QWidget *window, QSize outer) : QObject(window), m_window(window), m_outer(outer)
{
    window->installEventFilter(this);
}

void OuterPlacement::apply()
{
    // The frame's share comes off the client area. The sums are done in the
    // screen's pixels, from the frame as the window manager announces it
    // where it does: on a screen scaled twice, the frame's width in layout
    // pixels is rounded and would cost the outer size a pixel or two.
    m_appliedFrame = knownFrameMargins(m_window);
    const qreal ratio = m_window->devicePixelRatioF();
    const std::optional<QMargins> announced = m_appliedFrame.isNull() ? std::nullopt : announcedFrameExtents(m_window);
    const QMargins frame = announced ? *announced : m_appliedFrame * ratio;
    const QSize client = (m_outer * ratio).shrunkBy(frame);
    m_window->resize(QSize(int(std::lround(client.width() / ratio)), int(std::lround(client.height() / ratio))));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    m_window->move(screen.x() + (screen.width() - m_outer.width()) / 2,
                   screen.y() + (screen.height() - m_outer.height()) / 2);
}

void OuterPlacement::followFrame()
{
    if (m_settled || m_window->isMaximized() || m_window->isMinimized())
        return;
    const QMargins frame = knownFrameMargins(m_window);
    if (frame == m_appliedFrame)
        return;
    apply();
    m_settled = !frame.isNull();
}

bool OuterPlacement::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Expose:
    case QEvent::WindowActivate:
        if (watched == m_window && m_window->isVisible())
            followFrame();
        break;
    default:
        break;
    }
    return false;
}

} // namespace skyvane
