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
    LinkStore(const Platform &platform, LinkList &list, CustomSelection &selection = customSelection());

    QString iniPath() const { return m_iniPath; }
    QString section() const { return m_section; }

    // The value of KeyName, Default when the key is missing.
    QString GetiniString(const QString &KeyName, const QString &Default) const;

    // Rebuilds Links, LinkCount and the list from the file, then selects
    // the saved position again.
    void LoadLinks();

    // The writes answer an empty text, or why the file could not be written
    // ("No space left on device"): it is then left as it was.

    // Appends an entry behind the listed ones; vFileType is the link type
    // as a text.
    [[nodiscard]] QString AddLink(const QString &Title, const QString &Link, const QString &vFileType);
    // Replaces the three values of entry n.
    [[nodiscard]] QString RewriteLink(int n, const QString &Title, const QString &Link, qint16 LinkType);
    // Removes the entry at list position p; the entries behind it move
    // down one number, and the list is loaded again. A failed write leaves
    // the list as it was too.
    [[nodiscard]] QString DeleteLink(int p);
    // Records list position p (-1 for none) as the saved position.
    [[nodiscard]] QString SaveCurrentIndex(int p);
    // Makes the entry at list position p current; -1 changes nothing.
    void MakeLinkCurrent(int p);
    // Takes the current entry from the saved position in the file.
    void RestoreCurrentLink();

private:
    ProfileSection readFile() const;
    QString write(const QList<ProfileWrite> &writes);

    LinkList &m_list;
    CustomSelection &m_selection;
    QString m_iniPath;
    QString m_section;
};

} // namespace skyvane
