#pragma once

#include <QRect>

#include <initializer_list>

class QWidget;

namespace skyvane {

// The look shared by the custom dialogs: their font, and controls placed
// at fixed positions given in twips.
void applyDialogFont(QWidget *dialog);
// A control at its place in twips; an empty size sizes it to its text.
// A button grows to hold its text, a text box to the height of its font.
void placeControl(QWidget *control, const QRect &twips);
// Controls side by side in a row, left to right: where one has grown into
// the next, the next moves along, so that none lies over another.
void keepRowApart(std::initializer_list<QWidget *> row);
// A frame grows to hold the texts of the controls in it.
void growToHoldChildren(QWidget *frame);
// The title of the dialogs' message boxes.
extern const char *const dialogBoxTitle;

} // namespace skyvane
