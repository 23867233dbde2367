#pragma once

#include <QString>

namespace skyvane {

// The installed family the font configuration picks for a name, which may
// be an alias such as "monospace"; empty where it picks none. Asks the
// configuration alone, without opening a face.
QString matchedFamily(const QString &name);

} // namespace skyvane
