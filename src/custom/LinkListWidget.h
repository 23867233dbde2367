#pragma once

#include "LinkList.h"

#include <QListWidget>

namespace skyvane {

// lstLinks: a single-selection, unsorted list box whose items carry their
// entry number. Any change of the selected item, by the user or by
// setSelectedPosition, runs the selection handler.
class LinkListWidget : public QListWidget, public LinkList {
    Q_OBJECT
public:
    explicit LinkListWidget(QWidget *parent = nullptr);

    void clearItems() override;
    void appendItem(const QString &text, int number) override;
    int itemCount() const override;
    QString itemText(int position) const override;
    int itemNumber(int position) const override;
    int selectedPosition() const override;
    void setSelectedPosition(int position) override;
    void setSelectionHandler(std::function<void(int position)> handler) override;
    // Gives the list the focus with its current row at position (scrolled
    // into view), or where it was for -1, leaving the selection as it is.
    void focusAt(int position);

private:
    void selectionMoved();

    std::function<void(int)> m_handler;
    int m_selected = -1;
};

} // namespace skyvane
