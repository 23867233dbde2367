/*
 * Cuts a box's text at its first stop character, and tests text for control characters or for
 * characters beyond Latin-1; firstLine stops at CR or LF, requestLine at CR, LF or NUL.
 */
#include "OneLine.h"

namespace skyvane {

namespace {

QString cutAtFirst(const QString &text, QStringView stops)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (stops.contains(text.at(i)))
            return text.left(i);
    }
    return text;
}

} // namespace

QString firstLine(const QString &text)
{
    return cutAtFirst(text, u"\r\n");
}

QString requestLine(const QString &text)
{
    static const QChar stops[] = {u'\r', u'\n', u'\0'};
    // The count of 3 is given so the NUL is one of the stops and not taken as the end of the list.
    return cutAtFirst(text, QStringView(stops, 3));
}

bool holdsControl(QStringView text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

bool isLatin1(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

} // namespace skyvane
