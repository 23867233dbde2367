#include "TextPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace skyvane {

namespace {

// Smaller pane fonts are printed at this size, so that paper stays legible.
constexpr qreal smallestPointSize = 9.0;

QFont printFont(QFont font)
{
    if (font.pointSizeF() < smallestPointSize)
        font.setPointSizeF(smallestPointSize);
    return font;
}

} // namespace

QString documentName(const QByteArray &text)
{
    const auto end = std::find_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
    const QString header = QString::fromLatin1(text.constData(), end - text.begin());
    return header.isEmpty() ? QCoreApplication::applicationName() : header;
}

QString printText(QPrinter &printer, const QByteArray &text, const QFont &font)
{
    printer.setDocName(documentName(text));

    QTextDocument document;
    document.setDefaultFont(printFont(font));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(QString::fromLatin1(text));
    // Laid out on the printer's own pages: a paginated document is printed
    // as it is, without the page numbers QTextDocument adds to others.
    document.documentLayout()->setPaintDevice(&printer);
    document.setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error)
        return QStringLiteral("Printing failed");
    return {};
}

} // namespace skyvane
