/*
 * Checks the profile-string functions on real files in a fresh temporary folder for each test.
 * Data-driven slots pair a file's bytes with a section, key and value, then compare either the
 * value read back or the file's exact bytes afterwards. The batch test runs the same writes
 * through writeProfileStrings on one file and writeProfileString on a second file, and requires
 * identical bytes. The fault tests use a file size limit, a folder in the file's place or a full
 * tmpfs to make writes fail, then check that the old file and its folder are left as they were.
 */
#include "DiskFaults.h"
#include "Files.h"
#include "platform/ProfileString.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace skyvane;

class TestProfileString : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test slot, so each test starts with a new, empty folder;
    // reassigning m_dir destroys the previous QTemporaryDir, which removes it with its contents.
    void init();
    // Each _data slot adds the rows that QTest feeds, one at a time, to the slot of the same name
    // without the suffix.
    void readsOneKey_data();
    void readsOneKey();
    void missingFileGivesDefault();
    void cutsLongValues();
    void writesOneKey_data();
    void writesOneKey();
    void writeThenReadRoundTrips_data();
    void writeThenReadRoundTrips();
    void successiveWritesKeepHandEdits();
    void batchWritesAsOneByOne_data();
    void batchWritesAsOneByOne();
    void batchWithoutWritesLeavesTheFile();
    void failedBatchWritesNone();
    void failedWriteLeavesNothingBehind();
    void writeLimitKeepsTheOldFile();
    void fullDiskKeepsTheOldFile();

private:
    // The file each test reads and writes; it exists only after putFile or a write has created it.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("Skyvane.ini")); }
    // Helpers that write and read raw bytes, so comparisons see line ends and 8-bit bytes exactly
    // as stored.
    void putFile(const QByteArray &bytes) const;
    QByteArray fileBytes() const;

    // Held by pointer so init can replace the folder before each test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProfileString::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Fails the test at once if the temporary folder could not be made, before any file is
    // touched.
    QVERIFY(m_dir->isValid());
}

void TestProfileString::putFile(const QByteArray &bytes) const
{
    // A failed write is recorded as a test failure through QVERIFY in this helper.
    QVERIFY(test::writeBytes(iniPath(), bytes));
}

QByteArray TestProfileString::fileBytes() const
{
    // Returns the whole file unparsed, so expected bytes must match to the last CR or LF.
    return test::readBytes(iniPath());
}

// A hand-edited file: comments, other sections, mixed case, quotes, blanks.
static const QByteArray HandEdited = "; custom reports\r\n"
                                     "Title1=before any section\r\n"
                                     "[Other]\r\n"
                                     "Title1=other section\r\n"
                                     "[ skyVANE ]\r\n"
                                     "tItLe1=plain\r\n"
                                     "Link1 =   spaced value   \r\n"
                                     "Link2=\"double quoted\"\r\n"
                                     "Link3='single quoted'\r\n"
                                     "Link4=\"  blanks kept inside  \"\r\n"
                                     "Link5=\"mismatched'\r\n"
                                     "Link6=\"\r\n"
                                     "Link7=a=b=c\r\n"
                                     "Link8=\"\"\r\n"
                                     "Empty=\r\n"
                                     "Blanks=    \r\n"
                                     ";Title9=commented out\r\n"
                                     "Title9 equals nothing\r\n"
                                     "Latin=caf\xe9\r\n"
                                     "Tabbed=\tx\t\r\n"
                                     "\r\n"
                                     "[Skyvane]\r\n"
                                     "Dup=second section of the same name\r\n";

