#pragma once

#include "reports/Request.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace skyvane {

// What the report transfer needs of the main window. The window keeps the
// pane's text byte for byte itself (8-bit, one character per byte); the
// transfer sets the whole text at once, or adds the whole reply to it.
class TransferView {
public:
    virtual ~TransferView() = default;

    // Busy: caption "&Cancel" and the hourglass; idle: "&Get Report" and
    // the default pointer.
    virtual void setBusy(bool busy) = 0;
    virtual void setStatusText(const QString &text) = 0;
    // A modal critical box titled "Skyvane" with an OK button; returns
    // when it has been answered.
    virtual void showCritical(const QString &text) = 0;

    virtual QByteArray paneText() const = 0;
    virtual void setPaneText(const QByteArray &text) = 0;
    // The pane's text followed by text; a pane that can, adds it without
    // copying either.
    virtual void appendPaneText(const QByteArray &text) { setPaneText(paneText() + text); }
    // Caret after the first character, nothing selected: the pane shows
    // the top of the reply.
    virtual void placeCaretAfterFirstCharacter() = 0;
    // After a refusal: the box whose text was refused.
    virtual void focusChoice(ChoiceBox box) = 0;

    // The bytes received so far by the running request; nullopt when no
    // request is running (the panel then shows nothing).
    virtual void showProgress(std::optional<qint64> bytesReceived) = 0;
};

} // namespace skyvane
