/*
 * Tests LinkStore, which keeps numbered custom report entries (the TitleN, LinkN and LinkTypeN
 * keys of the [Skyvane] section in Skyvane.ini in the program folder) in step with a
 * LinkListWidget and a CustomSelection. Each test starts from a fresh temporary folder, writes the
 * INI bytes it needs and calls loadLinks. It then calls one of addLink, rewriteLink, deleteLink,
 * saveCurrentIndex, makeLinkCurrent or restoreCurrentLink, and compares the file byte for byte
 * along with the list, its numbers and the current link. Saved positions count list places from 0,
 * while entry numbers and the current link index start at 1. Deletion is also compared with a
 * reference that renumbers key by key through the profile-string functions.
 */
#include "DiskFaults.h"
#include "Files.h"
#include "custom/CustomSelection.h"
#include "custom/LinkListWidget.h"
#include "custom/LinkStore.h"
#include "platform/Platform.h"
#include "platform/ProfileString.h"
#include "reports/NumberText.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <QtTest>

using namespace skyvane;

namespace {

// The INI lines of entries as the program writes them.
QByteArray entries(const QList<QByteArrayList> &rows, int first = 1)
{
    QByteArray text;
    // Numbers run on from first, so entries(rows, 5) writes keys 5, 6 and 7. Types are copied as
    // given, so " 1" keeps the blank that the store writes before a positive type.
    int n = first;
    for (const QByteArrayList &row : rows) {
        const QByteArray number = QByteArray::number(n++);
        text += "Title" + number + "=" + row.at(0) + "\r\n";
        text += "Link" + number + "=" + row.at(1) + "\r\n";
        text += "LinkType" + number + "=" + row.at(2) + "\r\n";
    }
    return text;
}

// Three well-formed entries used by most tests; the second link carries a port, and each type has
// its leading blank.
const QList<QByteArrayList> ThreeEntries{
    {"Alpha", "alpha.example/0/a", " 1"},
    {"Bravo", "bravo.example:7070/b.gif", " 2"},
    {"Charlie", "charlie.example/c", " 3"},
};

// A deletion as it was done before it became one rewrite: the renumbering
// key by key, each write a rewrite of the file. Kept to check the one-pass
// delete against it.
void deleteStepByStep(const QString &path, int p, int listed)
{
    const QString section = QStringLiteral("Skyvane");
    // Each key is the word followed by the entry number, for example Title3.
    auto read = [&](const char *word, int n, const QString &fallback) {
        return readProfileString(path, section, QLatin1String(word) + QString::number(n), fallback);
    };
    auto write = [&](const char *word, int n, const QString &value) {
        writeProfileString(path, section, QLatin1String(word) + QString::number(n), value);
    };
    // Moves each entry m down to m - 1, starting just after the deleted entry p + 1, so with p = 0
    // entry 2 becomes entry 1. The walk stops at 32767, or at the first entry whose title or link
    // is empty or whose type reads as exactly 0; a missing type counts as "0".
    for (int m = p + 2; m <= 32767; ++m) {
        const QString title = read("Title", m, {});
        if (title.isEmpty())
            break;
        const QString link = read("Link", m, {});
        if (link.isEmpty())
            break;
        const QString linkType = read("LinkType", m, QStringLiteral("0"));
        if (numericValue(linkType) == 0.0)
            break;
        write("Title", m - 1, title);
        write("Link", m - 1, link);
        write("LinkType", m - 1, linkType);
    }
    // The keys of the last listed number are then written empty whatever happened above: with p =
    // 0 and three entries listed, Title3, Link3 and LinkType3 end up blank.
    write("Title", listed, {});
    write("Link", listed, {});
    write("LinkType", listed, {});
}

// A long file as hand edits leave it, before and after deleting its first
// entry: keys in other cases and with blanks around, values quoted or with
// blanks, types with and without their blank, LF-only lines, comments. The
// deletion gives each key line the value read under the next number, ends
// it with CR LF and keeps every other line.
struct LongFile {
    // The file as written before the deletion.
    QByteArray before;
    // The bytes expected once the first entry is deleted.
    QByteArray after;
};

// Builds count entries whose shape depends on n. Entries where n divides by 13 end their lines in
// LF only; by 7, the title key is " tItleN ="; by 11, the link key is "LINKN=". Titles are quoted
// when n % 3 is 0 and get two leading blanks when it is 1. Even entries write their type after a
// blank, and a comment line comes before every hundredth entry.
LongFile longHandEditedFile(int count)
{
    const auto number = [](int n) { return QByteArray::number(n); };
    const auto title = [&](int n) { return "Report " + number(n); };
    const auto link = [&](int n) { return "h" + number(n % 17) + ".example:7070/0/" + number(n); };
    const auto type = [&](int n) { return number(n % 4 + 1); };
    // A comment, an [Other] section whose Title1 has to stay as it is, and the section header in
    // lower case with blanks, ending in LF.
    const QByteArray head = "; my reports\r\n[Other]\r\nTitle1=not ours\r\n[ skyvane ]\nCurrentIndex= 0\r\n";
    const QByteArray tail = "\r\n[Other2]\nTitle2=not ours either";
    LongFile file{head, head};
    for (int n = 1; n <= count; ++n) {
        const QByteArray end = n % 13 == 0 ? "\n" : "\r\n";
        const QByteArray titleKey = n % 7 == 0 ? " tItle" + number(n) + " =" : "Title" + number(n) + "=";
        const QByteArray linkKey = n % 11 == 0 ? "LINK" + number(n) + "=" : "Link" + number(n) + "=";
        const QByteArray typeKey = "LinkType" + number(n) + "=";
        const QByteArray titleRaw = n % 3 == 0 ? '"' + title(n) + '"' : n % 3 == 1 ? "  " + title(n) : title(n);
        const QByteArray typeRaw = n % 2 == 0 ? " " + type(n) : type(n);
        if (n % 100 == 0) {
            file.before += "; entries from " + number(n) + end;
            file.after += "; entries from " + number(n) + end;
        }
        file.before += titleKey + titleRaw + end + linkKey + link(n) + end + typeKey + typeRaw + end;
        const bool last = n == count;
        // Each key keeps its own spelling but takes entry n + 1's value as read, ending in CR LF.
        // For n = 3, the line Title3="Report 3" becomes Title3=Report 4. The last number gets
        // empty values.
        file.after += titleKey + (last ? "" : title(n + 1)) + "\r\n" + linkKey + (last ? "" : link(n + 1)) + "\r\n"
                      + typeKey + (last ? "" : type(n + 1)) + "\r\n";
    }
    // Another section without a final line end, left untouched in both.
    file.before += tail;
    file.after += tail;
    return file;
}

} // namespace

class TestLinkStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void loadsEntries_data();
    void loadsEntries();
    void entryTenUsesItsOwnKeys();
    void loadsManyEntries();
    void loadFindingNothingKeepsLinks();
    void restoresCurrentLink_data();
    void restoresCurrentLink();
    void addLinkWritesBehindTheList();
    void emptyTitleEndsListUntilNextAdd();
    void rewriteLinkReplacesInPlace();
    void deleteLink_data();
    void deleteLink();
    void deleteLeavesStaleKeysAndOtherLines();
    void deleteAsStepByStep_data();
    void deleteAsStepByStep();
    void deleteFirstOfTenThousand();
    void deleteMovesNoEntryBeyondTheLargestNumber();
    void saveCurrentIndex_data();
    void saveCurrentIndex();
    void selectingMakesCurrentAsCopies();
    void selectionTellsWhatChanged_data();
    void selectionTellsWhatChanged();
    void fileIsTheOwnersOnly_data();
    void fileIsTheOwnersOnly();
    void cutLinkIsMarked_data();
    void cutLinkIsMarked();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();

private:
    QString iniPath() const { return m_dir->filePath(QStringLiteral("Skyvane.ini")); }
    void putFile(const QByteArray &bytes) const;
    QByteArray fileBytes() const;
    QStringList listTitles() const;
    void newRun();

    // A new temporary folder for each test; the INI file lives in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Points the store at the temporary folder, with the base name that the tests expect to give
    // Skyvane.ini.
    Platform m_platform;
    // Kept across newRun, so the widget's items and selection carry over a simulated restart.
    std::unique_ptr<LinkListWidget> m_list;
    std::unique_ptr<CustomSelection> m_selection;
    // Constructed with the platform, list and selection above, and destroyed before the list and
    // selection.
    std::unique_ptr<LinkStore> m_store;
};

void TestLinkStore::init()
{
    // Each test starts with an empty folder, so no INI file exists until a test writes one.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_platform.programFolder = m_dir->path();
    m_platform.programBaseName = QStringLiteral("Skyvane");
    m_list = std::make_unique<LinkListWidget>();
    newRun();
}

// What a new run of the program starts with: nothing loaded, nothing current.
void TestLinkStore::newRun()
{
    // The store is reset first because it was constructed with the selection that is replaced
    // next.
    m_store.reset();
    m_selection = std::make_unique<CustomSelection>();
    m_store = std::make_unique<LinkStore>(m_platform, *m_list, *m_selection);
}

void TestLinkStore::cleanup()
{
    // The store goes before the selection and list it was given.
    m_store.reset();
    m_selection.reset();
    m_list.reset();
}

void TestLinkStore::putFile(const QByteArray &bytes) const
{
    QVERIFY(test::writeBytes(iniPath(), bytes));
}

QByteArray TestLinkStore::fileBytes() const
{
    return test::readBytes(iniPath());
}

QStringList TestLinkStore::listTitles() const
{
    QStringList titles;
    // A list item whose number is not its position plus one adds a marker after its title, so a
    // comparison with plain titles fails on misnumbering.
    for (int p = 0; p < m_list->itemCount(); ++p) {
        titles << m_list->itemText(p);
        if (m_list->itemNumber(p) != p + 1)
            titles << QStringLiteral("<wrong number>");
    }
    return titles;
}

