#pragma once

#include <QRect>
#include <functional>

class QWidget;

namespace skyvane {

// Geometry is laid out in twips (1/1440 inch): 15 twips to the pixel at
// 96 dots per inch.
int twipsToPixels(int twips, int dpi);
int pixelsToTwips(int pixels, int dpi);
// A rectangle in twips as pixels of the given widget's screen.
QRect twipsToPixels(const QRect &twips, const QWidget *widget);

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

// Moves and sizes a top-level widget to an outer rectangle in twips.
void placeWindow(QWidget *window, const QRect &twips);

} // namespace skyvane
