// The print module: the only part of the program that links the print
// support, loaded on the first Print.
#include "PrintEntry.h"
#include "TextPrint.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <type_traits>

extern "C" Q_DECL_EXPORT QString skyvane_print_text(const QByteArray &text, const QFont &font)
{
    static_assert(std::is_same_v<decltype(&skyvane_print_text), skyvane::PrintTextFunction>);
    // Without an installed printer QPrinter quietly falls back to a PDF with
    // no file name and prints nothing; say so instead.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return QStringLiteral("No printer is installed");
    QPrinter printer(info, QPrinter::HighResolution);
    return skyvane::printText(printer, text, font);
}