void TestLinkStore::loadsEntries_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<QString>("currentLink");
    QTest::addColumn<int>("currentType");

    const QByteArray section = "[Skyvane]\r\n";
    const QStringList abc{"Alpha", "Bravo", "Charlie"};

    // Nothing listed or selected (-1), current index 0, empty link, type 0.
    QTest::newRow("no file") << QByteArray() << QStringList() << -1 << 0 << "" << 0;
    QTest::newRow("other section only") << QByteArray("[Other]\r\n" + entries(ThreeEntries)) << QStringList()
                                        << -1 << 0 << "" << 0;
    // CurrentIndex 1 is the second position, so Bravo is selected and becomes current as entry 2.
    QTest::newRow("saved position selects and makes current")
        << section + entries(ThreeEntries) + "CurrentIndex= 1\r\n" << abc << 1 << 2 << "bravo.example:7070/b.gif"
        << 2;
    QTest::newRow("first position with its blank")
        << section + "CurrentIndex= 0\r\n" + entries(ThreeEntries) << abc << 0 << 1 << "alpha.example/0/a" << 1;
    QTest::newRow("no saved position") << section + entries(ThreeEntries) << abc << -1 << 0 << "" << 0;
    // -1 and positions past the three entries select nothing and make nothing current.
    QTest::newRow("saved -1") << section + entries(ThreeEntries) + "CurrentIndex=-1\r\n" << abc << -1 << 0 << ""
                              << 0;
    QTest::newRow("saved beyond the list") << section + entries(ThreeEntries) + "CurrentIndex= 3\r\n" << abc << -1
                                           << 0 << "" << 0;
    // 2.5 rounds to 2, the third position, so Charlie becomes current as entry 3.
    QTest::newRow("saved position rounded half to even")
        << section + entries(ThreeEntries) + "CurrentIndex=2.5\r\n" << abc << 2 << 3 << "charlie.example/c" << 3;
    // Section and key names match in any case and with blanks around the key. The double quotes go
    // while the blanks inside them stay, the single quotes go as well, and the [Other] section's
    // entry 2 is not read.
    QTest::newRow("hand edited: case, blanks, quotes")
        << QByteArray("; mine\r\n[SKYVANE]\r\n title1 = \"  Alpha  \"\r\nLINK1='a.example/x'\r\nlinktype1 =4\r\n"
                      "currentindex=0\r\n[Other]\r\nTitle2=not ours\r\nLink2=x\r\nLinkType2=1\r\n")
        << QStringList{"  Alpha  "} << 0 << 1 << "a.example/x" << 4;
    QTest::newRow("LF-only, no final line end")
        << QByteArray("[Skyvane]\nTitle1=A\nLink1=a/x\nLinkType1=3\nCurrentIndex= 0") << QStringList{"A"} << 0 << 1
        << "a/x" << 3;

    // Entry 1 is good, entry 2 is broken in the given way and entry 3 is good again; only Alpha is
    // listed, so the list never reads past the broken entry.
    auto endsAtTwo = [&](const char *name, const QByteArray &second) {
        QTest::newRow(name) << section + entries({ThreeEntries.at(0)}) + second + entries({ThreeEntries.at(2)}, 3)
                            << QStringList{"Alpha"} << -1 << 0 << "" << 0;
    };
    endsAtTwo("empty title ends the list", "Title2=\r\nLink2=b\r\nLinkType2=1\r\n");
    endsAtTwo("missing title ends the list", "Link2=b\r\nLinkType2=1\r\n");
    endsAtTwo("empty link ends the list", "Title2=B\r\nLink2=\r\nLinkType2=1\r\n");
    endsAtTwo("link type 0 ends the list", "Title2=B\r\nLink2=b\r\nLinkType2= 0\r\n");
    endsAtTwo("empty link type ends the list", "Title2=B\r\nLink2=b\r\nLinkType2=\r\n");
    endsAtTwo("link type without a number ends the list", "Title2=B\r\nLink2=b\r\nLinkType2=Gopher\r\n");
    endsAtTwo("missing link type ends the list", "Title2=B\r\nLink2=b\r\n");
    // 0.4 rounds to 0 and ends the list just as an explicit 0 does.
    endsAtTwo("link type rounding to 0 ends the list", "Title2=B\r\nLink2=b\r\nLinkType2=0.4\r\n");

    // Negative and large types are listed; as the current type, 70000 comes out as 32767.
    QTest::newRow("unusual link types are listed")
        << section + entries({{"Neg", "n/x", "-3"}, {"Seven", "s/x", "7"}, {"Big", "b/x", "70000"}})
               + "CurrentIndex= 2\r\n"
        << QStringList{"Neg", "Seven", "Big"} << 2 << 3 << "b/x" << 32767;
}

void TestLinkStore::loadsEntries()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, titles);
    QFETCH(int, selected);
    QFETCH(int, currentIndex);
    QFETCH(QString, currentLink);
    QFETCH(int, currentType);
    // An empty file column writes no file at all.
    if (!file.isEmpty())
        putFile(file);

    m_store->loadLinks();

    const CustomSelection &s = *m_selection;
    QCOMPARE(listTitles(), titles);
    QCOMPARE(m_list->selectedPosition(), selected);
    // The selection's count and its list of links match what the widget shows.
    QCOMPARE(int(s.linkCount()), titles.size());
    QCOMPARE(s.links().size(), titles.size());
    for (int n = 1; n <= titles.size(); ++n)
        QCOMPARE(s.link(n).title, titles.at(n - 1));
    // The current index is the entry number, one more than the selected position.
    QCOMPARE(int(s.currentLinkIndex()), currentIndex);
    QCOMPARE(s.currentLink(), currentLink);
    QCOMPARE(int(s.currentLinkType()), currentType);
    if (file.isEmpty())
        QVERIFY(!QFile::exists(iniPath())); // loading never creates the file
}

void TestLinkStore::entryTenUsesItsOwnKeys()
{
    QList<QByteArrayList> ten;
    for (int n = 1; n <= 10; ++n)
        ten.append({"T" + QByteArray::number(n), "h/" + QByteArray::number(n), " 1"});
    // The empty Title11 ends the list at 10, and Title1x is a key of no entry. CurrentIndex 9
    // selects position 9, which is entry 10.
    putFile("[Skyvane]\r\n" + entries(ten) + "Title11=\r\nTitle1x=not an entry\r\nCurrentIndex= 9\r\n");
    m_store->loadLinks();
    QCOMPARE(m_list->itemCount(), 10);
    QCOMPARE(m_list->itemText(9), QStringLiteral("T10"));
    QCOMPARE(m_selection->currentLink(), QStringLiteral("h/10"));
    QCOMPARE(int(m_selection->currentLinkIndex()), 10);
}

