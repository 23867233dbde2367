#pragma once

#include <QProxyStyle>

namespace skyvane {

// Tabs of one given height with little room beside their icon and caption,
// so that five of them keep to one row at the window's width. A style
// rather than a style sheet: a style sheet makes every tab's size a costly
// computation at start-up.
class CompactTabStyle : public QProxyStyle {
public:
    // The room beside a tab's icon and caption, and the tab's height, in
    // pixels; a caption taller than that height makes its tab taller.
    CompactTabStyle(int horizontalSpace, int tabHeight);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget = nullptr) const override;

private:
    int m_horizontalSpace;
    int m_tabHeight;
};

} // namespace skyvane
