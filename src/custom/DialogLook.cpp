#include "DialogLook.h"

#include "DialogPlacement.h"

#include <QAbstractButton>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <QWidget>

namespace skyvane {

const char *const dialogBoxTitle = "Zevurid 1.0";

void applyDialogFont(QWidget *dialog)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    dialog->setFont(font);
}

namespace {

// What a push button needs for its caption alone: the style's minimum
// width for buttons is no text and would push the buttons of a row over
// one another.
QSize textSize(const QPushButton *button)
{
    const QFontMetrics metrics = button->fontMetrics();
    QString caption = button->text();
    caption.remove(QLatin1Char('&'));
    const int padding = metrics.averageCharWidth() * 2;
    return {metrics.horizontalAdvance(caption) + padding, metrics.height() + padding / 2};
}

} // namespace

void placeControl(QWidget *control, const QRect &twips)
{
    const QRect pixels = twipsToPixels(twips, control);
    if (twips.isEmpty()) {
        control->adjustSize(); // sized to its text
        control->move(pixels.topLeft());
        return;
    }
    // Where the font at hand is wider or taller than the design's, a
    // control grows to hold its text: a button or option in both
    // directions, a text box in height.
    QSize size = pixels.size();
    if (auto *button = qobject_cast<QPushButton *>(control))
        size = size.expandedTo(textSize(button));
    else if (qobject_cast<QAbstractButton *>(control))
        size = size.expandedTo(control->sizeHint());
    else if (qobject_cast<QLineEdit *>(control))
        size.setHeight(std::max(size.height(), control->sizeHint().height()));
    control->setGeometry(QRect(pixels.topLeft(), size));
}

void keepRowApart(std::initializer_list<QWidget *> row)
{
    const QWidget *previous = nullptr;
    for (QWidget *control : row) {
        if (previous && control->x() <= previous->geometry().right())
            control->move(previous->geometry().right() + 1, control->y());
        previous = control;
    }
}

void growToHoldChildren(QWidget *frame)
{
    // What the children need is their text, not the width they were given.
    int right = 0;
    int bottom = 0;
    for (const QWidget *child : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        right = std::max(right, child->x() + child->sizeHint().width());
        bottom = std::max(bottom, child->y() + child->sizeHint().height());
    }
    const QMargins margins = frame->contentsMargins();
    frame->resize(frame->size().expandedTo(QSize(right + margins.right(), bottom + margins.bottom())));
}

} // namespace skyvane
