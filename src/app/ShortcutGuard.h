#pragma once

#include <QObject>
#include <QPointer>

class QKeySequence;
class QMenuBar;

namespace skyvane {

// Keeps the menu's shortcuts for the menu wherever the focus is. Text boxes
// and editable combo boxes claim Ctrl+A, Ctrl+X and the like through
// ShortcutOverride, and the menu would never see them; this application
// event filter declines that claim for exactly the shortcuts of the menus'
// actions, read from the actions at each key press.
class ShortcutGuard : public QObject {
    Q_OBJECT
public:
    ShortcutGuard(QMenuBar *menus, QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isMenuShortcut(const QKeySequence &pressed) const;

    QPointer<QMenuBar> m_menus;
    QWidget *m_window;
};

} // namespace skyvane
