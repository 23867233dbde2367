#pragma once

#include "reports/Choices.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace skyvane {

// One custom report.
struct LinkRecord {
    QString title;      // shown in lists and as the header line
    QString link;       // host[:port]/path as typed
    qint16 linkType = 0; // 1 Gopher Text, 2 Gopher Image, 3 HTTP Text, 4 HTTP Image
    bool linkCut = false; // the file holds a longer link than reading gives
};

// The custom reports as loaded, and which one is current. The main window
// owns it and hands it to the store and the dialogs; empty (nothing
// current) until the Custom Reports dialog is first loaded.
class CustomSelection : public QObject {
    Q_OBJECT
public:
    explicit CustomSelection(QObject *parent = nullptr);

    // Entry n of the last load that found any is links()[n - 1]; use
    // hasLink()/link() for 1-based access.
    const QList<LinkRecord> &links() const { return m_links; }
    qint16 linkCount() const;
    bool hasLink(int n) const { return n >= 1 && n <= m_links.size(); }
    const LinkRecord &link(int n) const { return m_links.at(n - 1); }
    void setLinks(const QList<LinkRecord> &links);

    // The current entry's list position + 1. Not adjusted when entries are
    // added, edited or deleted, so it can lie outside links().
    qint16 currentLinkIndex() const { return m_currentLinkIndex; }
    // Copies taken when an entry is made current.
    QString currentLink() const { return m_currentLink; }
    qint16 currentLinkType() const { return m_currentLinkType; }
    bool currentLinkCut() const { return m_currentLinkCut; }
    void setCurrent(qint16 index, const QString &link, qint16 linkType, bool linkCut);

    // The title of the current entry, when links() has one at its index.
    std::optional<QString> currentTitle() const;
    // The current custom report as the request builder reads it.
    CustomChoice currentChoice() const;

signals:
    void linksChanged();
    void currentChanged();

private:
    QList<LinkRecord> m_links;
    qint16 m_currentLinkIndex = 0;
    QString m_currentLink;
    qint16 m_currentLinkType = 0;
    bool m_currentLinkCut = false;
};

// A number of the store: 16-bit, saturated at the ends of the range.
qint16 toStoreNumber(qint64 value);

// The numeric value of a text, rounded, as a number of the store.
qint16 roundedStoreNumber(const QString &text);

} // namespace skyvane
