#include "ReportText.h"

#include <QString>

namespace skyvane {

namespace {

// Letters and marks that decompose into no Latin-1 text.
const char *plainForm(char32_t c)
{
    switch (c) {
    case 0x0110: return "D"; // Đ
    case 0x0111: return "d";
    case 0x0126: return "H"; // Ħ
    case 0x0127: return "h";
    case 0x0131: return "i"; // dotless i
    case 0x0141: return "L"; // Ł
    case 0x0142: return "l";
    case 0x0152: return "OE";
    case 0x0153: return "oe";
    case 0x0166: return "T"; // Ŧ
    case 0x0167: return "t";
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
        return "-";
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032:
        return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
        return "\"";
    case 0x2022: return "*";
    default: return nullptr;
    }
}

void appendNearest(QByteArray &out, char32_t c)
{
    if (const char *plain = plainForm(c)) {
        out += plain;
        return;
    }
    // The compatibility decomposition, without what lies beyond Latin-1
    // (combining accents): "ő" gives "o", "ﬁ" "fi", "…" "...".
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QByteArray kept;
    for (const QChar part : decomposed) {
        if (part.unicode() <= 0xff)
            kept += char(part.unicode());
    }
    out += kept.isEmpty() ? QByteArray("?") : kept;
}

} // namespace

QByteArray reportText(QStringView text)
{
    // Composed first, so that a letter written with a combining accent
    // ("e" and U+0301) is its Latin-1 letter.
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    QByteArray out;
    out.reserve(composed.size() + composed.size() / 32);
    const qsizetype size = composed.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = composed.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && composed.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(composed.at(i), composed.at(i + 1));
            ++i;
        }
        if (c == U'\r') {
            if (i + 1 < size && composed.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += "\r\n";
        } else if (c == U'\n') {
            out += "\r\n";
        } else if (c <= 0xff) {
            out += char(c);
        } else {
            appendNearest(out, c);
        }
    }
    return out;
}

} // namespace skyvane
