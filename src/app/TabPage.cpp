/*
 * Gives every TabPage an accessible PageTab role through a factory installed once, on the first
 * construction, and names it by the tab's caption.
 */
#include "TabPage.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace skyvane {

namespace {

QAccessibleInterface *pageFor(const QString &className, QObject *object)
{
    if (className == QLatin1String(TabPage::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::PageTab);
    return nullptr;
}

} // namespace

TabPage::TabPage(const QString &caption, QWidget *parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(pageFor);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(caption);
}

} // namespace skyvane
