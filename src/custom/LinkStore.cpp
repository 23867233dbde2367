#include "LinkStore.h"

#include "LinkList.h"
#include "reports/NumberText.h"
#include "platform/Platform.h"
#include "platform/ProfileString.h"

#include <limits>

namespace skyvane {

namespace {

QString key(const char *word, int n)
{
    return QLatin1String(word) + QString::number(n);
}

const QString currentIndexKey = QStringLiteral("CurrentIndex");

// Entry numbers are 16-bit: the run of entries ends at the largest one.
constexpr int lastEntryNumber = std::numeric_limits<qint16>::max();

// The three keys of entry n with their values.
QList<ProfileWrite> entryWrites(int n, const QString &title, const QString &link, const QString &linkType)
{
    return {{key("Title", n), title}, {key("Link", n), link}, {key("LinkType", n), linkType}};
}

} // namespace

LinkStore::LinkStore(const Platform &platform, LinkList &list, CustomSelection &selection)
    : m_list(list)
    , m_selection(selection)
    , m_iniPath(platform.iniPath())
    , m_section(platform.programBaseName)
{
    m_list.setSelectionHandler([this](int position) { makeLinkCurrent(position); });
}

QString LinkStore::write(const QList<ProfileWrite> &writes)
{
    // One rewrite for all of an operation's keys, so that a program ended
    // halfway, or a write that fails, leaves the file as it was before or
    // after, never between.
    return putProfileStrings(m_iniPath, m_section, writes);
}

ProfileSection LinkStore::readFile() const
{
    return ProfileSection(m_iniPath, m_section);
}

void LinkStore::loadLinks()
{
    // One reading of the file serves every key: reading it per key made a
    // long list take time growing with the square of its length.
    const ProfileSection file = readFile();
    m_list.clearItems();
    QList<LinkRecord> found;
    for (int n = 1; n <= lastEntryNumber; ++n) {
        LinkRecord record;
        record.title = file.value(key("Title", n), QString());
        if (record.title.isEmpty())
            break;
        record.link = file.value(key("Link", n), QString());
        if (record.link.isEmpty())
            break;
        record.linkCut = file.isCut(key("Link", n));
        record.linkType = roundedStoreNumber(file.value(key("LinkType", n), QStringLiteral("0")));
        if (record.linkType == 0)
            break;
        found.append(record);
        m_list.appendItem(record.title, n);
    }
    if (found.isEmpty())
        return; // the links of the last load that found any stay
    m_selection.setLinks(found);

    const qint16 saved = roundedStoreNumber(file.value(currentIndexKey, QStringLiteral("-1")));
    if (saved >= 0 && saved < m_list.itemCount())
        m_list.setSelectedPosition(saved);
}

QString LinkStore::addLink(const QString &title, const QString &link, const QString &linkType)
{
    return write(entryWrites(m_list.itemCount() + 1, title, link, numberText(roundedStoreNumber(linkType))));
}

QString LinkStore::rewriteLink(int n, const QString &title, const QString &link, qint16 linkType)
{
    return write(entryWrites(n, title, link, numberText(linkType)));
}

QString LinkStore::deleteLink(int p)
{
    if (p < 0)
        return {};
    // Read once: the moves write only numbers below the one read next. The
    // moves and the emptied keys go into the file in one rewrite. Moves end
    // at the largest entry number, as the list does; keys beyond it stay.
    const ProfileSection file = readFile();
    QList<ProfileWrite> writes;
    for (int m = p + 2; m <= lastEntryNumber; ++m) {
        const QString title = file.value(key("Title", m), QString());
        if (title.isEmpty())
            break;
        const QString link = file.value(key("Link", m), QString());
        if (link.isEmpty())
            break;
        // Copied as read; the move stops only at a value of exactly 0.
        const QString linkType = file.value(key("LinkType", m), QStringLiteral("0"));
        if (numericValue(linkType) == 0.0)
            break;
        writes += entryWrites(m - 1, title, link, linkType);
    }
    writes += entryWrites(m_list.itemCount(), QString(), QString(), QString());
    const QString problem = write(writes);
    if (problem.isEmpty())
        loadLinks();
    return problem;
}

QString LinkStore::saveCurrentIndex(int p)
{
    return write({{currentIndexKey, numberText(p)}});
}

void LinkStore::makeLinkCurrent(int p)
{
    if (p < 0 || p >= m_list.itemCount())
        return;
    const int n = m_list.itemNumber(p);
    if (!m_selection.hasLink(n))
        return;
    const LinkRecord &record = m_selection.link(n);
    m_selection.setCurrent(toStoreNumber(p + 1), record.link, record.linkType, record.linkCut);
}

void LinkStore::restoreCurrentLink()
{
    const ProfileSection file = readFile();
    const qint16 saved = roundedStoreNumber(file.value(currentIndexKey, QStringLiteral("-1")));
    if (saved == -1)
        return;
    const int n = saved + 1;
    m_selection.setCurrent(toStoreNumber(n), file.value(key("Link", n), QString()),
                           roundedStoreNumber(file.value(key("LinkType", n), QString())), file.isCut(key("Link", n)));
}

} // namespace skyvane
