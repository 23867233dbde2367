/*
 * An editable QComboBox that never inserts typed text and, when hooked, hands its pop-up to a
 * signal.
 */
#include "ReportBox.h"

namespace skyvane {

ReportBox::ReportBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(16);
}

void ReportBox::showPopup()
{
    if (m_hook)
        emit dropDownRequested();
    else
        QComboBox::showPopup();
}

} // namespace skyvane
