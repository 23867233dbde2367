#include "WindowPlacement.h"

#include "Twips.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace skyvane {

QRect twipsToPixels(const QRect &twips, const QWidget *widget)
{
    const Twips across(widget->logicalDpiX());
    const Twips down(widget->logicalDpiY());
    return QRect(across.px(twips.left()), down.px(twips.top()), across.px(twips.width()), down.px(twips.height()));
}

QMargins knownFrameMargins(const QWidget *window)
{
    if (!window->isVisible())
        return {};
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    // A frame wider than a quarter of the window is no frame but a window
    // manager's half-told state.
    const bool sane = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0
        && frame.left() + frame.right() <= inner.width() / 4 && frame.top() + frame.bottom() <= inner.height() / 4;
    return sane ? frame : QMargins();
}

QRect clientPlacement(const QRect &outer, const QMargins &frame, const QRect &available)
{
    QRect placed = outer;
    if (!available.isEmpty()) {
        placed.setSize(placed.size().boundedTo(available.size()));
        placed.moveLeft(std::clamp(placed.left(), available.left(), available.right() + 1 - placed.width()));
        placed.moveTop(std::clamp(placed.top(), available.top(), available.bottom() + 1 - placed.height()));
    }
    QRect client = placed.marginsRemoved(frame);
    client.setSize(client.size().expandedTo(QSize(1, 1)));
    return client;
}

void placeWindow(QWidget *window, const QRect &twips)
{
    const QScreen *screen = window->screen();
    const QMargins frame = knownFrameMargins(window);
    QRect outer = twipsToPixels(twips, window);
    // Never smaller than its controls: a pane too small for them would cut
    // the buttons off. The controls keep the margin they have on the left.
    const QRect controls = window->childrenRect();
    if (controls.isValid())
        outer.setSize(outer.size().expandedTo(
            QSize(controls.right() + 1 + controls.left(), controls.bottom() + 1 + controls.top()).grownBy(frame)));
    const QRect client = clientPlacement(outer, frame, screen ? screen->availableGeometry() : QRect());
    window->setFixedSize(client.size());
    // move() places the frame's corner.
    window->move(client.topLeft() - QPoint(frame.left(), frame.top()));
}

} // namespace skyvane
