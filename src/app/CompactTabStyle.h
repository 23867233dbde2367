#pragma once

#include <QProxyStyle>

namespace skyvane {

// Tabs with little room around their icon and caption, so that five of them
// keep to one row at the window's width. A style rather than a style sheet:
// a style sheet makes every tab's size a costly computation at start-up.
class CompactTabStyle : public QProxyStyle {
public:
    // The room beside and above plus below a tab's icon and caption, in pixels.
    CompactTabStyle(int horizontalSpace, int verticalSpace);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    int m_horizontalSpace;
    int m_verticalSpace;
};

} // namespace skyvane
