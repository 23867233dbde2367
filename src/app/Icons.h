#pragma once

#include <QIcon>
#include <QString>

namespace skyvane {

// The program's own artwork, drawn as SVG and built into images of the
// sizes screens ask for.
// name: "island", "globe", "radar", "storm", "spiral" or "sun".
QIcon icon(const QString &name);

} // namespace skyvane
