#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

// The one function of the print module: prints a text on the default
// printer in the given font and answers an empty text on success or a
// readable reason why nothing was printed. The module is loaded on the first
// Print, so that starting the program does not load the print support.
namespace skyvane {

using PrintTextFunction = QString (*)(const QByteArray &text, const QFont &font);
inline constexpr char printEntryName[] = "skyvane_print_text";

} // namespace skyvane
