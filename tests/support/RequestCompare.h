#pragma once

#include "reports/Request.h"

#include <QMetaType>
#include <QTest>

Q_DECLARE_METATYPE(skyvane::Request)
Q_DECLARE_METATYPE(skyvane::Endpoint)

namespace skyvane {

inline char *toString(const Endpoint &endpoint)
{
    return QTest::toString(endpoint.host + QLatin1Char(':') + QString::number(endpoint.port));
}

// Every field the window and the transfer apply, so a row of expectations
// pins the whole request. Fails the running test at the first difference.
inline void compareRequests(const Request &actual, const Request &expected)
{
    QCOMPARE(actual.refused, expected.refused);
    QCOMPARE(actual.refusal, expected.refusal);
    QCOMPARE(actual.refusedBox, expected.refusedBox);
    QCOMPARE(actual.headerLine, expected.headerLine);
    QCOMPARE(actual.statusText, expected.statusText);
    QCOMPARE(actual.trackText, expected.trackText);
    QCOMPARE(actual.stormFile, expected.stormFile);
    QCOMPARE(actual.imageFile, expected.imageFile);
    QCOMPARE(actual.customRequest, expected.customRequest);
    QCOMPARE(actual.fileName, expected.fileName);
    QCOMPARE(actual.stormName, expected.stormName);
    QCOMPARE(actual.stormYearText, expected.stormYearText);
    QCOMPARE(actual.endpoint.host, expected.endpoint.host);
    QCOMPARE(actual.endpoint.port, expected.endpoint.port);
    QCOMPARE(actual.requestText, expected.requestText);
    QCOMPARE(actual.webUrl, expected.webUrl);
    QVERIFY(actual.service == expected.service);
}

// A request labelled the same in the pane and the status bar.
inline Request labelled(const QString &label, const Endpoint &endpoint, const QByteArray &text)
{
    Request request;
    request.headerLine = label;
    request.statusText = label;
    request.endpoint = endpoint;
    request.requestText = text;
    return request;
}

} // namespace skyvane
