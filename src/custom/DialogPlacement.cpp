/*
 * Works out in twips where the custom dialogs go. outputAreaOf measures the live main window, its
 * Output pane and its status bar. The two placement functions turn that measurement into a
 * rectangle for activation or for load.
 */
#include "DialogPlacement.h"

#include "platform/desktop/Twips.h"

#include <QWidget>

namespace skyvane {

QRect placementOnActivation(const OutputArea &area)
{
    // Only the position is offset; the width and height are Output's unchanged.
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
    const Twips across(mainWindow->logicalDpiX());
    const Twips down(mainWindow->logicalDpiY());
    const QPoint window = mainWindow->frameGeometry().topLeft();
    // This maps into the client area, not onto the screen, so area.output is relative to the
    // client area. placementOnActivation adds the window's outer corner back.
    const QPoint inClient = output->mapTo(clientArea, QPoint(0, 0));
    OutputArea area;
    area.windowTopLeft = QPoint(across.twips(window.x()), down.twips(window.y()));
    area.output = QRect(across.twips(inClient.x()), down.twips(inClient.y()), across.twips(output->width()),
                        down.twips(output->height()));
    // Without a status bar the height counts as 0.
    area.statusBarHeight = statusBar ? down.twips(statusBar->height()) : 0;
    return area;
}

} // namespace skyvane
