#include "ContrastCheckStyle.h"

#include <QPainter>
#include <QStyleOption>
#include <cmath>

namespace skyvane {

namespace {

// Relative luminance and contrast ratio as the accessibility guidelines
// define them.
double luminance(const QColor &colour)
{
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mixed(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

constexpr double wantedContrast = 3.0;

// The colour of the edge against a background, given the text colour.
QColor edgeColour(const QColor &background, const QColor &text)
{
    // The faintest step from the background towards the text that is enough.
    for (int step = 1; step < 20; ++step) {
        const QColor edge = mixed(background, text, step / 20.0);
        if (contrast(edge, background) >= wantedContrast)
            return edge;
    }
    return text;
}

} // namespace

void ContrastCheckStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                       const QWidget *widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    // A box with the keyboard focus keeps the style's highlighted edge.
    const bool focusShown = (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange);
    if (element != PE_IndicatorCheckBox || focusShown)
        return;
    const QPalette &colours = option->palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(edgeColour(colours.color(QPalette::Window), colours.color(QPalette::WindowText)), 0));
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace skyvane