// Rows cover the reading rules: section and key match in any case, blanks and tabs around a value
// are dropped, one pair of matching enclosing quotes is removed, the value is everything after the
// first equals sign, and a commented, missing or later-duplicated entry gives the default.
void TestProfileString::readsOneKey_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The same hand-edited file with every CR LF turned into LF, so parsing must not depend on CR.
    const QByteArray lfOnly = QByteArray(HandEdited).replace("\r\n", "\n");
    // The value on a last line with no line end must still be read whole.
    const QByteArray noFinalEnd = "[Skyvane]\r\nTitle1=last line";

    QTest::newRow("key of another case") << HandEdited << "Skyvane" << "Title1" << "plain";
    QTest::newRow("section of another case") << HandEdited << "SKYVANE" << "title1" << "plain";
    // A Title1 line also sits before any section; the [Other] row must return only the one inside
    // [Other].
    QTest::newRow("other section not read") << HandEdited << "Other" << "Title1" << "other section";
    QTest::newRow("blanks around removed") << HandEdited << "Skyvane" << "Link1" << "spaced value";
    QTest::newRow("double quotes removed") << HandEdited << "Skyvane" << "Link2" << "double quoted";
    QTest::newRow("single quotes removed") << HandEdited << "Skyvane" << "Link3" << "single quoted";
    QTest::newRow("blanks inside quotes kept") << HandEdited << "Skyvane" << "Link4" << "  blanks kept inside  ";
    // Quotes are removed only as a matching pair, so a double quote closed by a single one stays
    // in the value, as does a lone quote.
    QTest::newRow("mismatched quotes kept") << HandEdited << "Skyvane" << "Link5" << "\"mismatched'";
    QTest::newRow("lone quote kept") << HandEdited << "Skyvane" << "Link6" << "\"";
    QTest::newRow("empty quotes give empty") << HandEdited << "Skyvane" << "Link8" << "";
    QTest::newRow("text after the first equals") << HandEdited << "Skyvane" << "Link7" << "a=b=c";
    QTest::newRow("empty value, not the default") << HandEdited << "Skyvane" << "Empty" << "";
    QTest::newRow("blank value gives empty") << HandEdited << "Skyvane" << "Blanks" << "";
    QTest::newRow("tabs are blanks") << HandEdited << "Skyvane" << "Tabbed" << "x";
    QTest::newRow("8-bit text") << HandEdited << "Skyvane" << "Latin" << QString::fromLatin1("caf\xe9");
    QTest::newRow("commented key missing") << HandEdited << "Skyvane" << "Title9" << "<default>";
    QTest::newRow("missing key") << HandEdited << "Skyvane" << "Title2" << "<default>";
    QTest::newRow("missing section") << HandEdited << "Nowhere" << "Title1" << "<default>";
    // Dup appears only under the second [Skyvane] header, and only the first section of a name is
    // read, so the default comes back.
    QTest::newRow("first section of a name only") << HandEdited << "Skyvane" << "Dup" << "<default>";
    QTest::newRow("LF-only file") << lfOnly << "Skyvane" << "Link1" << "spaced value";
    QTest::newRow("LF-only file, last section") << lfOnly << "Skyvane" << "Latin"
                                                << QString::fromLatin1("caf\xe9");
    QTest::newRow("no final line end") << noFinalEnd << "Skyvane" << "Title1" << "last line";
    QTest::newRow("empty file") << QByteArray() << "Skyvane" << "Title1" << "<default>";
}

void TestProfileString::readsOneKey()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    putFile(file);
    // A non-empty default tells a missing key apart from a key whose value is empty.
    QCOMPARE(readProfileString(iniPath(), section, key, QStringLiteral("<default>")), expected);
}

void TestProfileString::missingFileGivesDefault()
{
    QCOMPARE(readProfileString(iniPath(), QStringLiteral("Skyvane"), QStringLiteral("Title1"), QStringLiteral("-1")),
             QStringLiteral("-1"));
    // Reading a missing file gives the default and must not create the file.
    QVERIFY(!QFile::exists(iniPath()));
}

void TestProfileString::cutsLongValues()
{
    // Both values are longer than 1023 characters; each reads back as exactly 1023, and the quoted
    // one loses its two quotes without them counting toward the 1023.
    const QByteArray long2000(2000, 'x');
    putFile("[Skyvane]\r\nLong=" + long2000 + "\r\nQuoted=\"" + QByteArray(1023, 'q') + "\"\r\n");
    QCOMPARE(readProfileString(iniPath(), "Skyvane", "Long", {}), QString(1023, QLatin1Char('x')));
    QCOMPARE(readProfileString(iniPath(), "Skyvane", "Quoted", {}), QString(1023, QLatin1Char('q')));
}

