/*
 * Turns an error body sent as problem+json into one short line for a status text: problemDetails
 * reads "title", then "detail", and flattens each with oneLine.
 */
#include "ProblemAnswer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace skyvane::web {

namespace {

constexpr qsizetype partLimit = 300;

// One line of readable text, cut to partLimit characters.
QString oneLine(const QString &text)
{
    // simplified turns line breaks and runs of blanks into single spaces; control and format
    // characters that it leaves become blanks, and the second pass merges them.
    QString line = text.simplified();
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    }
    line = line.simplified();
    // A 400-character text becomes its first 297 characters plus "...", 300 in all.
    if (line.size() > partLimit)
        line = line.left(partLimit - 3) + QStringLiteral("...");
    return line;
}

} // namespace

bool isProblemType(const QByteArray &contentType)
{
    return contentType.split(';').first().trimmed().toLower() == "application/problem+json";
}

QString problemDetails(const QByteArray &body, const QString &reason)
{
    // A body that is not a JSON object gives an empty object, so the result is empty.
    const QJsonObject problem = QJsonDocument::fromJson(body).object();
    QStringList parts;
    for (const char *name : {"title", "detail"}) {
        const QString part = oneLine(problem.value(QLatin1String(name)).toString());
        if (!part.isEmpty() && part.compare(reason, Qt::CaseInsensitive) != 0 && !parts.contains(part))
            parts << part;
    }
    return parts.join(QStringLiteral(": "));
}

} // namespace skyvane::web