void TestLinkStore::loadsManyEntries()
{
    // More entries than the 16-bit entry numbers reach: every number up to
    // the largest is listed, in one pass over the file.
    QList<QByteArrayList> many;
    for (int n = 1; n <= 40000; ++n)
        many.append({"T" + QByteArray::number(n), "h/" + QByteArray::number(n), " 3"});
    putFile("[Skyvane]\r\n" + entries(many) + "CurrentIndex= 32766\r\n");
    m_store->loadLinks();
    // The 40000 entries give 32767 items, and position 32766 holds entry 32767.
    QCOMPARE(m_list->itemCount(), 32767);
    QCOMPARE(m_list->itemText(32766), QStringLiteral("T32767"));
    QCOMPARE(m_list->itemNumber(32766), 32767);
    QCOMPARE(m_selection->currentLink(), QStringLiteral("h/32767"));
    QCOMPARE(int(m_selection->linkCount()), 32767);
}

void TestLinkStore::loadFindingNothingKeepsLinks()
{
    putFile("[Skyvane]\r\n" + entries(ThreeEntries) + "CurrentIndex= 2\r\n");
    m_store->loadLinks();
    // A second load that finds no entries.
    putFile("[Skyvane]\r\nTitle1=\r\n");
    m_store->loadLinks();
    // The widget empties, but the selection keeps its three links, with Charlie still current as
    // entry 3.
    QCOMPARE(m_list->itemCount(), 0);
    QCOMPARE(int(m_selection->linkCount()), 3);
    QCOMPARE(m_selection->links().size(), 3);
    QCOMPARE(int(m_selection->currentLinkIndex()), 3);
    QCOMPARE(m_selection->currentChoice().title, std::optional<QString>(QStringLiteral("Charlie")));

    // A shorter list than before shrinks the links.
    putFile("[Skyvane]\r\n" + entries({ThreeEntries.at(0)}));
    m_store->loadLinks();
    QCOMPARE(m_selection->links().size(), 1);
    QCOMPARE(m_selection->currentChoice().title, std::nullopt); // index 3 lies beyond the links
    QCOMPARE(m_selection->currentChoice().link, QStringLiteral("charlie.example/c"));
}

void TestLinkStore::restoresCurrentLink_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<QString>("currentLink");
    QTest::addColumn<int>("currentType");
    QTest::addColumn<bool>("titled");

    const QByteArray three = "[Skyvane]\r\n" + entries(ThreeEntries);
    QTest::newRow("listed entry") << three + "CurrentIndex= 1\r\n" << 2 << "bravo.example:7070/b.gif" << 2 << true;
    QTest::newRow("none saved") << three << 0 << "" << 0 << false;
    QTest::newRow("saved -1") << three + "CurrentIndex=-1\r\n" << 0 << "" << 0 << false;
    // Saved position 3 names entry 4, whose keys are empty: the index 4 is kept with no link, type
    // or title.
    QTest::newRow("beyond the list, keys emptied by a deletion")
        << three + "Title4=\r\nLink4=\r\nLinkType4=\r\nCurrentIndex= 3\r\n" << 4 << "" << 0 << false;
    // The empty Title2 lists only Alpha, yet restoring position 1 reads entry 2's link and type
    // straight from the file; an unlisted entry has no title.
    QTest::newRow("beyond the list, stale keys in the file")
        << "[Skyvane]\r\n" + entries({ThreeEntries.at(0)}) + "Title2=\r\nLink2=old.example/x\r\nLinkType2= 4\r\n"
               "CurrentIndex= 1\r\n"
        << 2 << "old.example/x" << 4 << false;
}

void TestLinkStore::restoresCurrentLink()
{
    QFETCH(QByteArray, file);
    QFETCH(int, currentIndex);
    QFETCH(QString, currentLink);
    QFETCH(int, currentType);
    QFETCH(bool, titled);
    putFile(file);

    // Restore follows load, as at program start.
    m_store->loadLinks();
    m_store->restoreCurrentLink();

    const CustomChoice choice = m_selection->currentChoice();
    QCOMPARE(int(m_selection->currentLinkIndex()), currentIndex);
    QCOMPARE(choice.link, currentLink);
    QCOMPARE(choice.linkType, currentType);
    // Only an entry that is in the list gives the current choice a title.
    QCOMPARE(choice.title.has_value(), titled);
}

void TestLinkStore::addLinkWritesBehindTheList()
{
    m_store->loadLinks();
    // No file yet: the add creates the file and the section, and writes the type after a blank.
    QCOMPARE(m_store->addLink(QStringLiteral("Radar"), QStringLiteral("maps.example/radar.gif"), QStringLiteral("2")),
             QString());
    QCOMPARE(fileBytes(), QByteArray("[Skyvane]\r\nTitle1=Radar\r\nLink1=maps.example/radar.gif\r\nLinkType1= 2\r\n"));

    // Written behind the listed entries, whatever the file holds after them.
    putFile("[Skyvane]\r\n" + entries(ThreeEntries.mid(0, 2)) + "Title3=\r\nLink3=\r\nLinkType3=\r\n"
            + "[Other]\r\nx=1\r\n");
    m_store->loadLinks();
    // The new entry takes number 3, the first after the two listed entries. It fills the emptied
    // keys in place and leaves the [Other] section after them.
    QCOMPARE(m_store->addLink(QStringLiteral("Delta"), QStringLiteral("d/x"), QStringLiteral("4")), QString());
    QCOMPARE(fileBytes(), "[Skyvane]\r\n" + entries(ThreeEntries.mid(0, 2))
                              + "Title3=Delta\r\nLink3=d/x\r\nLinkType3= 4\r\n[Other]\r\nx=1\r\n");
    m_store->loadLinks();
    QCOMPARE(listTitles(), (QStringList{"Alpha", "Bravo", "Delta"}));
}

