#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace skyvane {

class SettingsStore;

// The choices remembered between runs: the texts of the first four tabs'
// boxes and the viewer setting.
struct Selections {
    QString viewerProgram;
    QString report1;
    QString state;
    QString city;
    QString report2;
    QString report3;
    QString report4;
    QString hurricaneName;
    QString stormYear;
    bool operator==(const Selections &) const = default;
};

// The storm season by its four-digit year; before July the season still
// running is last year's.
QString defaultStormYear(QDate today);

// tabCaptions: the captions of tabs 0 to 3, which name the store's sections.
// Both throw std::runtime_error when the store fails.
Selections restoreSelections(const SettingsStore &store, const QStringList &tabCaptions, QDate today);
void saveSelections(SettingsStore &store, const QStringList &tabCaptions, const Selections &selections);

} // namespace skyvane
