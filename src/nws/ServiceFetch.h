#pragma once

#include "ServiceAnswers.h"
#include "ServiceAsk.h"
#include "web/WebFetch.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QThreadPool>
#include <QUrl>

namespace skyvane {

// A web fetch that also asks the weather service for a report. start()
// fetches one document through the web fetch it wraps and passes its bytes
// on as they come; ask() takes the answers of the service's API one after
// another, keeps each answer in the pieces it came in, joins and reads it
// off the window's thread (ServiceAnswers.h) and passes on the report's
// text whole, once, at its end. Either way, finished()
// tells the end, with the status text of a failure. One fetch at a time;
// cancel() and a new start() or ask() drop the one running.
class ServiceFetch : public WebFetch {
    Q_OBJECT
public:
    // web: fetches every document, and outlives this.
    explicit ServiceFetch(WebFetch &web, QObject *parent = nullptr);
    ~ServiceFetch() override;

    void start(const QUrl &url) override;
    void start(const QUrl &url, const QByteArray &accept) override;
    void cancel() override;

    void ask(const ServiceAsk &ask);

signals:
    // The bytes of the service's answers taken in by the running ask(); a
    // receiver that finds them too many cancels.
    void answerReceived(qint64 bytes);

private:
    enum class Mode { Idle, Document, Service };
    enum class Step { Alerts, ProductList, Product, Point, Forecast, AdvisoryList, Advisory };

    void fetch(const QUrl &url, Step step);
    void onBytes(const QByteArray &bytes);
    void onFinished(const QString &problem);
    void read();
    void onRead(const ServiceReading &reading);
    void askNextCandidate();
    void end(const QString &problem);
    static ServiceReading readStep(Step step, const ServiceAsk &ask, const QDateTime &askedAt,
                                   const QByteArray &answer);
    void tellReport(const QByteArray &text);

    WebFetch &m_web;
    QThreadPool m_readers; // one thread: the answers of a report are read in turn
    Mode m_mode = Mode::Idle;
    int m_generation = 0; // counts starts, asks and cancels
    ServiceAsk m_ask;
    QDateTime m_askedAt;
    Step m_step = Step::Alerts;
    QUrl m_asking;
    QByteArrayList m_answer; // the pieces of the answer coming in
    qint64 m_received = 0;
    QList<QUrl> m_candidates; // advisories still to look through
    qsizetype m_lookedThrough = 0;
};

} // namespace skyvane