void TestLinkStore::emptyTitleEndsListUntilNextAdd()
{
    putFile("[Skyvane]\r\n" + entries(ThreeEntries));
    m_store->loadLinks();
    // An empty title on entry 2 ends the list after Alpha.
    QCOMPARE(m_store->rewriteLink(2, QString(), QStringLiteral("b/x"), 1), QString());
    m_store->loadLinks();
    QCOMPARE(listTitles(), QStringList{"Alpha"});

    // Added after the single listed entry, it fills number 2, so Charlie under number 3 is listed
    // again.
    QCOMPARE(m_store->addLink(QStringLiteral("Bravo again"), QStringLiteral("b/y"), QStringLiteral("1")),
             QString());
    m_store->loadLinks();
    QCOMPARE(listTitles(), (QStringList{"Alpha", "Bravo again", "Charlie"}));
}

void TestLinkStore::rewriteLinkReplacesInPlace()
{
    // A lower-case section name and a comment line, both kept by the rewrite.
    putFile("[skyvane]\r\n; hand note\r\n" + entries(ThreeEntries) + "CurrentIndex= 1\r\n");
    m_store->loadLinks();
    // Only entry 2's three lines change, and the type 3 is written after a blank.
    QCOMPARE(m_store->rewriteLink(2, QStringLiteral("Bravo 2"), QStringLiteral("b2/x"), 3), QString());
    QCOMPARE(fileBytes(), "[skyvane]\r\n; hand note\r\n"
                              + entries({ThreeEntries.at(0), {"Bravo 2", "b2/x", " 3"}, ThreeEntries.at(2)})
                              + "CurrentIndex= 1\r\n");
    // A copy: the current report keeps what it was made current with.
    QCOMPARE(m_selection->currentLink(), QStringLiteral("bravo.example:7070/b.gif"));
    QCOMPARE(int(m_selection->currentLinkType()), 2);
}

void TestLinkStore::deleteLink_data()
{
    QTest::addColumn<QByteArray>("saved"); // the CurrentIndex line
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("keysAfter");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<QString>("currentLink");
    QTest::addColumn<int>("currentType");

    // The keys of number 3 as left after one of three entries is deleted.
    const QByteArray emptied3 = "Title3=\r\nLink3=\r\nLinkType3=\r\n";
    // Moved entries carry their type as read, without the blank.
    const QByteArray bcMoved = entries({{"Bravo", "bravo.example:7070/b.gif", "2"}, {"Charlie", "charlie.example/c", "3"}});

    // Deleting position 2 moves nothing and empties number 3. Nothing is selected, but Charlie
    // stays current with index 3.
    QTest::newRow("last entry: nothing moves")
        << QByteArray("CurrentIndex= 2\r\n") << 2 << entries(ThreeEntries.mid(0, 2)) + emptied3
        << QStringList{"Alpha", "Bravo"} << -1 << 3 << "charlie.example/c" << 3;
    // Once entry 1 is gone, saved position 1 holds Charlie, which is selected and becomes current
    // as entry 2.
    QTest::newRow("first of three, saved 1: the entry moved in becomes current")
        << QByteArray("CurrentIndex= 1\r\n") << 0 << bcMoved + emptied3 << QStringList{"Bravo", "Charlie"} << 1 << 2
        << "charlie.example/c" << 3;
    // Saved position 2 lies past the two remaining entries, so nothing is selected and Charlie,
    // current since the load, keeps index 3.
    QTest::newRow("first of three, saved 2: current kept, index beyond the list")
        << QByteArray("CurrentIndex= 2\r\n") << 0 << bcMoved + emptied3 << QStringList{"Bravo", "Charlie"} << -1
        << 3 << "charlie.example/c" << 3;
    // Deleting Bravo moves only Charlie, and Alpha at saved position 0 stays selected and current.
    QTest::newRow("middle entry, saved 0")
        << QByteArray("CurrentIndex= 0\r\n") << 1
        << entries({ThreeEntries.at(0), {"Charlie", "charlie.example/c", "3"}}) + emptied3
        << QStringList{"Alpha", "Charlie"} << 0 << 1 << "alpha.example/0/a" << 1;
}

void TestLinkStore::deleteLink()
{
    QFETCH(QByteArray, saved);
    QFETCH(int, position);
    QFETCH(QByteArray, keysAfter);
    QFETCH(QStringList, titles);
    QFETCH(int, selected);
    QFETCH(int, currentIndex);
    QFETCH(QString, currentLink);
    QFETCH(int, currentType);
    putFile("[Skyvane]\r\n" + entries(ThreeEntries) + saved);
    m_store->loadLinks();

    // An empty string means the write succeeded.
    QCOMPARE(m_store->deleteLink(position), QString());

    // The CurrentIndex line stays as it was.
    QCOMPARE(fileBytes(), "[Skyvane]\r\n" + keysAfter + saved);
    QCOMPARE(listTitles(), titles);
    QCOMPARE(m_list->selectedPosition(), selected);
    QCOMPARE(int(m_selection->currentLinkIndex()), currentIndex);
    QCOMPARE(m_selection->currentLink(), currentLink);
    QCOMPARE(int(m_selection->currentLinkType()), currentType);
}

