#pragma once

#include <QString>
#include <functional>

namespace skyvane {

// The list of custom reports that the store fills and reads: items in the
// order appended, each with a text (the title) and a number (the entry
// number). Positions count from 0; -1 is no selection.
class LinkList {
public:
    virtual ~LinkList() = default;
    virtual void clearItems() = 0;
    virtual void appendItem(const QString &text, int number) = 0;
    virtual int itemCount() const = 0;
    virtual QString itemText(int position) const = 0;
    virtual int itemNumber(int position) const = 0;
    virtual int selectedPosition() const = 0;
    // A selection like the user's: the selection handler runs when the
    // selected item changes.
    virtual void setSelectedPosition(int position) = 0;
    virtual void setSelectionHandler(std::function<void(int position)> handler) = 0;
};

} // namespace skyvane