void TestProfileString::writesOneKey_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>": no file
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // With no file, the writer creates it with a new section; every line it writes ends in CR LF.
    QTest::newRow("creates file and section")
        << QByteArray("<none>") << "Title1" << "Forecast" << QByteArray("[Skyvane]\r\nTitle1=Forecast\r\n");
    QTest::newRow("section added at the end")
        << QByteArray("; notes\r\n[Other]\r\nA=1\r\n") << "CurrentIndex" << " 0"
        << QByteArray("; notes\r\n[Other]\r\nA=1\r\n[Skyvane]\r\nCurrentIndex= 0\r\n");
    QTest::newRow("section added after a last line without end")
        << QByteArray("[Other]\nA=1") << "K" << "v" << QByteArray("[Other]\nA=1\r\n[Skyvane]\r\nK=v\r\n");
    // A new key goes after the last non-blank line of its section, so the blank line stays between
    // it and [Other].
    QTest::newRow("key added at the end of its section, before blank lines")
        << QByteArray("[skyvane]\r\nTitle1=a\r\n\r\n[Other]\r\nTitle2=b\r\n") << "Title2" << "c"
        << QByteArray("[skyvane]\r\nTitle1=a\r\nTitle2=c\r\n\r\n[Other]\r\nTitle2=b\r\n");
    // Other lines keep their LF ends; only the added line gets CR LF.
    QTest::newRow("key added in an LF-only file keeps other lines")
        << QByteArray("[Skyvane]\nA=1\n\n[Other]\nB=2\n") << "K" << "v"
        << QByteArray("[Skyvane]\nA=1\nK=v\r\n\n[Other]\nB=2\n");
    // A lone CR at the end of the last line gets an LF added before anything is appended after it.
    QTest::newRow("section added after a last line ending in a lone CR")
        << QByteArray("[Other]\r\nA=1\r") << "K" << "v" << QByteArray("[Other]\r\nA=1\r\n[Skyvane]\r\nK=v\r\n");
    QTest::newRow("key added after a last line ending in a lone CR")
        << QByteArray("[Skyvane]\r\nA=1\r") << "K" << "v" << QByteArray("[Skyvane]\r\nA=1\r\nK=v\r\n");
    QTest::newRow("key added to a last line without end")
        << QByteArray("[Skyvane]\r\nA=1") << "K" << "v" << QByteArray("[Skyvane]\r\nA=1\r\nK=v\r\n");
    QTest::newRow("key added to an empty section header")
        << QByteArray("[Skyvane]\r\n[Other]\r\n") << "K" << "v" << QByteArray("[Skyvane]\r\nK=v\r\n[Other]\r\n");
    // Replacing keeps the key text and the blanks before the equals sign as found, and drops the
    // old value with its surrounding blanks: "  tItle1 = old value " becomes "  tItle1 =new".
    QTest::newRow("value replaced in place, key as found")
        << QByteArray("[Skyvane]\r\n; keep\r\n  tItle1 = old value \r\nodd line\r\nLink1=x\r\n") << "Title1"
        << "new" << QByteArray("[Skyvane]\r\n; keep\r\n  tItle1 =new\r\nodd line\r\nLink1=x\r\n");
    QTest::newRow("value replaced in an LF-only file")
        << QByteArray("[Skyvane]\nA=1\nB=2\n") << "A" << "9" << QByteArray("[Skyvane]\nA=9\r\nB=2\n");
    QTest::newRow("value replaced on a last line without end")
        << QByteArray("[Skyvane]\r\nA=1") << "a" << "2" << QByteArray("[Skyvane]\r\nA=2\r\n");
    QTest::newRow("empty value keeps the key")
        << QByteArray("[Skyvane]\r\nTitle3=gone\r\n") << "Title3" << "" << QByteArray("[Skyvane]\r\nTitle3=\r\n");
    QTest::newRow("same key in another section untouched")
        << QByteArray("[Other]\r\nA=1\r\n[Skyvane]\r\nB=2\r\n") << "A" << "3"
        << QByteArray("[Other]\r\nA=1\r\n[Skyvane]\r\nB=2\r\nA=3\r\n");
    // Each CR and each LF becomes one blank, so the CR LF pair gives two: "two\r\nlines" is
    // written as "two  lines".
    QTest::newRow("line breaks in a value become blanks")
        << QByteArray("[Skyvane]\r\nZ=1\r\n") << "Title1" << "two\r\nlines\nand\rmore"
        << QByteArray("[Skyvane]\r\nZ=1\r\nTitle1=two  lines and more\r\n");
    QTest::newRow("8-bit text written as bytes")
        << QByteArray("<none>") << "Title1" << QString::fromLatin1("M\xfcnchen \xb0") << QByteArray("[Skyvane]\r\nTitle1=M\xfcnchen \xb0\r\n");
    // Nothing is quoted or trimmed on writing; the value is stored exactly as passed.
    QTest::newRow("value written as passed, blanks and quotes too")
        << QByteArray("<none>") << "Title1" << " \"x\" " << QByteArray("[Skyvane]\r\nTitle1= \"x\" \r\n");
}