void TestLinkStore::deleteLeavesStaleKeysAndOtherLines()
{
    // Entries 1 and 2, then stale keys of an earlier deletion and beyond.
    const QByteArray before = "[Other]\r\nTitle1=x\r\n[Skyvane]\r\n" + entries(ThreeEntries.mid(0, 2))
                              + "Title3=\r\nLink3=\r\nLinkType3=\r\n" + "Title5=Stale\r\nLink5=s/x\r\nLinkType5= 1\r\n"
                              + "; end";
    putFile(before);
    m_store->loadLinks();
    QCOMPARE(m_store->deleteLink(0), QString());
    // Bravo moves to 1 and number 2 is emptied. The renumbering stops at the emptied number 3, so
    // entry 5 and the closing comment stay.
    QCOMPARE(fileBytes(), "[Other]\r\nTitle1=x\r\n[Skyvane]\r\n"
                              + entries({{"Bravo", "bravo.example:7070/b.gif", "2"}})
                              + "Title2=\r\nLink2=\r\nLinkType2=\r\n" + "Title3=\r\nLink3=\r\nLinkType3=\r\n"
                              + "Title5=Stale\r\nLink5=s/x\r\nLinkType5= 1\r\n; end");

    // Deleting the only entry: the list is empty, Links still holds it.
    m_list->setSelectedPosition(0);
    // Selecting position 0 above made Bravo current before it is deleted here.
    QCOMPARE(m_store->deleteLink(0), QString());
    QCOMPARE(m_list->itemCount(), 0);
    QCOMPARE(m_selection->links().size(), 1);
    QCOMPARE(int(m_selection->linkCount()), 1);
    QCOMPARE(m_selection->currentLink(), QStringLiteral("bravo.example:7070/b.gif"));
    QCOMPARE(m_selection->currentChoice().title, std::optional<QString>(QStringLiteral("Bravo")));
}

void TestLinkStore::deleteAsStepByStep_data()
{
    QTest::addColumn<QByteArray>("loaded"); // the file when the list is loaded
    QTest::addColumn<QByteArray>("deleted"); // the file when the entry is deleted; empty: unchanged
    QTest::addColumn<int>("position");

    // Other sections use the same key names, and the header has blanks and upper case. Values are
    // quoted, blank lines and comments sit between keys, and types are fractional or quoted. Entry
    // 4's type rounds to 0, a later Title2 repeats a key, and a second section of the same name
    // follows in lower case.
    const QByteArray handEdited = "; custom reports\r\n[Other]\r\nTitle1=not ours\r\nTitle2=x\r\n"
                                  "[ SKYVANE ]\n"
                                  "  title1 =  'Alpha'  \r\n"
                                  "LINK1= a.example/0/a\n"
                                  "\r\n"
                                  "linktype1=4\r\n"
                                  "; the second one\r\n"
                                  "Title2=\"Bravo\"\n"
                                  "Link2 = b.example:7070/b.gif\r\n"
                                  "LinkType2=2.5\n"
                                  "Title3=Charlie\r\nLink3=c/x\r\nLinkType3=' 3'\r\n"
                                  "Title4=Delta\r\nLink4=d/x\r\nLinkType4=0.4\r\n"
                                  "Title5= Echo \nLink5=e/x\nLinkType5=-1\n"
                                  "Title2=duplicate, not read\r\n"
                                  "CurrentIndex= 1\r\n"
                                  "\r\n\r\n"
                                  "[Other]\r\nLink1=other\r\n"
                                  "[skyvane]\r\nTitle6=second section of the name\r\n";
    QTest::newRow("hand edits, first entry") << handEdited << QByteArray() << 0;
    QTest::newRow("hand edits, middle entry") << handEdited << QByteArray() << 1;
    QTest::newRow("hand edits, last listed entry") << handEdited << QByteArray() << 2;
    // Every CR LF becomes LF, then the final LF is cut off.
    QTest::newRow("LF only, no final line end")
        << QByteArray(handEdited).replace("\r\n", "\n").chopped(1) << QByteArray() << 0;

    const QByteArray section = "[Skyvane]\r\n";
    const QByteArray five = entries({{"A", "a/x", " 1"}, {"B", "b/x", " 2"}, {"C", "c/x", "3"}, {"D", "d/x", " 4"},
                                     {"E", "e/x", " 1"}});
    // Number 4 is emptied, and entries 5 to 7 follow it.
    QTest::newRow("entries beyond an emptied number")
        << section + entries(ThreeEntries) + "Title4=\r\nLink4=\r\nLinkType4=\r\n" + entries(ThreeEntries, 5)
        << QByteArray() << 0;
    // The file changes between load and delete, so the deletion works on the file as it is then,
    // with the count listed at load.
    QTest::newRow("more entries in the file than were listed")
        << section + entries(ThreeEntries) << section + five + "; added by hand\r\n" << 0;
    QTest::newRow("fewer entries in the file than were listed")
        << section + five << section + entries(ThreeEntries.mid(0, 2)) + "; the rest removed by hand\r\n" << 0;
    // Entry 1 has no type and the other listed numbers are missing, with other sections around
    // them.
    QTest::newRow("keys of the listed numbers missing from the file")
        << section + five << "[Other]\r\nA=1\r\n" + section + "Title1=Alpha\r\nLink1=a/x\r\n\r\n[Last]\r\n" << 0;
    QTest::newRow("section gone from the file") << section + five << QByteArray("; nothing here") << 1;
}

// The one-rewrite delete leaves the bytes of the renumbering key by key.
void TestLinkStore::deleteAsStepByStep()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QByteArray, deleted);
    QFETCH(int, position);
    putFile(loaded);
    m_store->loadLinks();
    // The count listed at load decides which number the reference empties.
    const int listed = m_list->itemCount();
    QVERIFY(listed > position);
    // The changed file goes in place before the copy, so both deletions start from the same bytes.
    if (!deleted.isEmpty())
        putFile(deleted);
    const QString stepByStep = m_dir->filePath(QStringLiteral("StepByStep.ini"));
    QVERIFY(QFile::copy(iniPath(), stepByStep));
    deleteStepByStep(stepByStep, position, listed);

    QCOMPARE(m_store->deleteLink(position), QString());

    QCOMPARE(fileBytes(), test::readBytes(stepByStep));
}

