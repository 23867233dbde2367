#pragma once

#include <QRect>

class QWidget;

namespace skyvane {

// The look shared by the custom dialogs: their font, and controls placed
// at fixed positions given in twips.
void applyDialogFont(QWidget *dialog);
void placeControl(QWidget *control, const QRect &twips);
// The title of the dialogs' message boxes.
extern const char *const DialogBoxTitle;

} // namespace skyvane
