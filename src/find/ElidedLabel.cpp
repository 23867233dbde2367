/*
 * A one-line plain-text label painted with a right-hand ellipsis when too narrow. Its minimum
 * width fits the sample from setRoomFor, and its preferred width fits the whole text.
 */
#include "ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace skyvane {

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setRoomFor(const QString &sample)
{
    m_sample = sample;
    updateGeometry();
}

QString ElidedLabel::shownText() const
{
    QString line = text();
    // Newlines become spaces so that a multi-line text still shows on one line before it is cut.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(m_sample) + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int textWidth = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right();
    // The height is always one line of the font plus margins, matching the Fixed vertical policy.
    return {std::max(textWidth, minimumSizeHint().width()), minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new font changes both measured widths, so the layout is asked to query the hints again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

} // namespace skyvane