void TestProfileString::writesOneKey()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    // Without a prior file, the write must create it.
    if (before != "<none>")
        putFile(before);
    QVERIFY(writeProfileString(iniPath(), QStringLiteral("Skyvane"), key, value));
    QCOMPARE(fileBytes(), after);
}

void TestProfileString::writeThenReadRoundTrips_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    // Reading trims blanks and enclosing quotes that writing kept, so " 2" is stored as is but
    // reads back as "2".
    QTest::newRow("plain") << "gopher.example/0/x" << "gopher.example/0/x";
    QTest::newRow("number text") << " 2" << "2";
    QTest::newRow("blanks around are lost") << "  Storm  " << "Storm";
    QTest::newRow("enclosing quotes are lost") << "'Storm'" << "Storm";
    QTest::newRow("8-bit") << QString::fromLatin1("\xe9t\xe9") << QString::fromLatin1("\xe9t\xe9");
}

void TestProfileString::writeThenReadRoundTrips()
{
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    QVERIFY(writeProfileString(iniPath(), "Skyvane", "Key", value));
    QCOMPARE(readProfileString(iniPath(), "Skyvane", "Key", "<default>"), readBack);
}

void TestProfileString::successiveWritesKeepHandEdits()
{
    // Three writes to one file: a value replaced in place, a key added, and a key in another
    // section replaced.
    putFile(HandEdited);
    QVERIFY(writeProfileString(iniPath(), "Skyvane", "Link2", "changed"));
    QVERIFY(writeProfileString(iniPath(), "Skyvane", "New", "added"));
    QVERIFY(writeProfileString(iniPath(), "Other", "Title1", "also changed"));

    QByteArray expected = HandEdited;
    expected.replace("Link2=\"double quoted\"\r\n", "Link2=changed\r\n");
    // New lands after Tabbed, the last non-blank line of the first [Skyvane] section, and before
    // the blank line that ends it.
    expected.replace("Tabbed=\tx\t\r\n", "Tabbed=\tx\t\r\nNew=added\r\n");
    // Only the Title1 inside [Other] changes; the Title1 before any section stays as it was.
    expected.replace("Title1=other section\r\n", "Title1=also changed\r\n");
    QCOMPARE(fileBytes(), expected);
}

