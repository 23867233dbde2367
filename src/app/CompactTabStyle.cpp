#include "CompactTabStyle.h"

namespace skyvane {

CompactTabStyle::CompactTabStyle(int horizontalSpace, int verticalSpace)
    : m_horizontalSpace(horizontalSpace), m_verticalSpace(verticalSpace)
{
}

int CompactTabStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_TabBarTabHSpace:
        return m_horizontalSpace;
    case PM_TabBarTabVSpace:
        return m_verticalSpace;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace skyvane
