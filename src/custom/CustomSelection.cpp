#include "CustomSelection.h"

#include "reports/NumberText.h"

#include <algorithm>
#include <limits>

namespace skyvane {

CustomSelection &customSelection()
{
    static CustomSelection selection;
    return selection;
}

CustomChoice currentCustomChoice(const CustomSelection &selection)
{
    CustomChoice choice;
    choice.linkType = selection.CurrentLinkType;
    choice.link = selection.CurrentLink;
    choice.linkCut = selection.CurrentLinkCut;
    if (selection.hasLink(selection.CurrentLinkIndex))
        choice.title = selection.link(selection.CurrentLinkIndex).Title;
    return choice;
}

qint16 toStoreNumber(qint64 value)
{
    constexpr qint64 lowest = std::numeric_limits<qint16>::min();
    constexpr qint64 highest = std::numeric_limits<qint16>::max();
    return static_cast<qint16>(std::clamp(value, lowest, highest));
}

qint16 roundedStoreNumber(const QString &text)
{
    return toStoreNumber(roundHalfEven(numericValue(text)));
}

} // namespace skyvane
