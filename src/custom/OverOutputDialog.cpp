/*
 * Moves the dialog over Output each time it is shown or becomes active. It asks the source for the
 * area every time, so the main window's current geometry is used.
 */
#include "OverOutputDialog.h"

#include <QEvent>

namespace skyvane {

OverOutputDialog::OverOutputDialog(OutputAreaSource outputArea, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_outputArea(std::move(outputArea))
{
}

void OverOutputDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placeOverOutput();
}

void OverOutputDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        placeOverOutput();
}

void OverOutputDialog::placeOverOutput()
{
    // Without a source the dialog keeps its position.
    if (m_outputArea)
        placeWindow(this, placementOnActivation(m_outputArea()));
}

} // namespace skyvane
