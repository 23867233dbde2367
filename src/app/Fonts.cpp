#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace skyvane {

namespace {

// Families are looked up by name once per run. A QFont given a missing
// family asks the font configuration for substitutes on every match, which
// costs more than asking the font database which family is there.
QString firstInstalled(const QStringList &families)
{
    for (const QString &family : families) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return {};
}

QString windowFamily()
{
    // Narrow sans faces stand in where the classic one is missing, so the
    // five tabs keep to one row at the window's width.
    static const QString family =
        firstInstalled({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                        QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});
    return family;
}

QString outputFamily()
{
    static const QString family = [] {
        const QString terminal = QStringLiteral("Terminal");
        if (QFontDatabase::hasFamily(terminal) && QFontDatabase::isFixedPitch(terminal))
            return terminal;
        // The system's fixed face is often an alias ("monospace"): resolve it
        // to the real family once.
        return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    }();
    return family;
}

} // namespace

QFont windowFont()
{
    QFont font;
    const QString family = windowFamily();
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPointSizeF(8.25);
    font.setBold(true);
    return font;
}

QFont outputFont()
{
    QFont font(outputFamily());
    font.setPointSize(9);
    font.setBold(true);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace skyvane
