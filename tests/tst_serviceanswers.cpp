// The weather service's answers read into report text: what each reader
// makes of an answer, the 8-bit text of the pane, and the title and detail
// of a problem answer.
#include "nws/ReportText.h"
#include "nws/ServiceAnswers.h"
#include "web/module/ProblemAnswer.h"

#include <QTest>

using namespace skyvane;

namespace {

// Base address handed to the product-list and advisory-list readers; each id chosen is placed
// under its products path, percent-encoded, so the id "newest/one" comes back with its slash
// written as %2F.
const QUrl service(QStringLiteral("https://api.weather.gov"));
// Fixed time for every row; readers use it for the "as of" stamp only when the answer carries no
// "updated" field, written in UTC with a trailing Z and no seconds fraction.
const QDateTime askedAt(QDate(2026, 8, 14), QTime(20, 5), Qt::UTC);

// Joins the candidates, each fully encoded, with single blanks so a whole ordered list compares as
// one string; an empty list gives an empty string.
QString urls(const QList<QUrl> &list)
{
    QStringList texts;
    for (const QUrl &url : list)
        texts << url.toString(QUrl::FullyEncoded);
    return texts.join(u' ');
}

} // namespace

// Each reader returns a ServiceReading whose problem, text, next and candidates fields are checked
// here; a reader sets a problem or a result, and the unreadable rows show that a problem leaves
// the other three fields empty.
class TestServiceAnswers : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs each _data slot with the test slot of the same name and runs the test once for
    // every row that slot adds.
    void alerts_data();
    void alerts();
    void products_data();
    void products();
    void forecast_data();
    void forecast();
    void advisory_data();
    void advisory();
    void unreadableAnswers_data();
    void unreadableAnswers();
    void reportTextIsLatin1WithCrLf_data();
    void reportTextIsLatin1WithCrLf();
    void problemDetails_data();
    void problemDetails();
};

void TestServiceAnswers::alerts_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QByteArray>("text");

    // Each alert becomes its headline, or its event name when the headline is null, then Area,
    // Issued and Expires lines, a blank line, the description with LF turned to CR LF, and, only
    // when present, a blank line and the instruction; every alert then closes with a blank line,
    // "$$" and another blank line.
    QTest::newRow("two alerts, one without instructions or headline")
        << QByteArray(R"({"type": "FeatureCollection", "features": [
             {"type": "Feature", "geometry": null, "properties": {"event": "Tornado Warning",
              "headline": "Tornado Warning issued August 14 at 3:02PM CDT by NWS Jackson MS",
              "areaDesc": "Hinds, MS", "sent": "2026-08-14T15:02:00-05:00", "expires": "2026-08-14T15:45:00-05:00",
              "description": "A confirmed tornado\nnear Clinton.", "instruction": "TAKE COVER NOW!"}},
             {"type": "Feature", "geometry": null, "properties": {"event": "Tornado Warning", "headline": null,
              "areaDesc": "Lubbock, TX", "sent": "2026-08-14T14:48:00-05:00", "expires": "2026-08-14T15:15:00-05:00",
              "description": "Rotation near Wolfforth.", "instruction": null}}],
             "title": "Current watches, warnings, and advisories", "updated": "2026-08-14T20:05:11+00:00"})")
        << "Tornado Warning"
        << QByteArray("Tornado Warning issued August 14 at 3:02PM CDT by NWS Jackson MS\r\n"
                      "Area: Hinds, MS\r\n"
                      "Issued: 2026-08-14T15:02:00-05:00\r\n"
                      "Expires: 2026-08-14T15:45:00-05:00\r\n"
                      "\r\n"
                      "A confirmed tornado\r\nnear Clinton.\r\n"
                      "\r\n"
                      "TAKE COVER NOW!\r\n"
                      "\r\n"
                      "$$\r\n"
                      "\r\n"
                      "Tornado Warning\r\n"
                      "Area: Lubbock, TX\r\n"
                      "Issued: 2026-08-14T14:48:00-05:00\r\n"
                      "Expires: 2026-08-14T15:15:00-05:00\r\n"
                      "\r\n"
                      "Rotation near Wolfforth.\r\n"
                      "\r\n"
                      "$$\r\n"
                      "\r\n");
    // An empty list takes its "as of" time from the answer's own "updated" value, copied as
    // written.
    QTest::newRow("none active, as of the answer's time")
        << QByteArray(R"({"type": "FeatureCollection", "features": [], "updated": "2026-08-14T21:03:27+00:00"})")
        << "Special Marine Warning" << QByteArray("No active Special Marine Warning as of 2026-08-14T21:03:27+00:00.\r\n");
    // With no "updated" field the time asked is used instead, and the events text is named as
    // passed in.
    QTest::newRow("none active, as of the time asked")
        << QByteArray(R"({"type": "FeatureCollection", "features": []})") << "Flood Warning or Flash Flood Warning"
        << QByteArray("No active Flood Warning or Flash Flood Warning as of 2026-08-14T20:05:00Z.\r\n");
    // Empty events text makes the message speak of "alerts" in general.
    QTest::newRow("no alert of any kind") << QByteArray(R"({"features": []})") << ""
                                          << QByteArray("No active alerts as of 2026-08-14T20:05:00Z.\r\n");
}

