/*
 * Prints through a module loaded on first use: print() loads it, looks up its print entry and
 * hands it the text and font. A failed load or a missing entry gives a readable reason instead.
 */
#include "TextPrinter.h"

#include "platform/ModuleProblem.h"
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
        return moduleLoadProblem(QStringLiteral("Print support"), m_module.fileName(),
                                 QStringLiteral("libqt6printsupport6"));
    const auto printText = reinterpret_cast<PrintTextFunction>(m_module.resolve(printEntryName));
    if (!printText)
        return moduleDamagedProblem(QStringLiteral("Print support"));
    return printText(text, m_font);
}

} // namespace skyvane
