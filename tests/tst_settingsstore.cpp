// The per-user settings store on a real file in a temporary configuration
// folder: values as QSettings wrote them before read the same, values
// written now read the same in QSettings, and every line a person wrote by
// hand survives the writes of a close.

#include "DiskFaults.h"
#include "Files.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace skyvane;
using test::readBytes;
using test::writeBytes;

// Tests the per-user INI settings store against a real file. Before each test, init points
// XDG_CONFIG_HOME at a fresh temporary folder, so a store built with the name "Drovak" resolves to
// Skyvane/Drovak.ini inside it, and one case checks this through fileName(). The cases cross-check
// the store and QSettings on the same file in both directions. They compare exact file bytes after
// the store writes over hand-edited content. Further cases check that a link at the file's name is
// replaced rather than written through, that file modes are set or kept, and that a write cut
// short by a file-size limit throws and leaves the old bytes with no extra file in the folder.
class TestSettingsStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // The path the store is expected to use; it reads m_home, so it is valid only after init has
    // run for the current test.
    QString file() const { return m_home->filePath(QStringLiteral("Skyvane/Drovak.ini")); }
    QStringList folderEntries() const
    {
        // QDir::Hidden is included so that a leftover dot-file, such as a temporary or lock file
        // beside the INI file, would show up in the exact list comparisons.
        return QDir(m_home->filePath(QStringLiteral("Skyvane"))).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    void init()
    {
        // Each test function gets its own directory; reassigning the unique_ptr destroys the
        // previous QTemporaryDir, which removes it, so no file carries over between tests.
        m_home = std::make_unique<QTemporaryDir>();
        // This must be set before any SettingsStore is built, because the store is expected to
        // find its file under this folder; encodeName gives the path in the local 8-bit encoding
        // the environment needs.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
    }

    void valuesReadTheSameBothWays_data()
    {
        // Each row pairs a section with a value that stresses INI quoting and escaping; blanks in
        // section names are covered too.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("value");

        QTest::newRow("plain") << "Viewer" << "AUTO";
        QTest::newRow("leading blank") << "Viewer" << " AUTO";
        QTest::newRow("trailing blank") << "Weather Reports" << "forecasts/FPUS04 ";
        QTest::newRow("quoted path and option") << "Viewer" << "\"/opt/my viewer/view\" -x";
        QTest::newRow("quoted path only") << "Viewer" << "\"C:\\Program Files\\Accessories\\MSPAINT.EXE\"";
        QTest::newRow("comma") << "Hurricane Tracking" << "Opal, Fran";
        QTest::newRow("semicolon and equals") << "Severe Reports" << "a;b=c";
        QTest::newRow("leading at") << "Hurricane Reports" << "@home";
        QTest::newRow("non-ASCII") << "Weather Reports" << "Zürich Ħ 東京";
        // The literal is split after \x01 because a hex escape would otherwise swallow the
        // following 2, and "\x012" would become one character.
        QTest::newRow("tab, line break and control") << "Weather Reports" << "a\tb\r\nc\x01" "2";
        QTest::newRow("backslash") << "Weather Reports" << "C:\\x\\";
        QTest::newRow("empty") << "Weather Reports" << "";
    }

    void valuesReadTheSameBothWays()
    {
        QFETCH(QString, section);
        QFETCH(QString, value);
        // QSettings addresses an entry as "section/key", while the store takes the section and the
        // key separately.
        const QString key = section + QStringLiteral("/Report");
        {
            // The inner scope destroys QSettings so that it writes to disk before the store opens
            // the file.
            QSettings old(file(), QSettings::IniFormat);
            old.setValue(key, value);
        }
        SettingsStore store(QStringLiteral("Drovak"));
        QCOMPARE(store.fileName(), file());
        QCOMPARE(store.read(section, QStringLiteral("Report"), QStringLiteral("default")), value);

        // Removing the file makes the second half test the store writing from nothing, not editing
        // what QSettings wrote.
        QVERIFY(QFile::remove(file()));
        store.write(section, QStringLiteral("Report"), value);
        QCOMPARE(store.read(section, QStringLiteral("Report"), QStringLiteral("default")), value);
        // QSettings is opened only after the store's write, so it parses the store's own bytes.
        QSettings now(file(), QSettings::IniFormat);
        QCOMPARE(now.value(key).toString(), value);
    }

    void handEditsSurviveWrites()
    {
        // The hand-written file mixes a leading comment, padded blanks before a trailing comment,
        // LF-only line ends and a blank line between sections.
        const QByteArray handWritten = "; my own servers\n"
                                       "[Servers]\n"
                                       "Gopher = localhost:7070   ; the mirror\n"
                                       "Track=tracks.example.net\n"
                                       "\n"
                                       "[Viewer]\n"
                                       "; set by Setup\n"
                                       "ProgramName=xv\n";
        QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
        QVERIFY(writeBytes(file(), handWritten));

        SettingsStore store(QStringLiteral("Drovak"));
        // The blanks and the "; the mirror" comment are not part of the value: "localhost:7070   ;
        // the mirror" reads as "localhost:7070".
        QCOMPARE(store.read(QStringLiteral("Servers"), QStringLiteral("Gopher"), QString()),
                 QStringLiteral("localhost:7070"));
        QCOMPARE(store.read(QStringLiteral("Servers"), QStringLiteral("Track"), QString()),
                 QStringLiteral("tracks.example.net"));
        store.write(QStringLiteral("Viewer"), QStringLiteral("ProgramName"), QStringLiteral("AUTO"));
        store.write(QStringLiteral("Weather Reports"), QStringLiteral("City"), QStringLiteral("Key West"));

        // Only the rewritten line changes, and it gets CR LF while every untouched line keeps its
        // LF; the new section, with its blank encoded as %20, is appended at the end.
        const QByteArray expected = QByteArray(handWritten).replace("ProgramName=xv\n", "ProgramName=AUTO\r\n")
            + "[Weather%20Reports]\r\nCity=Key West\r\n";
        QCOMPARE(readBytes(file()), expected);
        // Exactly one file is left, so the write leaves behind neither a lock file nor a temporary
        // file.
        QCOMPARE(folderEntries(), QStringList{"Drovak.ini"}); // no lock file, no leftovers
    }

    void commentAfterAValueSurvives_data()
    {
        // Each row's line is placed in this section, followed by a City line that must come
        // through unchanged.
        QTest::addColumn<QByteArray>("line"); // in [Weather%20Reports]
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("blank, then comment") << QByteArray("State=Florida ; my state") << "Texas"
                                             << QByteArray("State=Texas ; my state");
        QTest::newRow("comment right after") << QByteArray("State=Florida;mine") << "Texas"
                                             << QByteArray("State=Texas;mine");
        // The semicolon inside the quotes belongs to the old value, so only the "; note" after the
        // three blanks is kept as a comment.
        QTest::newRow("quoted old value") << QByteArray("State=\"a;b\"   ; note") << "Texas"
                                          << QByteArray("State=Texas   ; note");
        // A new value containing ; is written quoted, so the semicolon cannot begin a comment when
        // the file is read again.
        QTest::newRow("new value quoted") << QByteArray("State=Florida ; note") << "a;b"
                                          << QByteArray("State=\"a;b\" ; note");
        // An empty value leaves "State=" with the blank before the comment kept.
        QTest::newRow("emptied") << QByteArray("State=Florida ; note") << "" << QByteArray("State= ; note");
        QTest::newRow("no comment") << QByteArray("State=Florida") << "Texas" << QByteArray("State=Texas");
    }

    // A "; comment" written by hand after one of the program's own values
    // stays when the value is rewritten.
    void commentAfterAValueSurvives()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
        // The file is written with CR LF line ends throughout, so the expected bytes differ only
        // in the State line.
        QVERIFY(writeBytes(file(), "[Weather%20Reports]\r\n" + line + "\r\nCity=Key West\r\n"));

        SettingsStore store(QStringLiteral("Drovak"));
        store.write(QStringLiteral("Weather Reports"), QStringLiteral("State"), value);
        QCOMPARE(readBytes(file()), "[Weather%20Reports]\r\n" + written + "\r\nCity=Key West\r\n");
        // Reading back returns the new value without the comment that now follows it.
        QCOMPARE(store.read(QStringLiteral("Weather Reports"), QStringLiteral("State"), QStringLiteral("default")),
                 value);
    }

    void neverWritesThroughALink()
    {
        const QString elsewhere = m_home->filePath(QStringLiteral("photo.jpg"));
        QVERIFY(writeBytes(elsewhere, "a photo"));
        QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
        // The INI file's name is made a link to another file in the same home folder.
        QVERIFY(QFile::link(elsewhere, file()));

        SettingsStore(QStringLiteral("Drovak")).write(QStringLiteral("Viewer"), QStringLiteral("ProgramName"),
                                                      QStringLiteral("AUTO"));
        // The link target keeps its bytes, and the INI name now holds a regular file instead of a
        // link.
        QCOMPARE(readBytes(elsewhere), QByteArray("a photo"));
        QVERIFY(!QFileInfo(file()).isSymLink());
    }

    // Made for its owner only, as the custom reports file; one that exists
    // keeps its mode.
    void fileIsTheOwnersOnly()
    {
        const test::UsualUmask umask;
        SettingsStore store(QStringLiteral("Drovak"));
        store.write(QStringLiteral("Viewer"), QStringLiteral("ProgramName"), QStringLiteral("AUTO"));
        // A file the store creates gets mode 0600, readable and writable by its owner only.
        QCOMPARE(test::fileMode(file()), 0600);

        // After the mode is set to 0644 by hand, a rewrite keeps 0644, so an existing file's mode
        // is preserved.
        QVERIFY(::chmod(QFile::encodeName(file()).constData(), 0644) == 0);
        store.write(QStringLiteral("Viewer"), QStringLiteral("ProgramName"), QStringLiteral("xv"));
        QCOMPARE(test::fileMode(file()), 0644);
    }

    void failedWriteKeepsTheOldFile()
    {
        const QByteArray old = "[Viewer]\r\nProgramName=xv\r\n";
        QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
        QVERIFY(writeBytes(file(), old));
        // The size limit equals the old file's length, so a write that grows the file fails. The
        // lambda answers true only when write throws a runtime_error whose text ends with the
        // system's ": File too large"; a write that does not throw answers false.
        QVERIFY(test::withFileSizeLimit(old.size(), [&] {
            try {
                SettingsStore(QStringLiteral("Drovak"))
                    .write(QStringLiteral("Weather Reports"), QStringLiteral("City"), QStringLiteral("Key West"));
            } catch (const std::runtime_error &failure) {
                return QString::fromLocal8Bit(failure.what()).endsWith(QStringLiteral(": File too large"));
            }
            return false;
        }));
        QCOMPARE(readBytes(file()), old);
        // Besides the old bytes staying, no partial or temporary file is left beside the INI file.
        QCOMPARE(folderEntries(), QStringList{"Drovak.ini"});
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
