#include "OuterPlacement.h"

#include "custom/DialogPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace skyvane {

OuterPlacement::OuterPlacement(QWidget *window, QSize outer) : QObject(window), m_window(window), m_outer(outer)
{
    window->installEventFilter(this);
}

void OuterPlacement::apply()
{
    // The frame's share comes off the client area.
    m_appliedFrame = knownFrameMargins(m_window);
    m_window->resize(m_outer.shrunkBy(m_appliedFrame));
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
