/*
 * Shows Qt's save dialog with a text-file filter and turns its empty answer into nullopt.
 */
#include "SaveChooser.h"

#include <QFileDialog>

namespace skyvane {

std::optional<QString> QtSaveChooser::chooseSaveFile(QWidget *parent, const QString &title,
                                                     const QString &suggestedPath)
{
    const QString chosen = QFileDialog::getSaveFileName(parent, title, suggestedPath,
                                                        QFileDialog::tr("Text files (*.txt);;All files (*)"));
    // An empty name is how the dialog reports cancelling.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace skyvane