void TestServiceAnswers::alerts()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, events);
    QFETCH(QByteArray, text);
    // Alerts never lead to a second request, so next and candidates must stay empty even when text
    // is produced.
    const ServiceReading reading = readAlerts(answer, events, askedAt);
    QCOMPARE(reading.problem, QString());
    QCOMPARE(reading.text, text);
    QVERIFY(reading.next.isEmpty() && reading.candidates.isEmpty());
}

void TestServiceAnswers::products_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QByteArray>("text");

    // The entry with the latest issuanceTime is chosen whatever its place in the list, and the
    // undated entry is passed over; text stays empty because the product itself is still to be
    // fetched from next.
    QTest::newRow("the newest by issuance, whatever the order")
        << QByteArray(R"({"@graph": [
             {"id": "older-one", "wmoCollectiveId": "ABNT20", "issuanceTime": "2026-08-14T05:40:00+00:00"},
             {"id": "newest/one", "wmoCollectiveId": "ABNT20", "issuanceTime": "2026-08-14T11:39:00+00:00"},
             {"id": "undated"}]})")
        << "https://api.weather.gov/products/newest%2Fone" << QByteArray();
    // With no entries there is nothing to fetch, so the reader answers at once with the product
    // type it was given and the time asked.
    QTest::newRow("none issued") << QByteArray(R"({"@context": {}, "@graph": []})") << QString()
                                 << QByteArray("No HLS issued recently, as of 2026-08-14T20:05:00Z.\r\n");
}

void TestServiceAnswers::products()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, next);
    QFETCH(QByteArray, text);
    const ServiceReading reading = readProductList(list, service, QStringLiteral("HLS"), askedAt);
    QCOMPARE(reading.problem, QString());
    QCOMPARE(reading.next.toString(QUrl::FullyEncoded), next);
    QCOMPARE(reading.text, text);

    // readProduct takes productText as it stands: the leading LF and the trailing blank after
    // TWOAT are kept, and each LF becomes CR LF.
    const ServiceReading product =
        readProduct(R"({"id": "x", "productText": "\n000\nABNT20 KNHC 141139\nTWOAT \n\nTropical Weather Outlook\n"})");
    QCOMPARE(product.text, QByteArray("\r\n000\r\nABNT20 KNHC 141139\r\nTWOAT \r\n\r\nTropical Weather Outlook\r\n"));
}

void TestServiceAnswers::forecast_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("text");

    // Each period is "name: forecast" followed by a blank line; the detailed forecast is used when
    // it is non-empty, else the short one, as the second period shows.
    QTest::newRow("named periods, the short forecast where no detailed one")
        << QByteArray(R"({"type": "Feature", "properties": {"periods": [
             {"number": 1, "name": "Tonight", "detailedForecast": "Mostly clear, with a low around 82."},
             {"number": 2, "name": "Saturday", "shortForecast": "Sunny", "detailedForecast": ""}]}})")
        << QByteArray("Tonight: Mostly clear, with a low around 82.\r\n\r\nSaturday: Sunny\r\n\r\n");
    // An empty name falls back to the period's startTime, copied as written.
    QTest::newRow("an unnamed period by its start")
        << QByteArray(R"({"properties": {"periods": [{"name": "", "startTime": "2026-08-14T18:00:00-04:00",
             "shortForecast": "Clear"}]}})")
        << QByteArray("2026-08-14T18:00:00-04:00: Clear\r\n\r\n");
}

void TestServiceAnswers::forecast()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, text);
    QCOMPARE(readForecast(answer).text, text);

    // readPoint gives no text of its own, only the forecast address to ask next, taken unchanged
    // from properties.forecast.
    const ServiceReading point = readPoint(R"({"properties": {"gridId": "KEY",
        "forecast": "https://api.weather.gov/gridpoints/KEY/62,20/forecast"}})");
    QCOMPARE(point.next.toString(QUrl::FullyEncoded), QStringLiteral("https://api.weather.gov/gridpoints/KEY/62,20/forecast"));
}

