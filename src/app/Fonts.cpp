#include "Fonts.h"

#include "platform/desktop/FontMatch.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace skyvane {

namespace {

// Whether a family is installed, by its own name (aliases such as
// "monospace" are not families). The names are read from the font database
// once: asking it family by family runs the font configuration's
// substitution each time, a millisecond of start-up for every name.
bool installed(const QString &family)
{
    static const QSet<QString> names = [] {
        QSet<QString> folded;
        for (QString name : QFontDatabase::families()) {
            // A family made by several foundries is listed as "Name [Foundry]".
            const qsizetype foundry = name.indexOf(QLatin1String(" ["));
            if (foundry > 0)
                name.truncate(foundry);
            folded.insert(name.toCaseFolded());
        }
        return folded;
    }();
    return names.contains(family.toCaseFolded());
}

// A QFont given a missing family asks the font configuration for substitutes
// on every match, so families are tried only when installed.
QString firstInstalled(const QStringList &families)
{
    for (const QString &family : families) {
        if (installed(family))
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

// The advance of each glyph in the face's own units, from its horizontal
// metrics table (glyphs past the table's last entry share that entry's
// advance), or nothing when the face has no such table (bitmap faces).
std::optional<QList<quint16>> designAdvances(const QRawFont &face, const QList<quint32> &glyphs)
{
    const auto word = [](const QByteArray &table, qsizetype at) {
        return quint16((quint8(table[at]) << 8) | quint8(table[at + 1]));
    };
    const QByteArray header = face.fontTable("hhea");
    const QByteArray metrics = face.fontTable("hmtx");
    if (header.size() < 36)
        return std::nullopt;
    const qsizetype entries = std::min<qsizetype>(word(header, 34), metrics.size() / 4);
    if (entries <= 0)
        return std::nullopt;
    QList<quint16> advances;
    advances.reserve(glyphs.size());
    for (quint32 glyph : glyphs)
        advances.append(word(metrics, 4 * std::min<qsizetype>(glyph, entries - 1)));
    return advances;
}

// Columns line up when every printable Latin-1 character advances by the
// same width. The font configuration's fixed-pitch mark does not tell:
// some faces with equal advances lack it, and it forgives small
// differences. The face's metrics table answers without loading a glyph (a
// millisecond of start-up); a character the face lacks would be drawn from
// another face, so it fails.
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
    const auto allEqual = [](const auto &values) {
        return std::all_of(values.begin(), values.end(), [&](const auto &value) { return value == values.front(); });
    };
    if (const std::optional<QList<quint16>> design = designAdvances(face, glyphs))
        return allEqual(*design);
    QList<qreal> advances;
    for (const QPointF &advance : face.advancesForGlyphIndexes(glyphs))
        advances.append(advance.x());
    return allEqual(advances);
}

// The family itself is matched, not a substitute, and spaced evenly.
bool suitsPane(const QString &family)
{
    if (family.isEmpty() || !installed(family))
        return false;
    const QFont font = paneFont(family);
    return QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0 && evenlySpaced(font);
}

QString outputFamily()
{
    static const QString family = [] {
        // The system's fixed face is often an alias ("monospace"): resolve it
        // to the real family.
        const QString system = matchedFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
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
