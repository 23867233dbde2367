/*
 * Keeps the loaded custom reports and copies of the current entry's link, type and cut flag,
 * emitting linksChanged or currentChanged on each set. currentChoice bundles those copies with a
 * title looked up by index, and the free functions clamp numbers into the store's 16-bit range.
 */
#include "CustomSelection.h"

#include "reports/NumberText.h"

#include <algorithm>
#include <limits>

namespace skyvane {

CustomSelection::CustomSelection(QObject *parent) : QObject(parent) {}

qint16 CustomSelection::linkCount() const
{
    return toStoreNumber(m_links.size());
}

void CustomSelection::setLinks(const QList<LinkRecord> &links)
{
    m_links = links;
    emit linksChanged();
}

void CustomSelection::setCurrent(qint16 index, const QString &link, qint16 linkType, bool linkCut)
{
    m_currentLinkIndex = index;
    m_currentLink = link;
    m_currentLinkType = linkType;
    m_currentLinkCut = linkCut;
    emit currentChanged();
}

std::optional<QString> CustomSelection::currentTitle() const
{
    // An index outside links() yields no title; with four links, index 0 or index 5 both give
    // nullopt.
    if (hasLink(m_currentLinkIndex))
        return link(m_currentLinkIndex).title;
    return std::nullopt;
}

CustomChoice CustomSelection::currentChoice() const
{
    CustomChoice choice;
    choice.linkType = m_currentLinkType;
    choice.link = m_currentLink;
    choice.linkCut = m_currentLinkCut;
    choice.title = currentTitle();
    return choice;
}

qint16 toStoreNumber(qint64 value)
{
    constexpr qint64 lowest = std::numeric_limits<qint16>::min();
    constexpr qint64 highest = std::numeric_limits<qint16>::max();
    // Clamping before the cast saturates rather than wraps: 40000 becomes 32767 and -40000 becomes
    // -32768.
    return static_cast<qint16>(std::clamp(value, lowest, highest));
}

qint16 roundedStoreNumber(const QString &text)
{
    // The text's value is rounded first and then clamped, so an out-of-range text saturates at the
    // ends of the range.
    return toStoreNumber(roundHalfEven(numericValue(text)));
}

} // namespace skyvane
