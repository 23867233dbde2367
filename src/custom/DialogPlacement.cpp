#include "DialogPlacement.h"

#include "platform/Twips.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace skyvane {

int twipsToPixels(int twips, int dpi)
{
    return Twips(dpi).px(twips);
}

int pixelsToTwips(int pixels, int dpi)
{
    return dpi > 0 ? Twips(dpi).twips(pixels) : 0;
}

QRect twipsToPixels(const QRect &twips, const QWidget *widget)
{
    const int x = widget->logicalDpiX();
    const int y = widget->logicalDpiY();
    return QRect(twipsToPixels(twips.left(), x), twipsToPixels(twips.top(), y), twipsToPixels(twips.width(), x),
                 twipsToPixels(twips.height(), y));
}

QRect placementOnActivation(const OutputArea &area)
{
    return QRect(area.windowTopLeft.x() + area.output.left() + 50, area.windowTopLeft.y() + area.output.top() + 525,
                 area.output.width(), area.output.height());
}

QRect placementOnLoad(const OutputArea &area)
{
    return QRect(area.output.left(), area.output.top() - area.statusBarHeight, area.output.width(),
                 area.output.height());
}

OutputArea outputAreaOf(const QWidget *mainWindow, const QWidget *clientArea, const QWidget *output,
                        const QWidget *statusBar)
{
    const int x = mainWindow->logicalDpiX();
    const int y = mainWindow->logicalDpiY();
    const QPoint window = mainWindow->frameGeometry().topLeft();
    const QPoint inClient = output->mapTo(clientArea, QPoint(0, 0));
    OutputArea area;
    area.windowTopLeft = QPoint(pixelsToTwips(window.x(), x), pixelsToTwips(window.y(), y));
    area.output = QRect(pixelsToTwips(inClient.x(), x), pixelsToTwips(inClient.y(), y),
                        pixelsToTwips(output->width(), x), pixelsToTwips(output->height(), y));
    area.statusBarHeight = statusBar ? pixelsToTwips(statusBar->height(), y) : 0;
    return area;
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
