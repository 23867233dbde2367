#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

namespace skyvane {

// The weather service's answers (JSON, as its API documents them) read
// into report text. Each reader takes one answer whole and gives what it
// adds to the report: the report's text when the answer completes it, the
// address to ask next, or why the answer cannot be read. Text is 8-bit with
// CR LF line ends (ReportText.h). The readers hold no state and touch
// nothing else: they run off the window's thread.
struct ServiceReading {
    QByteArray text;        // the whole report
    QUrl next;              // ask this next
    QList<QUrl> candidates; // ask these in turn, newest first (advisories)
    // Why the answer cannot be read, as it follows "… answered": "no JSON
    // (unterminated string at byte 7)", "no product text".
    QString problem;
};

// /alerts/active: each alert as a bulletin (headline, area, issued and
// expires times, description, instructions), one after another; with none
// active, one line that says so as of the time of the answer (its
// "updated"), else as of askedAt. events: what was asked for, as the line
// names it ("Flood Warning or Flash Flood Warning"); empty for every alert.
ServiceReading readAlerts(const QByteArray &answer, const QString &events, const QDateTime &askedAt);

// /products?...: the newest product of the list, to be asked at the
// service's /products/{id}; with none, one line that says so. product:
// what was asked for ("AXNT20 from KNHC").
ServiceReading readProductList(const QByteArray &answer, const QUrl &service, const QString &product,
                               const QDateTime &askedAt);

// /products/{id}: the product's text.
ServiceReading readProduct(const QByteArray &answer);

// /points/{lat},{lon}: the forecast the point links to.
ServiceReading readPoint(const QByteArray &answer);

// A point's forecast: its named periods, "Tonight: ...", one after another.
ServiceReading readForecast(const QByteArray &answer);

// /products?type=TCP...: the products of the list as candidates, newest
// first; with none, one line that says no advisory was issued recently.
ServiceReading readAdvisoryList(const QByteArray &answer, const QUrl &service, const QString &storm,
                                const QDateTime &askedAt);

// A public advisory: its text when it names the storm (a whole word, in any
// capitals), else nothing at all (neither text nor problem): ask the next.
ServiceReading readAdvisory(const QByteArray &answer, const QString &storm);

// The line of an "Advisory" when none of the advisories looked through
// names the storm.
QByteArray noAdvisoryNames(const QString &storm, qsizetype lookedThrough, const QDateTime &askedAt);

} // namespace skyvane
