#pragma once

#include <QValidator>

namespace skyvane {

// Keeps a one-line box to one line: text typed, pasted or set into it is
// cut at its first line break, as a one-line box of the platform does.
class OneLineValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

} // namespace skyvane
