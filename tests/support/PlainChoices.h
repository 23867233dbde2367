#pragma once

#include "reports/Choices.h"

#include <QMetaType>
#include <QStringList>

namespace skyvane {

// The window's choices as plain fields, for driving the request builder.
// Starts on the first entries a user typically picks.
struct PlainChoices : Choices {
    int tab = 0;
    QStringList reports{QStringLiteral("forecasts/FPUS04 "), QStringLiteral("Tornado Warnings"),
                        QStringLiteral("Atlantic Outlook"), QStringLiteral("Track-Data"),
                        QStringLiteral("Pick Custom Report")};
    QString stateText = QStringLiteral("Florida");
    QString cityText = QStringLiteral("Key West");
    QString name = QStringLiteral("Opal");
    QString year = QStringLiteral("95");
    CustomChoice custom;

    int currentTab() const override { return tab; }
    QString reportText(int index) const override { return reports.value(index - 1); }
    QString state() const override { return stateText; }
    QString city() const override { return cityText; }
    QString hurricaneName() const override { return name; }
    QString stormYear() const override { return year; }
    CustomChoice customReport() const override { return custom; }
};

} // namespace skyvane

Q_DECLARE_METATYPE(skyvane::PlainChoices)
