#pragma once

#include "platform/desktop/WindowPlacement.h"

#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;

namespace skyvane {

// Where the custom dialogs lie: over the main window's text pane Output.
// All values in twips.
struct OutputArea {
    QPoint windowTopLeft; // the main window's outer position on the screen
    QRect output;         // Output within the main window's client area
    int statusBarHeight = 0;
};

using OutputAreaSource = std::function<OutputArea()>;

// Each time a custom dialog becomes active: Output's size, a little right
// of and below Output's place on the screen.
QRect placementOnActivation(const OutputArea &area);
// When Add/Edit URL is created: Output's size, at Output's client
// position less the status bar's height, taken as screen coordinates.
QRect placementOnLoad(const OutputArea &area);

// The area of live widgets: the main window, its client area (the part
// below the menu bar), its Output pane and its status bar.
OutputArea outputAreaOf(const QWidget *mainWindow, const QWidget *clientArea, const QWidget *output,
                        const QWidget *statusBar);

} // namespace skyvane
