/*
 * One table maps each remembered choice to a settings section and key, so restoring and saving
 * walk the same rows in the same order. A row's section is "Viewer" or the caption of its tab.
 * Restoring falls back to the row's default value.
 */
#include "SavedSelections.h"

#include "platform/SettingsStore.h"

namespace skyvane {

namespace {

// One row of the store: section (a tab index, or -1 for "Viewer"), key,
// default, and the field it fills. Read and written in this order.
struct Row {
    int tab;
    const char *key;
    const char *defaultValue;
    QString Selections::*field;
};

// A null default stands for the storm year, which is computed from the date given to
// restoreSelections.
const Row rows[] = {
    {-1, "ProgramName", "AUTO", &Selections::viewerProgram},
    {0, "Report", "Metro Area Zone Fcst", &Selections::report1},
    {0, "State", "Florida", &Selections::state},
    {0, "City", "Key West", &Selections::city},
    {1, "Report", "Tropical Advisories", &Selections::report2},
    {2, "Report", "Atlantic Discussion", &Selections::report3},
    {3, "Report", "Advisory", &Selections::report4},
    {3, "HurricaneName", "Hurricane Name", &Selections::hurricaneName},
    {3, "StormYear", nullptr, &Selections::stormYear},
};

QString section(const Row &row, const QStringList &tabCaptions)
{
    // A tab index with no caption gives an empty section name.
    return row.tab < 0 ? QStringLiteral("Viewer") : tabCaptions.value(row.tab);
}

} // namespace

QString defaultStormYear(QDate today)
{
    int year = today.year();
    // Example: 2024-06-30 gives "2023" and 2024-07-01 gives "2024".
    if (today.month() < 7)
        year -= 1;
    return QString::number(year);
}

Selections restoreSelections(const SettingsStore &store, const QStringList &tabCaptions, QDate today)
{
    Selections selections;
    for (const Row &row : rows) {
        const QString fallback = row.defaultValue ? QString::fromLatin1(row.defaultValue) : defaultStormYear(today);
        // The member pointer fills the field that this row names.
        selections.*row.field = store.read(section(row, tabCaptions), QString::fromLatin1(row.key), fallback);
    }
    return selections;
}

void saveSelections(SettingsStore &store, const QStringList &tabCaptions, const Selections &selections)
{
    for (const Row &row : rows)
        store.write(section(row, tabCaptions), QString::fromLatin1(row.key), selections.*row.field);
}

} // namespace skyvane
