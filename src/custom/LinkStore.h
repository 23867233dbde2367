#pragma once

#include "CustomSelection.h"

#include <QString>

namespace skyvane {

class LinkList;
class ProfileSection;
struct ProfileWrite;
struct Platform;

// The custom reports in the INI file beside the executable: one section
// named after the executable with keys Title<n>, Link<n>, LinkType<n>
// (entry n, from 1) and CurrentIndex (the saved list position, -1 for
// none). Every operation reads the file once and writes all its keys in
// one rewrite; the list shows the entries, and selecting in it makes an
// entry current.
class LinkStore {
public:
    LinkStore(const Platform &platform, LinkList &list, CustomSelection &selection);

    QString iniPath() const { return m_iniPath; }
    QString section() const { return m_section; }

    // Rebuilds the selection's links and the list from the file, then selects
    // the saved position again.
    void loadLinks();

    // The writes answer an empty text, or why the file could not be written
    // ("No space left on device"): it is then left as it was.

    // Appends an entry behind the listed ones; linkType is the link type
    // as a text.
    [[nodiscard]] QString addLink(const QString &title, const QString &link, const QString &linkType);
    // Replaces the three values of entry n.
    [[nodiscard]] QString rewriteLink(int n, const QString &title, const QString &link, qint16 linkType);
    // Removes the entry at list position p; the entries behind it move
    // down one number, and the list is loaded again. A failed write leaves
    // the list as it was too.
    [[nodiscard]] QString deleteLink(int p);
    // Records list position p (-1 for none) as the saved position.
    [[nodiscard]] QString saveCurrentIndex(int p);
    // Makes the entry at list position p current; -1 changes nothing.
    void makeLinkCurrent(int p);
    // Takes the current entry from the saved position in the file.
    void restoreCurrentLink();

private:
    ProfileSection readFile() const;
    QString write(const QList<ProfileWrite> &writes);

    LinkList &m_list;
    CustomSelection &m_selection;
    QString m_iniPath;
    QString m_section;
};

} // namespace skyvane
