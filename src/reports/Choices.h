#pragma once

#include <QString>
#include <optional>

namespace skyvane {

// The current custom report as the request builder sees it.
struct CustomChoice {
    int linkType = 0; // 0 when no custom report is current
    QString link;     // as typed: host[:port]/path, or an address with a scheme
    // The title of the current entry; empty when the current entry number
    // lies beyond the loaded list.
    std::optional<QString> title;
    // The file holds more of the link than reading gave: it is not sent.
    bool linkCut = false;
};

// The main window's choices, read by the request builder. The window
// implements it; tests use a plain struct.
class Choices {
public:
    virtual ~Choices() = default;
    virtual int currentTab() const = 0;                // 0 to 4
    virtual QString reportText(int index) const = 0;   // Report(1) to Report(5)
    virtual QString state() const = 0;
    virtual QString city() const = 0;
    virtual QString hurricaneName() const = 0;
    virtual QString stormYear() const = 0;
    virtual CustomChoice customReport() const = 0;
};

} // namespace skyvane
