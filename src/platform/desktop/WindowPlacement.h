#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace skyvane {

// Placing top-level windows laid out in twips (Twips), whatever frame a
// window manager puts around them.

// A rectangle in twips as pixels of the given widget's screen, by its
// horizontal and its vertical resolution.
QRect twipsToPixels(const QRect &twips, const QWidget *widget);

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
