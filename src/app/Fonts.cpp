#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QStringList>

#include <algorithm>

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

QFont paneFont(const QString &family)
{
    QFont font(family);
    font.setPointSize(9);
    font.setBold(true);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// Columns line up when every printable Latin-1 character advances by the
// same width. The font configuration's fixed-pitch mark does not tell:
// some faces with equal advances lack it. The face's own advances are read
// in one go (asking glyph by glyph costs a millisecond at start-up); a
// character the face lacks would be drawn from another face, so it fails.
bool evenlySpaced(const QFont &font)
{
    QString text(1, QLatin1Char(' '));
    for (char16_t c = 0x21; c <= 0xff; ++c) {
        if (QChar(c).isPrint())
            text += QChar(c);
    }
    const QRawFont face = QRawFont::fromFont(font);
    const QList<quint32> glyphs = face.glyphIndexesForString(text);
    if (glyphs.size() != text.size() || glyphs.contains(0))
        return false;
    const QList<QPointF> advances = face.advancesForGlyphIndexes(glyphs);
    return std::all_of(advances.begin(), advances.end(),
                       [&](const QPointF &advance) { return advance.x() == advances.front().x(); });
}

// The family itself is matched, not a substitute, and spaced evenly.
bool suitsPane(const QString &family)
{
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
        return false;
    const QFont font = paneFont(family);
    return QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0 && evenlySpaced(font);
}

QString outputFamily()
{
    static const QString family = [] {
        // The system's fixed face is often an alias ("monospace"): resolve it
        // to the real family.
        const QString system = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
        // Measured one at a time, in this order, up to the first that suits.
        for (const QString &candidate : {QStringLiteral("Terminal"), system, QStringLiteral("DejaVu Sans Mono"),
                                         QStringLiteral("Liberation Mono"), QStringLiteral("Noto Sans Mono"),
                                         QStringLiteral("Nimbus Mono PS"), QStringLiteral("FreeMono")}) {
            if (suitsPane(candidate))
                return candidate;
        }
        const QStringList installed = QFontDatabase::families();
        for (const QString &candidate : installed) {
            if (QFontDatabase::isFixedPitch(candidate) && suitsPane(candidate))
                return candidate;
        }
        return system;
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
    return paneFont(outputFamily());
}

} // namespace skyvane
