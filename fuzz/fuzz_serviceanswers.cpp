// The weather service's answers read into report text. The first byte picks
// the reader, the rest is the answer. Whatever the bytes, a reader gives at
// most one of its outcomes, its text is 8-bit with CR LF line ends only, an
// address to ask next is an http:// or https:// one, and a problem is one
// line. The report text of any text holds the same rules, and keeps a line
// of Latin-1 letters as their bytes.
#include "nws/ReportText.h"
#include "nws/ServiceAnswers.h"

#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}

void checkText(const QByteArray &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            fail("a CR without its LF");
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            fail("an LF without its CR");
    }
}

void checkAddress(const QUrl &url)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        fail("an address to ask that is no web address");
}

void check(const skyvane::ServiceReading &reading)
{
    const int outcomes = !reading.text.isEmpty() + !reading.next.isEmpty() + !reading.candidates.isEmpty()
                       + !reading.problem.isEmpty();
    if (outcomes > 1)
        fail("more than one outcome");
    checkText(reading.text);
    if (!reading.next.isEmpty())
        checkAddress(reading.next);
    for (const QUrl &candidate : reading.candidates)
        checkAddress(candidate);
    if (reading.problem.contains(QLatin1Char('\n')) || reading.problem.contains(QLatin1Char('\r')))
        fail("a problem of more than one line");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    using namespace skyvane;
    const QByteArray answer(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QUrl service(QStringLiteral("https://api.weather.gov"));
    const QDateTime askedAt = QDateTime::fromSecsSinceEpoch(1786744800, Qt::UTC);
    const QString storm = QStringLiteral("Milton");

    switch (data[0] % 8) {
    case 0: check(readAlerts(answer, QStringLiteral("Tornado Warning"), askedAt)); break;
    case 1: check(readProductList(answer, service, QStringLiteral("HLS"), askedAt)); break;
    case 2: check(readProduct(answer)); break;
    case 3: check(readPoint(answer)); break;
    case 4: check(readForecast(answer)); break;
    case 5: check(readAdvisoryList(answer, service, storm, askedAt)); break;
    case 6: check(readAdvisory(answer, storm)); break;
    default: {
        const QString text = QString::fromUtf8(answer);
        const QByteArray bytes = reportText(text);
        checkText(bytes);
        bool latin1Line = true;
        for (const QChar c : text)
            latin1Line = latin1Line && c.unicode() <= 0xff && c != QLatin1Char('\r') && c != QLatin1Char('\n');
        if (latin1Line && bytes != text.toLatin1())
            fail("a line of Latin-1 letters not kept as its bytes");
        break;
    }
    }
    return 0;
}
