#pragma once

#include <QMargins>
#include <optional>

class QWidget;

namespace skyvane {

// The frame a window manager has put around a top-level window, in the
// screen's own pixels, as the manager announces it on X11
// (_NET_FRAME_EXTENTS). Qt tells the frame in the layout's pixels only,
// rounded: on a screen scaled twice a one-pixel border reads as one layout
// pixel, two on the screen. nullopt where the manager tells nothing or the
// window is not on X11.
std::optional<QMargins> announcedFrameExtents(const QWidget *window);

} // namespace skyvane
