#pragma once

#include "reports/Choices.h"

#include <QList>
#include <QString>

namespace skyvane {

// One custom report.
struct LinkRecord {
    QString Title;      // shown in lists and as the header line
    QString Link;       // host[:port]/path as typed
    qint16 LinkType = 0; // 1 Gopher Text, 2 Gopher Image, 3 HTTP Text, 4 HTTP Image
    bool LinkCut = false; // the file holds a longer link than reading gives
};

// The custom reports as loaded, and which one is current. Shared by the
// main window and the custom dialogs; empty (nothing current) until the
// Custom Reports dialog is first loaded.
struct CustomSelection {
    // Entry n of the last load that found any is Links[n - 1]; use
    // hasLink()/link() for 1-based access.
    QList<LinkRecord> Links;
    qint16 LinkCount = 0;
    // The current entry's list position + 1. Not adjusted when entries are
    // added, edited or deleted, so it can lie outside Links.
    qint16 CurrentLinkIndex = 0;
    // Copies taken when an entry is made current.
    QString CurrentLink;
    qint16 CurrentLinkType = 0;
    bool CurrentLinkCut = false;

    bool hasLink(int n) const { return n >= 1 && n <= Links.size(); }
    const LinkRecord &link(int n) const { return Links.at(n - 1); }
};

// The process-wide selection.
CustomSelection &customSelection();

// The current custom report as the request builder reads it: the title
// is empty when CurrentLinkIndex lies outside Links.
CustomChoice currentCustomChoice(const CustomSelection &selection = customSelection());

// A number of the store: 16-bit, saturated at the ends of the range.
qint16 toStoreNumber(qint64 value);

// The numeric value of a text, rounded, as a number of the store.
qint16 roundedStoreNumber(const QString &text);

} // namespace skyvane
