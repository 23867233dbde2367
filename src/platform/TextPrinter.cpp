#include "TextPrinter.h"

#include "platform/print/PrintEntry.h"

namespace skyvane {

QString SystemPrinter::moduleFileName()
{
    return QStringLiteral("skyvane-print.so");
}

SystemPrinter::SystemPrinter(const QString &modulePath, const QFont &font) : m_module(modulePath), m_font(font) {}

QString SystemPrinter::print(const QByteArray &text)
{
    if (!m_module.isLoaded() && !m_module.load())
        return QStringLiteral("Print support is missing: ") + m_module.errorString();
    const auto printText = reinterpret_cast<PrintTextFunction>(m_module.resolve(printEntryName));
    if (!printText)
        return QStringLiteral("Print support is damaged: ") + m_module.errorString();
    return printText(text, m_font);
}

} // namespace skyvane
