#pragma once

#include <QByteArray>
#include <QFont>
#include <QLibrary>
#include <QString>

namespace skyvane {

// Prints a text on the default printer. Answers an empty text on success or
// a readable reason why nothing was printed.
class TextPrinter {
public:
    virtual ~TextPrinter() = default;
    virtual QString print(const QByteArray &text) = 0;
};

// Prints in the pane's font, as one document named after the text's first
// line, through the print module, which is loaded on the first Print.
class SystemPrinter : public TextPrinter {
public:
    // The print module's file name; it is installed beside the program.
    static QString moduleFileName();

    SystemPrinter(const QString &modulePath, const QFont &font);
    QString print(const QByteArray &text) override;

private:
    QLibrary m_module;
    QFont m_font;
};

} // namespace skyvane
