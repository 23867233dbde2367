#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

namespace skyvane {

// Keeps the menu's shortcuts for the menu wherever the focus is. Text boxes
// and editable combo boxes claim Ctrl+A, Ctrl+X and the like through
// ShortcutOverride, and the menu would never see them; this application
// event filter declines that claim for exactly the menu's key sequences.
class ShortcutGuard : public QObject {
    Q_OBJECT
public:
    ShortcutGuard(QList<QKeySequence> sequences, QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QKeySequence> m_sequences;
    QWidget *m_window;
};

} // namespace skyvane
