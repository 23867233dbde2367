#pragma once

#include "nws/ServiceAsk.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace skyvane {

struct Endpoint {
    QString host;
    qint64 port = 0; // not checked here: the connection refuses what is no TCP port
    bool operator==(const Endpoint &) const = default;
};

// A box of the window whose text a refusal is about.
enum class ChoiceBox { HurricaneName, StormYear, State, City };

// What the request builder decides for one Get Report. The window applies
// it: header line into the pane, status text, flags, output file, then the
// transfer connects to the endpoint and sends the request text and LF.
struct Request {
    // Refused: nothing is sent, no flag set, no file opened. The window shows
    // refusal in the status bar and a critical box, and puts the focus in
    // the box it is about.
    bool refused = false;
    QString refusal;
    ChoiceBox refusedBox = ChoiceBox::HurricaneName;

    QString headerLine; // the pane's whole text is this + CR LF
    QString statusText;

    bool trackText = false;
    bool stormFile = false;
    bool imageFile = false;
    bool customRequest = false;

    QString fileName;      // output file in the program's folder; empty for none
    QString stormName;     // for the converter, with stormFile
    QString stormYearText; // for the converter, with stormFile

    Endpoint endpoint;
    QByteArray requestText; // sent followed by one LF

    // A custom link written as an http:// or https:// address: fetched over
    // HTTP(S) instead of the one-line exchange, so endpoint and requestText
    // stay empty. Empty for every other request.
    QUrl webUrl;

    // A report asked of the weather service's web API instead of a server's
    // one-line exchange: endpoint and requestText stay empty. Empty for
    // every other request.
    std::optional<ServiceAsk> service;
};

} // namespace skyvane
