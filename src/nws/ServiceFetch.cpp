#include "ServiceFetch.h"

#include <QMetaObject>
#include <new>
#include <utility>

namespace skyvane {

namespace {

// The media types the API documents for its answers: GeoJSON for alerts,
// points and forecasts, JSON-LD for text products.
const QByteArray geoJson = QByteArrayLiteral("application/geo+json");
const QByteArray jsonLd = QByteArrayLiteral("application/ld+json");

} // namespace

ServiceFetch::ServiceFetch(WebFetch &web, QObject *parent) : WebFetch(parent), m_web(web)
{
    m_readers.setMaxThreadCount(1);
    connect(&m_web, &WebFetch::bytesArrived, this, &ServiceFetch::onBytes);
    connect(&m_web, &WebFetch::finished, this, &ServiceFetch::onFinished);
}

// A reading still running ends before this goes; what it tells then is
// dropped with this object's events.
ServiceFetch::~ServiceFetch()
{
    m_readers.waitForDone();
}

void ServiceFetch::start(const QUrl &url)
{
    start(url, QByteArray());
}

void ServiceFetch::start(const QUrl &url, const QByteArray &accept)
{
    cancel();
    m_mode = Mode::Document;
    m_web.start(url, accept);
}

void ServiceFetch::cancel()
{
    ++m_generation;
    if (m_mode != Mode::Idle)
        m_web.cancel();
    m_mode = Mode::Idle;
    m_answer.clear();
    m_candidates.clear();
}

void ServiceFetch::ask(const ServiceAsk &ask)
{
    cancel();
    m_mode = Mode::Service;
    m_ask = ask;
    m_askedAt = QDateTime::currentDateTimeUtc();
    m_received = 0;
    m_lookedThrough = 0;
    switch (ask.kind) {
    case ServiceAsk::Kind::Alerts:
        fetch(ask.url, Step::Alerts);
        break;
    case ServiceAsk::Kind::LatestProduct:
        fetch(ask.url, Step::ProductList);
        break;
    case ServiceAsk::Kind::Forecast:
        fetch(ask.url, Step::Point);
        break;
    case ServiceAsk::Kind::Advisory:
        fetch(ask.url, Step::AdvisoryList);
        break;
    case ServiceAsk::Kind::None: {
        // Told from the event loop, as every end is.
        const int generation = m_generation;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == m_generation)
                    end(m_ask.problem);
            },
            Qt::QueuedConnection);
        break;
    }
    }
}

void ServiceFetch::fetch(const QUrl &url, Step step)
{
    m_step = step;
    m_asking = url;
    m_answer.clear();
    const bool product = step == Step::ProductList || step == Step::Product || step == Step::AdvisoryList
                      || step == Step::Advisory;
    m_web.start(url, product ? jsonLd : geoJson);
}

void ServiceFetch::onBytes(const QByteArray &bytes)
{
    if (m_mode == Mode::Document) {
        emit bytesArrived(bytes);
        return;
    }
    if (m_mode != Mode::Service)
        return;
    // Kept as the pieces came, not copied: a copy into fresh memory costs
    // the window a page fault for every few kilobytes.
    try {
        m_answer.append(bytes);
    } catch (const std::bad_alloc &) {
        const qint64 received = m_received + bytes.size();
        end(QStringLiteral("Report too large for the memory available: stopped after %1 MiB")
                .arg(received / (1024 * 1024)));
        return;
    }
    m_received += bytes.size();
    emit answerReceived(m_received); // may cancel
}

void ServiceFetch::onFinished(const QString &problem)
{
    if (m_mode == Mode::Document) {
        m_mode = Mode::Idle;
        emit finished(problem);
        return;
    }
    if (m_mode != Mode::Service)
        return;
    if (!problem.isEmpty()) {
        end(problem);
        return;
    }
    read();
}

// The answer is joined and read on the reader's thread; its reading comes
// back to the event loop, unless this fetch was dropped meanwhile.
void ServiceFetch::read()
{
    const int generation = m_generation;
    const QByteArrayList pieces = std::exchange(m_answer, QByteArrayList());
    m_readers.start([this, generation, pieces, step = m_step, ask = m_ask, askedAt = m_askedAt] {
        ServiceReading reading;
        try {
            reading = readStep(step, ask, askedAt, pieces.size() == 1 ? pieces.first() : pieces.join());
        } catch (const std::bad_alloc &) {
            reading = ServiceReading();
            reading.problem = QStringLiteral("more than the memory available can read");
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, reading] {
                if (generation == m_generation)
                    onRead(reading);
            },
            Qt::QueuedConnection);
    });
}

// On the reader's thread, with copies of what the step reads.
ServiceReading ServiceFetch::readStep(Step step, const ServiceAsk &ask, const QDateTime &askedAt,
                                      const QByteArray &answer)
{
    switch (step) {
    case Step::Alerts:
        return readAlerts(answer, ask.subject, askedAt);
    case Step::ProductList:
        return readProductList(answer, ask.service, ask.subject, askedAt);
    case Step::Product:
        return readProduct(answer);
    case Step::Point:
        return readPoint(answer);
    case Step::Forecast:
        return readForecast(answer);
    case Step::AdvisoryList:
        return readAdvisoryList(answer, ask.service, ask.subject, askedAt);
    case Step::Advisory:
        return readAdvisory(answer, ask.subject);
    }
    return {};
}

void ServiceFetch::onRead(const ServiceReading &reading)
{
    if (!reading.problem.isEmpty()) {
        end(QStringLiteral("Weather Service Error: %1 answered %2").arg(m_asking.path(), reading.problem));
        return;
    }
    if (!reading.text.isEmpty()) {
        tellReport(reading.text);
        return;
    }
    switch (m_step) {
    case Step::ProductList:
        fetch(reading.next, Step::Product);
        return;
    case Step::Point:
        fetch(reading.next, Step::Forecast);
        return;
    case Step::AdvisoryList:
        m_candidates = reading.candidates;
        askNextCandidate();
        return;
    case Step::Advisory:
        askNextCandidate();
        return;
    default:
        end(QStringLiteral("Weather Service Error: %1 answered nothing to show").arg(m_asking.path()));
        return;
    }
}

// The advisories in turn, newest first, until one names the storm.
void ServiceFetch::askNextCandidate()
{
    if (m_candidates.isEmpty()) {
        tellReport(noAdvisoryNames(m_ask.subject, m_lookedThrough, m_askedAt));
        return;
    }
    ++m_lookedThrough;
    fetch(m_candidates.takeFirst(), Step::Advisory);
}

// The report whole, then its end, unless the receiver cancelled on the way.
void ServiceFetch::tellReport(const QByteArray &text)
{
    m_mode = Mode::Idle;
    const int generation = ++m_generation;
    emit bytesArrived(text);
    if (generation == m_generation)
        emit finished(QString());
}

void ServiceFetch::end(const QString &problem)
{
    const bool wasAsking = m_mode != Mode::Idle;
    ++m_generation;
    m_mode = Mode::Idle;
    m_answer.clear();
    m_candidates.clear();
    if (wasAsking)
        m_web.cancel();
    emit finished(problem);
}

} // namespace skyvane
