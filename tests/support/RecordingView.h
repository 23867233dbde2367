#pragma once

#include "transfer/TransferView.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace skyvane::test {

// The main window as the transfer sees it: keeps the pane's bytes, the
// latest status text, the critical boxes and the progress shown, and logs
// every call in order.
class RecordingView : public TransferView {
public:
    QStringList log;
    QByteArray pane;
    int paneSets = 0;
    bool busy = false;
    QString status;
    QStringList criticals;
    QList<std::optional<qint64>> progress;

    void setBusy(bool on) override
    {
        busy = on;
        log << (on ? QStringLiteral("busy") : QStringLiteral("idle"));
    }
    void setStatusText(const QString &text) override
    {
        status = text;
        log << QStringLiteral("status:") + text;
    }
    void showCritical(const QString &text) override
    {
        criticals << text;
        log << QStringLiteral("critical:") + text;
    }
    QByteArray paneText() const override { return pane; }
    void setPaneText(const QByteArray &text) override
    {
        pane = text;
        ++paneSets;
        log << QStringLiteral("pane");
    }
    void placeCaretAfterFirstCharacter() override { log << QStringLiteral("caret"); }
    void focusChoice(ChoiceBox box) override
    {
        static const char *const names[] = {"HurricaneName", "StormYear", "State", "City"};
        log << QStringLiteral("focus ") + QLatin1String(names[int(box)]);
    }
    void showProgress(std::optional<qint64> bytes) override { progress << bytes; }
};

} // namespace skyvane::test
