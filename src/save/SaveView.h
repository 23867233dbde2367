#pragma once

#include <QString>

namespace skyvane {

// What Save Report As needs of the main window: where it tells how the
// save went.
class SaveView {
public:
    virtual ~SaveView() = default;

    virtual void setStatusText(const QString &text) = 0;
    // A modal critical box titled "Skyvane" with an OK button.
    virtual void showCritical(const QString &text) = 0;
};

} // namespace skyvane
