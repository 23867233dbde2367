#pragma once

#include <QMargins>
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

// The frame a window manager has put around a top-level widget: zero
// until the frame is known, never negative, whatever a window that is not
// yet framed reports.
QMargins knownFrameMargins(const QWidget *window);

// The client rectangle, in pixels, of a window whose outer rectangle is
// `outer` and whose frame is `frame`: within the screen's available area,
// never larger than it, and at least one pixel.
QRect clientPlacement(const QRect &outer, const QMargins &frame, const QRect &available);

// Moves and sizes a top-level widget to an outer rectangle in twips, from
// the frame known at that moment, and holds that size; the window never
// gets smaller than its controls need.
void placeWindow(QWidget *window, const QRect &twips);

} // namespace skyvane
