#include "ShortcutGuard.h"

#include <QKeyEvent>
#include <QWidget>

namespace skyvane {

ShortcutGuard::ShortcutGuard(QList<QKeySequence> sequences, QWidget *window)
    : QObject(window), m_sequences(std::move(sequences)), m_window(window)
{
}

bool ShortcutGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    // Only the main window's own widgets: the dialogs keep their select-all.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    if (m_sequences.contains(pressed)) {
        event->ignore();
        return true;
    }
    return false;
}

} // namespace skyvane