void TestProfileString::batchWritesAsOneByOne_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>": no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("writes"); // key, value, key, value, ...

    // Nine key and value pairs for three entries, the third written with empty values, and one
    // value starting with a blank.
    const QStringList entryKeys{"Title1", "B", "Link1", "b/x", "LinkType1", "2", "Title2", "C", "Link2", "c/x",
                                "LinkType2", " 3", "Title3", "", "Link3", "", "LinkType3", ""};
    // Mixes CR LF and LF ends, blanks around keys, a quoted value and several blank lines before
    // [Other].
    const QByteArray mixedEnds = "; notes\n[Skyvane]\r\nTitle1=A\nLink1 = a/x \r\n\r\nLinkType1= 1\n"
                                 "  title2='B'\r\nLINK2=b/x\nLinkType2=2.5\r\n\n\n[Other]\nTitle1=o\n";

    QTest::newRow("no file: section created, keys added in order, one written twice")
        << QByteArray("<none>") << "Skyvane" << QStringList{"Title1", "A", "Link1", "a/x", "title1", "A2"};
    QTest::newRow("hand-edited file: replaced, added, added then replaced")
        << HandEdited << "Skyvane"
        << QStringList{"Link2", "changed", "New", "added", "TITLE1", "case", "Link7", "", "new", "again",
                       "Other", "x", "Title9", "now a key", "Empty", "filled"};
    QTest::newRow("other section of the hand-edited file")
        << HandEdited << "other" << QStringList{"Title1", "o2", "Title2", "o3", "title2", "o4"};
    QTest::newRow("section missing, last line without end")
        << QByteArray("[Other]\nA=1") << "Skyvane" << QStringList{"K", "v", "L", "w", "K", "v2"};
    QTest::newRow("section missing, last line ending in a lone CR")
        << QByteArray("[Other]\r\nA=1\r") << "Skyvane" << QStringList{"K", "v", "L", "w"};
    QTest::newRow("key added behind a last line without end")
        << QByteArray("[Skyvane]\r\nA=1") << "Skyvane" << QStringList{"K", "v", "A", "2", "L", "w"};
    QTest::newRow("last line replaced before keys are added behind it")
        << QByteArray("[Skyvane]\r\nA=1\r") << "Skyvane" << QStringList{"A", "2", "K", "v"};
    QTest::newRow("empty section header before another section")
        << QByteArray("[Skyvane]\r\n[Other]\r\nK=o\r\n") << "Skyvane" << QStringList{"K", "v", "L", "w"};
    QTest::newRow("section of blank lines only")
        << QByteArray("[Skyvane]\r\n \r\n\t\r\n\r\n[Other]\r\n") << "Skyvane" << QStringList{"K", "v", "L", "w"};
    QTest::newRow("CR LF and LF mixed, blank lines before the next section")
        << mixedEnds << "Skyvane" << entryKeys;
    QTest::newRow("LF-only file") << QByteArray(mixedEnds).replace("\r\n", "\n") << "Skyvane" << entryKeys;
    // Case-insensitive keys make "A" and "a" the same key, so both writes must hit the same one of
    // the three lines.
    QTest::newRow("the first of duplicate key lines counts")
        << QByteArray("[Skyvane]\r\nA=1\r\nA=2\r\n a =3\r\n") << "Skyvane" << QStringList{"A", "x", "a", "y"};
    QTest::newRow("odd keys: equals inside, blanks around, empty, 8-bit")
        << QByteArray("[Skyvane]\r\n=empty key\r\nT\xe9=1\r\n") << "Skyvane"
        << QStringList{"a=b", "1", "a=b", "2", " Title1 ", "3", "Title1", "4", "", "5",
                       QString::fromLatin1("t\xc9"), "6", QStringLiteral("\u0100"), "7", QStringLiteral("\u0100"), "8"};
    QTest::newRow("line breaks in values")
        << QByteArray("[Skyvane]\r\nA=1\r\n") << "Skyvane" << QStringList{"A", "x\r\ny", "B", "\n", "B", "z\r"};
    QTest::newRow("values that look like headers")
        << QByteArray("[Skyvane]\r\nA=1\r\n") << "Skyvane" << QStringList{"A", "[Other]", "B", "]x[", "A", "2"};
    // Writes that make headers or split lines change the file's shape as
    // they go.
    QTest::newRow("key that makes a header")
        << QByteArray("[Skyvane]\r\nA=1\r\n[b=\r\n") << "Skyvane"
        << QStringList{"[Other]", "1", "A", "2", "[b", "x]", "A", "3", "B", "4"};
    QTest::newRow("key with a line feed")
        << QByteArray("[Skyvane]\r\nA=1\r\n") << "Skyvane" << QStringList{"X\nA", "1", "A", "2", "X", "3"};
    // Section names with a bracket, surrounding blanks or a line feed are written and then looked
    // up again by later writes.
    QTest::newRow("section whose header reads back as another")
        << QByteArray("[Other]\r\nA=1\r\n") << "Sky]vane" << QStringList{"A", "1", "B", "2"};
    QTest::newRow("section with blanks around its name")
        << QByteArray("[Other]\r\nA=1\r\n") << " Skyvane " << QStringList{"A", "1", "B", "2"};
    QTest::newRow("section with a line feed")
        << QByteArray("[Other]\r\nA=1\r\n") << "Sky\nvane" << QStringList{"A", "1", "B", "2"};
}

// Writes in one batch leave the bytes that the same writes one by one leave.
void TestProfileString::batchWritesAsOneByOne()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QStringList, writes);
    // A second file in the same folder receives the same writes one call at a time.
    const QString oneByOne = m_dir->filePath(QStringLiteral("OneByOne.ini"));
    if (before != "<none>") {
        putFile(before);
        QVERIFY(test::writeBytes(oneByOne, before));
    }
    QList<ProfileWrite> batch;
    // Writes are taken in key and value pairs, and each pair goes into the batch and is written to
    // the second file in the same order.
    for (qsizetype i = 0; i + 1 < writes.size(); i += 2) {
        batch.append({writes.at(i), writes.at(i + 1)});
        QVERIFY(writeProfileString(oneByOne, section, writes.at(i), writes.at(i + 1)));
    }

    // The whole batch is written to the main file in one call.
    QVERIFY(writeProfileStrings(iniPath(), section, batch));

    // Exact byte equality: the batch must place every line and line end just as the sequential
    // writes did.
    QCOMPARE(fileBytes(), test::readBytes(oneByOne));
}