void TestLinkStore::deleteFirstOfTenThousand()
{
    const int count = 10000;
    const LongFile file = longHandEditedFile(count);
    putFile(file.before);
    m_store->loadLinks();
    QCOMPARE(m_list->itemCount(), count);

    QCOMPARE(m_store->deleteLink(0), QString());

    QCOMPARE(fileBytes(), file.after);
    QCOMPARE(m_list->itemCount(), count - 1);
    QSet<QString> titles;
    for (int p = 0; p < m_list->itemCount(); ++p) {
        // Position p shows Report p + 2: Report 1 is gone and every later report moved up by one.
        QCOMPARE(m_list->itemText(p), QStringLiteral("Report %1").arg(p + 2));
        titles.insert(m_list->itemText(p));
    }
    QCOMPARE(titles.size(), count - 1); // no report listed twice
    // The saved position 0 still selects the first item, now Report 2, whose link becomes current;
    // 2 % 17 gives the host h2.
    QCOMPARE(m_selection->currentLink(), QStringLiteral("h2.example:7070/0/2"));
}

void TestLinkStore::deleteMovesNoEntryBeyondTheLargestNumber()
{
    // More entries than the 16-bit numbers reach: the numbers up to the
    // largest are renumbered, the keys beyond it stay as they are.
    QList<QByteArrayList> many;
    // Three entries more than the largest number, 32767.
    for (int n = 1; n <= 32770; ++n)
        many.append({"T" + QByteArray::number(n), "h/" + QByteArray::number(n), " 3"});
    putFile("[Skyvane]\r\n" + entries(many));
    m_store->loadLinks();
    QCOMPARE(m_store->deleteLink(0), QString());

    QByteArray expected = "[Skyvane]\r\n";
    // Numbers 1 to 32766 hold the entries that were 2 to 32767, with each type as read, without
    // its blank.
    for (int n = 1; n < 32767; ++n)
        expected += entries({{"T" + QByteArray::number(n + 1), "h/" + QByteArray::number(n + 1), "3"}}, n);
    // Number 32767 is emptied, and 32768 to 32770 keep their lines.
    expected += "Title32767=\r\nLink32767=\r\nLinkType32767=\r\n" + entries(many.mid(32767), 32768);
    QCOMPARE(fileBytes(), expected);
    QCOMPARE(m_list->itemCount(), 32766);
    QCOMPARE(m_list->itemText(32765), QStringLiteral("T32767"));
}

void TestLinkStore::saveCurrentIndex_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("line");
    // A position of 0 or more is written after a blank; -1 has its sign in that place.
    QTest::newRow("first position") << 0 << QByteArray("CurrentIndex= 0\r\n");
    QTest::newRow("third position") << 2 << QByteArray("CurrentIndex= 2\r\n");
    QTest::newRow("nothing selected") << -1 << QByteArray("CurrentIndex=-1\r\n");
}

void TestLinkStore::saveCurrentIndex()
{
    QFETCH(int, position);
    QFETCH(QByteArray, line);
    // No file yet: the write creates the file and the section.
    QCOMPARE(m_store->saveCurrentIndex(position), QString());
    QCOMPARE(fileBytes(), "[Skyvane]\r\n" + line);
}

void TestLinkStore::selectionTellsWhatChanged_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("linksChanged");
    QTest::addColumn<int>("currentChanged");
    const QByteArray three = "[Skyvane]\r\n" + entries(ThreeEntries);
    // A load that lists entries raises linksChanged once, and raises currentChanged as well only
    // when a saved position selects an entry.
    QTest::newRow("load selecting the saved position") << three + "CurrentIndex= 1\r\n" << "load" << 1 << 1;
    QTest::newRow("load with no saved position") << three << "load" << 1 << 0;
    // A load that finds no entry changes nothing, so it raises neither signal.
    QTest::newRow("load finding nothing") << QByteArray("[Skyvane]\r\nTitle1=\r\n") << "load" << 0 << 0;
    QTest::newRow("restore the saved position") << three + "CurrentIndex= 2\r\n" << "restore" << 0 << 1;
    QTest::newRow("restore with none saved") << three + "CurrentIndex=-1\r\n" << "restore" << 0 << 0;
    QTest::newRow("select an entry") << three << "select 1" << 0 << 1;
    // -1 selects nothing, so nothing changes.
    QTest::newRow("select nothing") << three << "select -1" << 0 << 0;
}

// The dialogs and the window follow the selection by its signals: one for
// each change, none where nothing changed.
void TestLinkStore::selectionTellsWhatChanged()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, operation);
    QFETCH(int, linksChanged);
    QFETCH(int, currentChanged);
    putFile(file);
    // For the selection rows the list is loaded before the spies exist, so the load's signals are
    // not counted.
    if (operation.startsWith(QLatin1String("select")))
        m_store->loadLinks();
    QSignalSpy links(m_selection.get(), &CustomSelection::linksChanged);
    QSignalSpy current(m_selection.get(), &CustomSelection::currentChanged);
    // For "select", the number after the blank is the list position, with -1 meaning none.
    if (operation == QLatin1String("load"))
        m_store->loadLinks();
    else if (operation == QLatin1String("restore"))
        m_store->restoreCurrentLink();
    else
        m_store->makeLinkCurrent(operation.section(QLatin1Char(' '), 1).toInt());
    QCOMPARE(links.size(), linksChanged);
    QCOMPARE(current.size(), currentChanged);
}

