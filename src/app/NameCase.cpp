/*
 * Sets a name's first character to upper case and the rest to lower case, one character at a time.
 */
#include "NameCase.h"

namespace skyvane {

namespace {

QChar withinLatin1(QChar typed, QChar mapped)
{
    // Upper-case 'ÿ' is U+0178, past 0xff, so 'ÿ' stays as typed.
    return mapped.unicode() <= 0xff ? mapped : typed;
}

} // namespace

QString nameCase(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        result[i] = withinLatin1(c, i == 0 ? c.toUpper() : c.toLower());
    }
    return result;
}

} // namespace skyvane
