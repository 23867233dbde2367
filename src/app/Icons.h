#pragma once

#include <QIcon>
#include <QString>

namespace skyvane {

// The program's own artwork, drawn from the SVG files in its resources.
// name: "island", "globe", "radar", "storm", "spiral" or "sun".
QIcon icon(const QString &name);

} // namespace skyvane