void TestProfileString::batchWithoutWritesLeavesTheFile()
{
    // An empty batch reports success without creating the file.
    QVERIFY(writeProfileStrings(iniPath(), "Skyvane", {}));
    QVERIFY(!QFile::exists(iniPath()));
}

void TestProfileString::failedBatchWritesNone()
{
    const QByteArray old = "[Skyvane]\r\nTitle1=Forecast\r\nLink1=gopher.example/0/x\r\nLinkType1= 1\r\n";
    putFile(old);
    const QString path = iniPath();
    // The first write alone would fit under the limit, all of them do not.
    const rlim_t limit = old.size() + 16;
    QVERIFY(test::withFileSizeLimit(limit, [&] {
        return !writeProfileStrings(path, "Skyvane",
                                    {{"Title1", "Radar"}, {"Title2", QString(200, QLatin1Char('x'))}});
    }));
    // The old bytes survive, so the write that would have fitted on its own was not applied
    // either.
    QCOMPARE(fileBytes(), old);

    // A folder with the file's name cannot be read as a profile, so the batch fails.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Folder.ini")));
    QVERIFY(!writeProfileStrings(m_dir->filePath(QStringLiteral("Folder.ini")), "Skyvane", {{"A", "1"}}));
}

void TestProfileString::failedWriteLeavesNothingBehind()
{
    // A folder where the file should be: it cannot be read, so it is not
    // replaced.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Skyvane.ini")));
    QVERIFY(!writeProfileString(iniPath(), "Skyvane", "A", "1"));
    QVERIFY(QFileInfo(iniPath()).isDir());

    // A missing folder: nothing is created.
    const QString nowhere = m_dir->filePath(QStringLiteral("missing/Skyvane.ini"));
    // When the folder is missing, the write fails and leaves no file behind.
    QVERIFY(!writeProfileString(nowhere, "Skyvane", "A", "1"));
    QVERIFY(!QFile::exists(nowhere));

    // A successful write leaves only the file itself in its folder.
    const QString path = m_dir->filePath(QStringLiteral("Other.ini"));
    QVERIFY(writeProfileString(path, "Other", "A", "1"));
    QVERIFY(writeProfileString(path, "Other", "A", "2"));
    // After two writes the folder holds only Other.ini, with no other file, hidden ones included,
    // left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Other.ini")});
}

void TestProfileString::writeLimitKeepsTheOldFile()
{
    const QByteArray old = "[Skyvane]\r\nTitle1=Forecast\r\nLink1=gopher.example/0/x\r\nLinkType1= 1\r\n";
    putFile(old);
    const QString path = iniPath();
    // The old file fits under the limit, the new one does not.
    const rlim_t limit = old.size() + 16;
    QVERIFY(test::withFileSizeLimit(limit, [&] {
        return !writeProfileString(path, "Skyvane", "Title2", QString(200, QLatin1Char('x')));
    }));
    QCOMPARE(fileBytes(), old);
    // The failed write leaves both the old contents and no extra file in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Skyvane.ini")});

    // The same limit lets a write that fits through.
    QVERIFY(test::withFileSizeLimit(limit, [&] { return writeProfileString(path, "Skyvane", "Title1", "F"); }));
    QCOMPARE(readProfileString(path, "Skyvane", "Title1", ""), QStringLiteral("F"));
}

void TestProfileString::fullDiskKeepsTheOldFile()
{
    // A tmpfs mounted on the disk subfolder, which can be filled to make writes fail for lack of
    // space.
    test::FullDisk disk(m_dir->filePath(QStringLiteral("disk")));
    // The test is skipped, not failed, when the tmpfs could not be mounted.
    SKYVANE_REQUIRE_CAPABILITY(disk.mounted(), "mounting a tmpfs needs root; writeLimitKeepsTheOldFile covers the same fault");
    const QString path = m_dir->filePath(QStringLiteral("disk/Skyvane.ini"));
    const QByteArray old = "[Skyvane]\r\nTitle1=Forecast\r\nLink1=gopher.example/0/x\r\nLinkType1= 1\r\n";
    QVERIFY(test::writeBytes(path, old));
    // The old file is written before the disk is filled, so only the new write lacks space.
    disk.fill();
    QVERIFY(!writeProfileString(path, "Skyvane", "Title2", "Radar"));
    // The write that ran out of space must leave the old bytes on disk unchanged.
    QCOMPARE(test::readBytes(path), old);
}

// The tests need no GUI, so they run under a plain core application.
QTEST_GUILESS_MAIN(TestProfileString)
#include "tst_profilestring.moc"
