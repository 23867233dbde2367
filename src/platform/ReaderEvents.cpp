/*
 * Every event goes through one function pointer, which starts as Qt's updateAccessibility and
 * which setListener() swaps.
 */
#include "ReaderEvents.h"

#include <QAccessible>
#include <utility>

namespace skyvane::readerEvents {

namespace {

Listener listener = &QAccessible::updateAccessibility;

} // namespace

void tell(QAccessibleEvent *event) { listener(event); }

Listener setListener(Listener newListener) { return std::exchange(listener, newListener); }

} // namespace skyvane::readerEvents
