#include "DialogLook.h"

#include "DialogPlacement.h"

#include <QFont>
#include <QWidget>

namespace skyvane {

const char *const DialogBoxTitle = "Zevurid 1.0";

void applyDialogFont(QWidget *dialog)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    dialog->setFont(font);
}

void placeControl(QWidget *control, const QRect &twips)
{
    const QRect pixels = twipsToPixels(twips, control);
    if (twips.isEmpty()) {
        control->adjustSize(); // sized to its text
        control->move(pixels.topLeft());
    } else {
        control->setGeometry(pixels);
    }
}

} // namespace skyvane
