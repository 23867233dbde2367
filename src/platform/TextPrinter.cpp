#include "TextPrinter.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace skyvane {

QString SystemPrinter::print(const QByteArray &text)
{
    // Without an installed printer QPrinter quietly falls back to a PDF with
    // no file name and prints nothing; say so instead.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return QStringLiteral("No printer is installed");

    QPrinter printer(info);
    QTextDocument document;
    document.setPlainText(QString::fromLatin1(text));
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error)
        return QStringLiteral("Printing failed");
    return {};
}

} // namespace skyvane