void TestLinkStore::selectingMakesCurrentAsCopies()
{
    putFile("[Skyvane]\r\n" + entries(ThreeEntries));
    m_store->loadLinks();
    // A load without a saved position leaves no current link, so the current type is 0.
    QCOMPARE(int(m_selection->currentLinkType()), 0);

    // Selecting position 2 makes entry 3 current.
    m_list->setSelectedPosition(2);
    QCOMPARE(int(m_selection->currentLinkIndex()), 3);
    QCOMPARE(m_selection->currentLink(), QStringLiteral("charlie.example/c"));
    QCOMPARE(int(m_selection->currentLinkType()), 3);

    m_store->makeLinkCurrent(-1); // nothing selected: nothing changes
    QCOMPARE(int(m_selection->currentLinkIndex()), 3);

    // A click in the list is a selection like any other.
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // Clicks the centre of the first row of the shown widget.
    const QRect first = m_list->visualItemRect(m_list->item(0));
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(m_list->selectedPosition(), 0);
    QCOMPARE(m_selection->currentLink(), QStringLiteral("alpha.example/0/a"));
    QCOMPARE(fileBytes(), "[Skyvane]\r\n" + entries(ThreeEntries)); // selecting writes nothing
}

void TestLinkStore::fileIsTheOwnersOnly_data()
{
    QTest::addColumn<int>("oldMode"); // -1: no file yet
    QTest::addColumn<bool>("add");    // else OK saves the position
    QTest::addColumn<int>("mode");

    QTest::newRow("made by Add") << -1 << true << 0600;
    QTest::newRow("made by OK") << -1 << false << 0600;
    QTest::newRow("an existing file keeps its mode") << 0644 << true << 0644;
}

// A link may hold user:password: the file is made for its owner only.
void TestLinkStore::fileIsTheOwnersOnly()
{
    QFETCH(int, oldMode);
    QFETCH(bool, add);
    QFETCH(int, mode);
    const test::UsualUmask umask;
    if (oldMode >= 0) {
        putFile("[Skyvane]\r\n");
        // The existing file gets the row's old mode, 0644, before the store writes to it.
        QVERIFY(::chmod(QFile::encodeName(iniPath()).constData(), mode_t(oldMode)) == 0);
    }
    m_store->loadLinks();
    const QString link = QStringLiteral("user:secret@maps.example/radar.gif");
    // Add writes a link that holds a user and a password; OK writes only the position.
    const QString problem = add ? m_store->addLink(QStringLiteral("Radar"), link, QStringLiteral("2"))
                                : m_store->saveCurrentIndex(-1);
    QCOMPARE(problem, QString());
    QVERIFY(fileBytes().contains(add ? "Link1=" : "CurrentIndex=-1"));
    QCOMPARE(test::fileMode(iniPath()), mode);
}

void TestLinkStore::cutLinkIsMarked_data()
{
    QTest::addColumn<QByteArray>("link"); // as written in the file
    QTest::addColumn<bool>("cut");

    // 12 characters, so 1011 and 1012 more make 1023 and 1024.
    const QByteArray start = "h.example/0/";
    QTest::newRow("1023 characters") << start + QByteArray(1011, 'x') << false;
    QTest::newRow("1024 characters") << start + QByteArray(1012, 'x') << true;
    // The same 1023 characters inside quotes and blanks take 1028 bytes in the file and are not
    // marked.
    QTest::newRow("1023 in quotes and blanks") << "  \"" + start + QByteArray(1011, 'x') + "\"  " << false;
}

// Reading gives at most 1023 characters of a value: a link the file holds
// more of is marked, in the list's entry and as the current link, so that
// it is never sent cut.
void TestLinkStore::cutLinkIsMarked()
{
    QFETCH(QByteArray, link);
    QFETCH(bool, cut);
    putFile("[Skyvane]\r\nTitle1=Long\r\nLink1=" + link + "\r\nLinkType1= 1\r\nCurrentIndex= 0\r\n");
    m_store->loadLinks();
    QCOMPARE(listTitles(), QStringList{"Long"});
    QCOMPARE(m_selection->link(1).linkCut, cut);
    QCOMPARE(m_selection->currentChoice().linkCut, cut);

    // A simulated restart: the fresh selection gets the link only through restoreCurrentLink,
    // which has to mark it as well.
    newRun();
    m_store->restoreCurrentLink();
    QCOMPARE(m_selection->currentChoice().linkCut, cut);
}

void TestLinkStore::failedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("Add") << "add";
    QTest::newRow("Edit") << "rewrite";
    QTest::newRow("Delete") << "delete";
    QTest::newRow("OK") << "save";
}

// A write the file system refuses answers why, and leaves the file and the
// list (with its selection) as they were.
void TestLinkStore::failedWriteChangesNothing()
{
    QFETCH(QString, operation);
    // Far more than 16 bytes, so any rewrite of this file goes past the limit below.
    const QByteArray before = "[Skyvane]\r\n" + entries(ThreeEntries);
    putFile(before);
    m_store->loadLinks();
    // Position 1 is selected, so the check can see that the selection survives the failed write.
    m_list->setSelectedPosition(1);
    // The operation and its checks run under a 16-byte file size limit, where growing the file
    // fails with EFBIG.
    const bool refused = test::withFileSizeLimit(16, [&] {
        QString problem;
        if (operation == QLatin1String("add"))
            problem = m_store->addLink(QStringLiteral("Delta"), QStringLiteral("d/x"), QStringLiteral("4"));
        else if (operation == QLatin1String("rewrite"))
            problem = m_store->rewriteLink(2, QStringLiteral("B"), QStringLiteral("b/x"), 1);
        else if (operation == QLatin1String("delete"))
            problem = m_store->deleteLink(1);
        else
            problem = m_store->saveCurrentIndex(1);
        // The problem has to be the system's text for EFBIG, and the file, the list and the
        // selection have to be unchanged.
        return problem == QString::fromLocal8Bit(std::strerror(EFBIG)) && fileBytes() == before
            && listTitles() == QStringList{"Alpha", "Bravo", "Charlie"} && m_list->selectedPosition() == 1;
    });
    QVERIFY(refused);
    // Checked again once the limit is lifted.
    QCOMPARE(fileBytes(), before);
}

QTEST_MAIN(TestLinkStore)
#include "tst_linkstore.moc"
