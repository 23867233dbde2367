#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace skyvane {

// Layouts are given in twips (1/1440 inch). The screen's logical resolution
// turns them into pixels: 15 twips to the pixel at 96 dpi, fewer on a
// high-resolution screen.
class Twips {
public:
    explicit Twips(qreal logicalDpi = 96.0) : m_dpi(logicalDpi) {}

    int px(int twips) const { return int(std::lround(twips * m_dpi / 1440.0)); }
    // 0 where the resolution is not known.
    int twips(int pixels) const { return m_dpi > 0 ? int(std::lround(pixels * 1440.0 / m_dpi)) : 0; }
    QPoint point(int x, int y) const { return {px(x), px(y)}; }
    QSize size(int w, int h) const { return {px(w), px(h)}; }
    QRect rect(int x, int y, int w, int h) const { return {point(x, y), size(w, h)}; }

private:
    qreal m_dpi;
};

} // namespace skyvane
