#pragma once

#include <QString>
#include <QUrl>

namespace skyvane {

// What one report asks of the weather service's web API: the first address
// and how the answers read. The report may take more answers than the
// first (a product list, then the product).
struct ServiceAsk {
    enum class Kind {
        None,          // nothing can be asked: problem says why
        Alerts,        // the active alerts of the events asked
        LatestProduct, // the newest product of a list, then its text
        Forecast,      // a place's point, then the forecast it links to
        Advisory,      // the newest public advisory whose text names the storm
    };

    Kind kind = Kind::None;
    QUrl service; // the service's own address, below which its products lie
    QUrl url;
    // Alerts: the events asked for, as the report names them ("Flood Warning
    // or Flash Flood Warning"; empty for every alert). LatestProduct: the
    // product ("AXNT20 from KNHC"). Advisory: the storm's name.
    QString subject;
    QString problem; // Kind::None only: the status text that tells why

    bool operator==(const ServiceAsk &) const = default;
};

} // namespace skyvane
