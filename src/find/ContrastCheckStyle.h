#pragma once

#include <QProxyStyle>

namespace skyvane {

// The style of a check box whose box stands out from the background: where
// the style's own edge would be faint (as in a dark theme, where it is drawn
// darker than the dark background), the edge is drawn again in a colour
// between the background and the text that contrasts with the background at
// least 3:1.
class ContrastCheckStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

} // namespace skyvane
