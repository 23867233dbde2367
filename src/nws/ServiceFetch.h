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
// another, reads them off the window's thread (ServiceAnswers.h) and passes
// on the report's text whole, once, at its end. Either way, finished()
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

    // answerLimit: the most bytes of answers that will be let in; room for
    // them is taken at once, so that a growing answer is never moved.
    void ask(const ServiceAsk &ask, qint64 answerLimit);

signals:
    // The bytes of the service's answers taken in by the running ask().
    void answerReceived(qint64 bytes);

private:
    enum class Mode { Idle, Document, Service };
    enum class Step { Alerts, ProductList, Product, Point, Forecast, AdvisoryList, Advisory };

    void fetch(const QUrl &url, Step step);
    void onBytes(const QByteArray &bytes);
    void onFinished(const QString &problem);
    void keep(const QByteArray &bytes);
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
    qint64 m_answerLimit = 0;
    Step m_step = Step::Alerts;
    QUrl m_asking;
    QByteArray m_answer;
    qint64 m_received = 0;
    QList<QUrl> m_candidates; // advisories still to look through
    qsizetype m_lookedThrough = 0;
};

} // namespace skyvane