void TestServiceAnswers::advisory_data()
{
    QTest::addColumn<QString>("storm");
    QTest::addColumn<bool>("named");

    // The storm name is matched without regard to case but only as a whole word: "Milt" fails
    // against "Milton", and a name absent from the product fails too.
    QTest::newRow("the storm's name in its own capitals") << "Milton" << true;
    QTest::newRow("typed in other capitals") << "mILTON" << true;
    QTest::newRow("a name that is part of another word") << "Milt" << false;
    QTest::newRow("a name the advisory does not hold") << "Opal" << false;
}

void TestServiceAnswers::advisory()
{
    QFETCH(QString, storm);
    QFETCH(bool, named);
    // On a match the text is productText with LF turned to CR LF and no line end added at its
    // close; on no match text is empty and problem is too, so a miss is not an error here.
    const QByteArray answer = R"({"productText": "BULLETIN\nHurricane Milton Advisory Number 15\n...MILTON STRONGER..."})";
    const ServiceReading reading = readAdvisory(answer, storm);
    QCOMPARE(reading.problem, QString());
    QCOMPARE(reading.text, named ? QByteArray("BULLETIN\r\nHurricane Milton Advisory Number 15\r\n...MILTON STRONGER...")
                                 : QByteArray());

    // Candidates come out newest issuanceTime first: "a" precedes "b" although the list holds them
    // the other way round.
    const ServiceReading list = readAdvisoryList(R"({"@graph": [
        {"id": "b", "issuanceTime": "2026-08-14T08:57:00+00:00"}, {"id": "a", "issuanceTime": "2026-08-14T14:50:00+00:00"}]})",
                                                 service, storm, askedAt);
    QCOMPARE(urls(list.candidates),
             QStringLiteral("https://api.weather.gov/products/a https://api.weather.gov/products/b"));
    // The message built when no candidate names the storm, counting the advisories looked through.
    QCOMPARE(noAdvisoryNames(QStringLiteral("Opal"), 25, askedAt),
             QByteArray("None of the 25 latest public advisories names Opal, as of 2026-08-14T20:05:00Z.\r\n"));
}

