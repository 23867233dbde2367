#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace skyvane {

// The fixed vocabulary of the main window's choice boxes and the tables that
// turn a chosen name into a request. Lists are in the order the boxes show
// them; lookups compare exactly (case-sensitive, no trimming), because the
// boxes are editable and a typed variant must not match.
namespace catalogue {

struct NamedSelector {
    QString name;
    QString selector;
};

enum class TrackingKind { Advisory, TrackData, TrackDataForStorm };

const QStringList &states();          // State: 51 entries
const QStringList &cities();          // City: 25 entries, "Rochester" twice
const QStringList &weatherReports();  // Report(1): each ends with one blank
const QList<NamedSelector> &severeReports();    // Report(2)
const QList<NamedSelector> &hurricaneReports(); // Report(3)
const QStringList &trackingKinds();   // Report(4)

// The names of a table, for filling its box.
QStringList names(const QList<NamedSelector> &table);

std::optional<QString> severeSelector(const QString &name);
std::optional<QString> hurricaneSelector(const QString &name);
std::optional<TrackingKind> trackingKind(const QString &text);

// Every tab 0 request asks for this; the weather report choice only labels it.
QString cityForecastSelector(const QString &state, const QString &city);

} // namespace catalogue
} // namespace skyvane
