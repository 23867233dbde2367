/*
 * Backs the LinkList interface with a QListWidget whose items keep their entry number under
 * Qt::UserRole. Every itemSelectionChanged passes through selectionMoved. It remembers the last
 * reported position in m_selected and calls the handler only when the position differs, so
 * repeated signals for the same item run it once.
 */
#include "LinkListWidget.h"

namespace skyvane {

LinkListWidget::LinkListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("lstLinks"));
    setAccessibleName(QStringLiteral("Custom reports"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    connect(this, &QListWidget::itemSelectionChanged, this, &LinkListWidget::selectionMoved);
}

void LinkListWidget::clearItems()
{
    // A model reset changes the selection without telling.
    clear();
    // Resetting the memory to -1 means the next selection after a reload is reported even if its
    // position equals the old one.
    m_selected = -1;
}

void LinkListWidget::appendItem(const QString &text, int number)
{
    auto *item = new QListWidgetItem(text, this);
    item->setData(Qt::UserRole, number);
}

int LinkListWidget::itemCount() const
{
    return count();
}

QString LinkListWidget::itemText(int position) const
{
    const QListWidgetItem *it = item(position);
    // A position outside the list gives an empty text here, and itemNumber gives 0.
    return it ? it->text() : QString();
}

int LinkListWidget::itemNumber(int position) const
{
    const QListWidgetItem *it = item(position);
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

int LinkListWidget::selectedPosition() const
{
    // The selection, not the current row: the view makes the first row
    // current on focus without selecting it.
    const QList<QListWidgetItem *> items = selectedItems();
    return items.isEmpty() ? -1 : row(items.first());
}

void LinkListWidget::setSelectedPosition(int position)
{
    if (position >= 0 && position < count()) {
        // Under single selection, setting the current row also selects it, so the handler runs as
        // for a user's click.
        setCurrentRow(position);
    } else {
        // A position out of range, such as -1, clears the selection; the handler then gets -1 if
        // something was selected.
        clearSelection();
    }
}

void LinkListWidget::focusAt(int position)
{
    if (position >= 0 && position < count()) {
        const QModelIndex at = model()->index(position, 0);
        // NoUpdate moves the current row without changing the selection, so no handler runs.
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        scrollTo(at);
    }
    setFocus(Qt::OtherFocusReason);
}

void LinkListWidget::setSelectionHandler(std::function<void(int)> handler)
{
    m_handler = std::move(handler);
}

void LinkListWidget::selectionMoved()
{
    const int position = selectedPosition();
    if (position == m_selected)
        return;
    m_selected = position;
    if (m_handler)
        m_handler(position);
}

} // namespace skyvane
