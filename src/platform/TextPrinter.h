#pragma once

#include <QByteArray>
#include <QString>

namespace skyvane {

// Prints a text on the default printer. Answers an empty text on success or
// a readable reason why nothing was printed.
class TextPrinter {
public:
    virtual ~TextPrinter() = default;
    virtual QString print(const QByteArray &text) = 0;
};

class SystemPrinter : public TextPrinter {
public:
    QString print(const QByteArray &text) override;
};

} // namespace skyvane
