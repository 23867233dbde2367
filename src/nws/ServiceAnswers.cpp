/*
 * Reads the weather service's JSON answers into ServiceReading values. Each public reader first
 * parses with objectOf and returns its parse problem at once. It then gives report text (passed
 * through reportText), an address to ask next, candidate addresses, or a problem naming what the
 * answer lacked. The two list readers share productsNewestFirst and productAddress, and
 * readAdvisory uses namesWord to tell whether a candidate is the storm's advisory.
 */
#include "ServiceAnswers.h"

#include "ReportText.h"
#include "ServiceAddress.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace skyvane {

namespace {

// Only problem is set; text, next and candidates stay empty.
ServiceReading problem(const QString &why)
{
    ServiceReading reading;
    reading.problem = why;
    return reading;
}

// Every reader's text goes through here, so all get the same 8-bit, CR LF form.
ServiceReading report(const QString &text)
{
    ServiceReading reading;
    reading.text = reportText(text);
    return reading;
}

// The answer as a JSON object, or the problem that it is none.
std::optional<QJsonObject> objectOf(const QByteArray &answer, ServiceReading *failed)
{
    // fromJson fills error; its offset is where parsing stopped, as the problem text shows.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError) {
        *failed = problem(QStringLiteral("no JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
        return std::nullopt;
    }
    // Valid JSON that is an array or a scalar is still refused, since every reader expects an
    // object at the top.
    if (!document.isObject()) {
        *failed = problem(QStringLiteral("no JSON object"));
        return std::nullopt;
    }
    return document.object();
}

QString timeText(const QDateTime &time)
{
    // Converted to UTC first, so the text reads the same whatever zone the time carries.
    return time.toUTC().toString(Qt::ISODate);
}

// A web address given in an answer; only http:// and https:// are followed.
QUrl webAddress(const QJsonValue &value)
{
    // A missing or non-string value reads as an empty string and so yields no host below.
    const QUrl url(value.toString(), QUrl::StrictMode);
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    // Gives an empty QUrl unless validity, scheme and host all pass, so callers need only test
    // isValid.
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

// One bulletin: the first nonempty of headline, event or "Alert", then labelled lines only for
// fields present, then description and instruction each after a blank line. Example: headline "H"
// and areaDesc "X" only give "H\nArea: X\n\n$$\n\n".
QString alertText(const QJsonObject &alert)
{
    const auto field = [&alert](const char *name) { return alert.value(QLatin1String(name)).toString(); };
    QString headline = field("headline");
    if (headline.isEmpty())
        headline = field("event");
    if (headline.isEmpty())
        headline = QStringLiteral("Alert");
    QStringList lines{headline};
    for (const auto &[label, name] : {std::pair{"Area", "areaDesc"}, {"Issued", "sent"}, {"Expires", "expires"}}) {
        if (!field(name).isEmpty())
            lines << QLatin1String(label) + QStringLiteral(": ") + field(name);
    }
    for (const char *name : {"description", "instruction"}) {
        if (!field(name).isEmpty())
            lines << QString() << field(name);
    }
    // The "$$" line closes each bulletin, so bulletins joined with no separator still read apart.
    lines << QString() << QStringLiteral("$$") << QString();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The products of a list, newest first: by issuance time, those without
// one last, in the list's order otherwise.
QList<QJsonObject> productsNewestFirst(const QJsonArray &graph)
{
    QList<std::pair<QDateTime, QJsonObject>> dated;
    for (const QJsonValue &item : graph) {
        // Items without an id are dropped, since no /products/{id} address can be made for them.
        if (!item.isObject() || item.toObject().value(QLatin1String("id")).toString().isEmpty())
            continue;
        const QJsonObject product = item.toObject();
        // An absent or unparsable issuanceTime gives an invalid QDateTime, which the sort puts
        // last.
        dated.append({QDateTime::fromString(product.value(QLatin1String("issuanceTime")).toString(), Qt::ISODate),
                      product});
    }
    // The stable sort keeps list order among equal keys. Example: times 10:00, none, 12:00 come
    // out as 12:00, 10:00, none.
    std::stable_sort(dated.begin(), dated.end(), [](const auto &a, const auto &b) {
        // Valid before invalid: a goes first only when it is the valid one.
        if (a.first.isValid() != b.first.isValid())
            return a.first.isValid();
        return a.first > b.first;
    });
    QList<QJsonObject> products;
    for (const auto &entry : dated)
        products.append(entry.second);
    return products;
}

// Where the service keeps one product: /products/{id}.
QUrl productAddress(const QUrl &service, const QJsonObject &product)
{
    // The id is percent-encoded so a slash or space in it stays inside one path segment;
    // serviceAddress keeps these escapes.
    const QByteArray id = QUrl::toPercentEncoding(product.value(QLatin1String("id")).toString());
    return serviceAddress(service, QStringLiteral("products/") + QString::fromLatin1(id));
}

// Whether the text holds the name as a word of its own, in any capitals.
bool namesWord(const QString &text, const QString &name)
{
    // An empty name would match at every position, so it names nothing.
    if (name.isEmpty())
        return false;
    // Each hit is checked, then the search resumes one past it. Example: name "Ian" in "Ianthe and
    // Ian" is rejected at 0 (followed by "t"), then found at 11, where a space precedes it and the
    // text ends after it.
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        const bool startsWord = at == 0 || !text.at(at - 1).isLetterOrNumber();
        const bool endsWord = end == text.size() || !text.at(end).isLetterOrNumber();
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

} // namespace

ServiceReading readAlerts(const QByteArray &answer, const QString &events, const QDateTime &askedAt)
{
    ServiceReading failed;
    const std::optional<QJsonObject> collection = objectOf(answer, &failed);
    if (!collection)
        return failed;
    // A feature that is not an object, or lacks an object "properties", is skipped.
    const QJsonValue features = collection->value(QLatin1String("features"));
    if (!features.isArray())
        return problem(QStringLiteral("no list of alerts"));

    QStringList bulletins;
    for (const QJsonValue &feature : features.toArray()) {
        const QJsonValue properties = feature.toObject().value(QLatin1String("properties"));
        if (properties.isObject())
            bulletins << alertText(properties.toObject());
    }
    if (!bulletins.isEmpty())
        return report(bulletins.join(QString()));

    // The answer's own "updated" is shown as given, unconverted; askedAt is only the fallback.
    QString asOf = collection->value(QLatin1String("updated")).toString();
    if (asOf.isEmpty())
        asOf = timeText(askedAt);
    const QString what = events.isEmpty() ? QStringLiteral("alerts") : events;
    return report(QStringLiteral("No active %1 as of %2.\n").arg(what, asOf));
}

ServiceReading readProductList(const QByteArray &answer, const QUrl &service, const QString &product,
                               const QDateTime &askedAt)
{
    ServiceReading failed;
    const std::optional<QJsonObject> list = objectOf(answer, &failed);
    if (!list)
        return failed;
    const QJsonValue graph = list->value(QLatin1String("@graph"));
    if (!graph.isArray())
        return problem(QStringLiteral("no list of products"));
    const QList<QJsonObject> products = productsNewestFirst(graph.toArray());
    // An empty list is a finished report, not a problem.
    if (products.isEmpty())
        return report(QStringLiteral("No %1 issued recently, as of %2.\n").arg(product, timeText(askedAt)));
    ServiceReading reading;
    // Only the newest product is followed: next is set and text left empty.
    reading.next = productAddress(service, products.first());
    return reading;
}

ServiceReading readProduct(const QByteArray &answer)
{
    ServiceReading failed;
    const std::optional<QJsonObject> product = objectOf(answer, &failed);
    if (!product)
        return failed;
    const QJsonValue text = product->value(QLatin1String("productText"));
    // A missing or non-string productText is a problem; an empty string is accepted and gives an
    // empty report.
    if (!text.isString())
        return problem(QStringLiteral("no product text"));
    return report(text.toString());
}

ServiceReading readPoint(const QByteArray &answer)
{
    ServiceReading failed;
    const std::optional<QJsonObject> point = objectOf(answer, &failed);
    if (!point)
        return failed;
    // A missing properties or forecast reads as empty and so fails webAddress, like a non-web
    // address.
    const QUrl forecast =
        webAddress(point->value(QLatin1String("properties")).toObject().value(QLatin1String("forecast")));
    if (!forecast.isValid())
        return problem(QStringLiteral("no forecast address for the place"));
    ServiceReading reading;
    reading.next = forecast;
    return reading;
}

ServiceReading readForecast(const QByteArray &answer)
{
    ServiceReading failed;
    const std::optional<QJsonObject> forecast = objectOf(answer, &failed);
    if (!forecast)
        return failed;
    // A missing properties or periods gives an empty array, which ends in the no-periods problem
    // below.
    const QJsonArray periods =
        forecast->value(QLatin1String("properties")).toObject().value(QLatin1String("periods")).toArray();
    QStringList lines;
    for (const QJsonValue &value : periods) {
        const QJsonObject period = value.toObject();
        QString name = period.value(QLatin1String("name")).toString();
        if (name.isEmpty())
            name = period.value(QLatin1String("startTime")).toString();
        QString words = period.value(QLatin1String("detailedForecast")).toString();
        if (words.isEmpty())
            words = period.value(QLatin1String("shortForecast")).toString();
        // A period with neither name nor words is skipped; one with only a name gives "Tonight: ".
        // Each kept period is followed by a blank line.
        if (!name.isEmpty() || !words.isEmpty())
            lines << name + QStringLiteral(": ") + words << QString();
    }
    if (lines.isEmpty())
        return problem(QStringLiteral("no forecast periods"));
    return report(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

ServiceReading readAdvisoryList(const QByteArray &answer, const QUrl &service, const QString &storm,
                                const QDateTime &askedAt)
{
    ServiceReading failed;
    const std::optional<QJsonObject> list = objectOf(answer, &failed);
    if (!list)
        return failed;
    const QJsonValue graph = list->value(QLatin1String("@graph"));
    if (!graph.isArray())
        return problem(QStringLiteral("no list of products"));
    ServiceReading reading;
    // Every product with an id becomes a candidate, newest first.
    for (const QJsonObject &product : productsNewestFirst(graph.toArray()))
        reading.candidates << productAddress(service, product);
    // With no candidate, the reading carries its final text, with zero advisories looked through.
    if (reading.candidates.isEmpty())
        reading.text = noAdvisoryNames(storm, 0, askedAt);
    return reading;
}

ServiceReading readAdvisory(const QByteArray &answer, const QString &storm)
{
    ServiceReading failed;
    const std::optional<QJsonObject> product = objectOf(answer, &failed);
    if (!product)
        return failed;
    const QJsonValue text = product->value(QLatin1String("productText"));
    if (!text.isString())
        return problem(QStringLiteral("no product text"));
    // Not naming the storm gives an empty reading, neither text nor problem, which is distinct
    // from a failure.
    if (!namesWord(text.toString(), storm))
        return {};
    return report(text.toString());
}

QByteArray noAdvisoryNames(const QString &storm, qsizetype lookedThrough, const QDateTime &askedAt)
{
    // Zero means no advisory was listed. Any other count says how many were read. Example: 3 and
    // "Ian" give "None of the 3 latest public advisories names Ian, as of …", with the storm
    // filled in through a multi-argument arg so a "%" in it is not taken as a marker.
    if (lookedThrough == 0)
        return reportText(QStringLiteral("No public advisory issued recently, as of %1.\n").arg(timeText(askedAt)));
    return reportText(QStringLiteral("None of the %1 latest public advisories names %2, as of %3.\n")
                          .arg(lookedThrough)
                          .arg(storm, timeText(askedAt)));
}

} // namespace skyvane
