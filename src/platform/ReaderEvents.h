#pragma once

class QAccessibleEvent;

namespace skyvane::readerEvents {

// Hands an event to Qt, which passes it to a screen reader while one
// listens and drops it otherwise (always on the offscreen platform).
void tell(QAccessibleEvent *event);

// Where tell() sends its events from now on; returns where they went
// before. A test listens here to hear what a reader would.
using Listener = void (*)(QAccessibleEvent *event);
Listener setListener(Listener listener);

} // namespace skyvane::readerEvents
