/*
 * An event filter on the main window's widgets refuses any ShortcutOverride whose key matches a
 * shortcut of an action in a top-level menu, so the menu action gets the key instead of the
 * focused widget. The window is its parent.
 */
#include "ShortcutGuard.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace skyvane {

ShortcutGuard::ShortcutGuard(QMenuBar *menus, QWidget *window) : QObject(window), m_menus(menus), m_window(window) {}

bool ShortcutGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    // Only the main window's own widgets: the dialogs keep their select-all.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (isMenuShortcut(QKeySequence(key->keyCombination()))) {
        // Ignoring the override lets the shortcut fire; returning true keeps the widget from
        // claiming the key.
        event->ignore();
        return true;
    }
    return false;
}

bool ShortcutGuard::isMenuShortcut(const QKeySequence &pressed) const
{
    if (!m_menus)
        return false;
    for (const QAction *top : m_menus->actions()) {
        if (const QMenu *menu = top->menu()) {
            // Only each menu's direct actions are checked, not those of its submenus.
            for (const QAction *action : menu->actions())
                if (action->shortcuts().contains(pressed))
                    return true;
        }
    }
    return false;
}

} // namespace skyvane
