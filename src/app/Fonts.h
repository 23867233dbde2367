#pragma once

#include <QFont>

namespace skyvane {

// The font of the window and of every control in it except the pane: the
// classic sans face, or a narrow stand-in where it is missing.
QFont windowFont();

// The pane's fixed-pitch font, 9 point bold: "Terminal" where it is
// installed, else the system's fixed-pitch face, else another installed
// one; the first of them whose characters all have the same width.
QFont outputFont();

} // namespace skyvane