void TestServiceAnswers::unreadableAnswers_data()
{
    QTest::addColumn<int>("reader");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("problem");

    // The reader column picks one of the five readers in the array below: 0 alerts, 1 product
    // list, 2 product, 3 point, 4 forecast; parse errors carry Qt's JSON error text and byte
    // offset.
    QTest::newRow("cut off") << 0 << QByteArray(R"({"features": [{"properties": )")
                             << "no JSON (unterminated object at byte 29)";
    // An empty answer fails to parse at its first byte.
    QTest::newRow("empty") << 0 << QByteArray() << "no JSON (illegal value at byte 0)";
    // Valid JSON that is an array rather than an object is its own problem.
    QTest::newRow("a list, not an object") << 1 << QByteArray("[1, 2]") << "no JSON object";
    QTest::newRow("no features") << 0 << QByteArray(R"({"type": "FeatureCollection"})") << "no list of alerts";
    QTest::newRow("no product list") << 1 << QByteArray(R"({"@graph": {}})") << "no list of products";
    QTest::newRow("no product text") << 2 << QByteArray(R"({"productText": null})") << "no product text";
    QTest::newRow("no forecast link") << 3 << QByteArray(R"({"properties": {"forecast": null}})")
                                      << "no forecast address for the place";
    // A forecast link that is not a web address is refused exactly as a missing one is.
    QTest::newRow("a forecast link that is no web address")
        << 3 << QByteArray(R"({"properties": {"forecast": "file:///etc/passwd"}})") << "no forecast address for the place";
    QTest::newRow("no periods") << 4 << QByteArray(R"({"properties": {"periods": []}})") << "no forecast periods";
}

void TestServiceAnswers::unreadableAnswers()
{
    QFETCH(int, reader);
    QFETCH(QByteArray, answer);
    QFETCH(QString, problem);
    // All five readers run on every row's answer; only the one the row names is checked, and
    // alerts get empty events text.
    const ServiceReading readings[] = {readAlerts(answer, QString(), askedAt),
                                       readProductList(answer, service, QStringLiteral("HLS"), askedAt),
                                       readProduct(answer), readPoint(answer), readForecast(answer)};
    const ServiceReading &reading = readings[reader];
    QCOMPARE(reading.problem, problem);
    QVERIFY(reading.text.isEmpty() && reading.next.isEmpty() && reading.candidates.isEmpty());
}

void TestServiceAnswers::reportTextIsLatin1WithCrLf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Characters that exist in Latin-1 become their single byte.
    QTest::newRow("Latin-1 letters as their bytes") << QStringLiteral("Do\u00f1a Ana \u00b0F") << QByteArray("Do\xf1" "a Ana \xb0" "F");
    // The e and its combining acute are joined into one precomposed letter before encoding, giving
    // the single byte for e-acute.
    QTest::newRow("a combining accent joins its letter") << QStringLiteral("Pe\u0301rez") << QByteArray("P\xe9rez");
    // Letters outside Latin-1 drop their accent marks to a base letter, while the o-acute, which
    // Latin-1 holds, stays as its byte.
    QTest::newRow("letters beyond Latin-1 without accents") << QStringLiteral("\u0141\u00f3d\u017a, Gy\u0151r")
                                                            << QByteArray("L\xf3" "dz, Gyor");
    // The fi ligature is spelled as two letters and the ellipsis as three dots.
    QTest::newRow("ligature and ellipsis") << QStringLiteral("\ufb01eld\u2026") << QByteArray("field...");
    // Curly quotes become straight ASCII quotes, and both en and em dashes become a hyphen.
    QTest::newRow("typographic quotes and dashes")
        << QStringLiteral("it\u2019s \u201cnot\u201d severe \u2013 yet\u2014") << QByteArray("it's \"not\" severe - yet-");
    // Each character with no Latin-1 form becomes one "?", the character outside the Basic
    // Multilingual Plane too, though it takes two UTF-16 units.
    QTest::newRow("no Latin-1 text at all") << QStringLiteral("\u03a9 \u5317 \U0001F300")
                                            << QByteArray("? ? ?");
    // An unpaired surrogate also becomes a single "?".
    QTest::newRow("a lone surrogate") << QString(QChar(0xd800)) << QByteArray("?");
    // LF, CR LF and a lone CR each end up as exactly one CR LF, so an existing CR LF is not
    // doubled.
    QTest::newRow("every line end as CR LF") << QStringLiteral("a\nb\r\nc\rd\n\n")
                                             << QByteArray("a\r\nb\r\nc\r\nd\r\n\r\n");
}

void TestServiceAnswers::reportTextIsLatin1WithCrLf()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(reportText(text), bytes);
}

void TestServiceAnswers::problemDetails_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("details");

    // Title and detail are joined with ": "; status and type play no part in the text.
    QTest::newRow("title and detail")
        << QByteArray(R"({"title": "Data Unavailable For Requested Point", "type": "https://api.weather.gov/problems/InvalidPoint",
             "status": 404, "detail": "Unable to provide data for requested point 25.0778,-77.3405"})")
        << "Not Found" << "Data Unavailable For Requested Point: Unable to provide data for requested point 25.0778,-77.3405";
    // A title equal to the HTTP reason phrase adds nothing and is dropped.
    QTest::newRow("a title that repeats the reason") << QByteArray(R"({"title": "Not Found", "detail": "Product not found"})")
                                                     << "Not Found" << "Product not found";
    // CR, LF and tab count as blanks, the title's CR LF as one blank, so "Bad Request" again
    // equals the reason and is dropped.
    QTest::newRow("line breaks and tabs are blanks")
        << QByteArray(R"({"title": "Bad\r\nRequest", "detail": "Parameter\t\"event\" is invalid"})") << "Bad Request"
        << "Parameter \"event\" is invalid";
    // With neither title nor detail, and likewise for a body that is not JSON, the result is
    // empty.
    QTest::newRow("neither") << QByteArray(R"({"status": 500})") << "Internal Server Error" << "";
    QTest::newRow("not JSON") << QByteArray("<html>503</html>") << "Service Unavailable" << "";
    // A detail longer than 300 characters is cut to 297 with "..." added, 300 in all.
    QTest::newRow("a long detail is cut")
        << ("{\"detail\": \"" + QByteArray(400, 'x') + "\"}") << "Bad Request" << QString(297, u'x') + QStringLiteral("...");
}

void TestServiceAnswers::problemDetails()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, reason);
    QFETCH(QString, details);
    QCOMPARE(web::problemDetails(body, reason), details);
}

// Appless main: the readers and text functions need no application object.
QTEST_APPLESS_MAIN(TestServiceAnswers)

#include "tst_serviceanswers.moc"
