/*
 * Overrides the proxied style's tab bar sizes: horizontal padding comes from the constructor,
 * vertical padding is dropped, and each tab is raised to at least the given height. All other
 * metrics pass through.
 */
#include "CompactTabStyle.h"

#include <algorithm>

namespace skyvane {

CompactTabStyle::CompactTabStyle(int horizontalSpace, int tabHeight)
    : m_horizontalSpace(horizontalSpace), m_tabHeight(tabHeight)
{
}

int CompactTabStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_TabBarTabHSpace:
        return m_horizontalSpace;
    case PM_TabBarTabVSpace:
        return 0; // the height is set whole below
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize CompactTabStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                        const QWidget *widget) const
{
    QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    // With a given height of 20, a tab measured at 24 stays 24.
    if (type == CT_TabBarTab)
        size.setHeight(std::max(m_tabHeight, size.height()));
    return size;
}

} // namespace skyvane
