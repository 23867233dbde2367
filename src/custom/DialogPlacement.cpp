#include "DialogPlacement.h"

#include "platform/Twips.h"

#include <QWidget>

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

void placeWindow(QWidget *window, const QRect &twips)
{
    const QRect outer = twipsToPixels(twips, window);
    // The rectangle is the outer one; the frame, when there is one, takes
    // its share of the size.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    window->setFixedSize((outer.size() - frame).expandedTo(QSize(1, 1)));
    window->move(outer.topLeft());
}

} // namespace skyvane
