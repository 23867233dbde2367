/*
 * Checks Save Report As end to end. Through a MainWindow started by WindowHarness, the File menu
 * action asks a scripted chooser for a path. ReportSaver then writes the pane's bytes off the
 * window's thread, reporting progress in the status bar and errors in a critical box. Each test
 * that needs a window builds a fresh one with its own settings and target folders and fills the
 * pane with a fixed header and reply, and cleanup closes it. The full-disk and size-limit tests
 * require a failed write to leave the old file and nothing else, and the last test covers the
 * default file name taken from the header line.
 */
#include "DiskFaults.h"
#include "Files.h"
#include "WindowHarness.h"
#include "save/ReportSaver.h"
#include "save/SaveView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace skyvane;
using namespace skyvane::test;
using Box = ScriptedPrompter::Box;

namespace {

// A header line and a reply with every kind of line end and 8-bit bytes,
// given to the pane in two pieces as a request gives them.
const QByteArray header("Tornado Warnings\r\n");
// sizeof counts the literal's closing NUL, so size minus one keeps the embedded NUL and drops only
// the terminator. A QByteArray built from the bare pointer would stop at the embedded NUL.
const char replyBytes[] = "First line\r\nlone CR\rlone LF\n\xe9t\xe9 \xa0\xff\x80\x01 and a NUL \0 here\r\n\r\nno end";
const QByteArray reply(replyBytes, sizeof replyBytes - 1);

// The status text and critical boxes, without a window.
class RecordingView : public SaveView {
public:
    // Each call is appended in order, so a test can check both the order and the number of
    // messages.
    QStringList status;
    QStringList critical;
    void setStatusText(const QString &text) override { status << text; }
    void showCritical(const QString &text) override { critical << text; }
};

} // namespace

class TestSaveReport : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> settings;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<WindowHarness> harness;

    // Each call makes new settings and target folders and a new harness. The header and reply are
    // then given to the pane in two calls, as a request delivers them.
    MainWindow &window()
    {
        settings = std::make_unique<QTemporaryDir>();
        folder = std::make_unique<QTemporaryDir>();
        harness = std::make_unique<WindowHarness>(settings->path());
        MainWindow &w = harness->start();
        w.setPaneText(header);
        w.appendPaneText(reply);
        return w;
    }
    // QVERIFY returns from this helper, not from the calling test, so a missing action fails the
    // test but the caller carries on after saveAs.
    static void saveAs(MainWindow &w)
    {
        auto *action = w.findChild<QAction *>(QStringLiteral("mnuSaveReportAs"));
        QVERIFY(action);
        action->trigger();
    }
    QString path(const char *name) const { return folder->filePath(QLatin1String(name)); }

private slots:
    // The harness is null when a test never opened a window, as in sizeLimitKeepsTheOldFile.
    void cleanup()
    {
        if (harness)
            harness->close();
        harness.reset();
    }

    // Between Cancel Report and Print, set off by a separator; every other
    // item keeps its place and shortcut.
    void fileMenuOffersSaveReportAs()
    {
        MainWindow &w = window();
        auto *file = w.menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
        QVERIFY(file);
        QStringList names;
        for (const QAction *action : file->actions())
            names << action->objectName();
        // Separators are actions too, so their object names sit in this list between the items and
        // their places are checked.
        QCOMPARE(names, (QStringList{"mnuGetReport", "s", "mnuCancelReport", "s1", "mnuSaveReportAs", "sSaveAs",
                                      "mnuPrintReport", "s2", "mnuExit"}));
        auto *saveAction = w.findChild<QAction *>(QStringLiteral("mnuSaveReportAs"));
        QCOMPARE(saveAction->text(), QStringLiteral("Save Report &As\u2026"));
        QVERIFY(saveAction->shortcut().isEmpty());
    }

    void writesThePaneBytesExactly()
    {
        MainWindow &w = window();
        // One answer is queued, and the chooser hands it out on the next save.
        harness->saveChooser.answers.enqueue(path("saved.txt"));
        saveAs(w);
        // Written off the window's thread, and told when it is there.
        QCOMPARE(w.statusText(), QStringLiteral("Saving report to ") + path("saved.txt"));
        QTRY_COMPARE(w.statusText(), QStringLiteral("Report saved to ") + path("saved.txt"));
        QCOMPARE(readBytes(path("saved.txt")), header + reply);
        QCOMPARE(harness->saveChooser.titles, QStringList{QStringLiteral("Save Report As")});
        QVERIFY(harness->prompter.texts(Box::Critical).isEmpty());

        // Saving again over it replaces it whole; a link at the name is
        // replaced, its target left alone.
        QVERIFY(writeBytes(path("precious"), "precious"));
        QVERIFY(QFile::link(path("precious"), path("link.txt")));
        w.setPaneText("Other\r\n");
        // Two answers for two saves, taken in order: the first replaces saved.txt, the second
        // lands on link.txt.
        harness->saveChooser.answers << path("saved.txt") << path("link.txt");
        saveAs(w);
        saveAs(w);
        QTRY_COMPARE(w.statusText(), QStringLiteral("Report saved to ") + path("link.txt"));
        QCOMPARE(readBytes(path("saved.txt")), QByteArray("Other\r\n"));
        QCOMPARE(readBytes(path("link.txt")), QByteArray("Other\r\n"));
        QCOMPARE(readBytes(path("precious")), QByteArray("precious"));
        // Only saved.txt, precious and link.txt remain. Hidden and System make dot-files and
        // broken links count too, so no leftover file goes unseen.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3);
    }

    // The file dialog opens in the user's documents folder, named by the
    // desktop's folder list or the usual one, and in the home folder where
    // that folder does not exist; never in the program's own folder.
    void opensInTheDocumentsFolderOrHome_data()
    {
        QTest::addColumn<QString>("listed");  // XDG_DOCUMENTS_DIR in user-dirs.dirs, or none
        QTest::addColumn<QString>("made");    // the folder made under home, or none
        QTest::addColumn<QString>("opensIn"); // under home
        QTest::newRow("Documents") << QString() << "Documents" << "Documents";
        QTest::newRow("no Documents") << QString() << QString() << QString();
        // user-dirs.dirs names folders in the "$HOME/…" form; the row makes Papers so the dialog
        // can open there.
        QTest::newRow("the desktop's own") << "$HOME/Papers" << "Papers" << "Papers";
        // The listed folder is missing, so the dialog falls back to home even though a Documents
        // folder exists.
        QTest::newRow("the desktop's own, missing") << "$HOME/Papers" << "Documents" << QString();
    }
    void opensInTheDocumentsFolderOrHome()
    {
        QFETCH(QString, listed);
        QFETCH(QString, made);
        QFETCH(QString, opensIn);
        MainWindow &w = window();
        // HOME is switched only around the saveAs call and restored right after it, while the
        // window itself was built under the old HOME.
        const QByteArray oldHome = qgetenv("HOME");
        const QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        if (!made.isEmpty())
            QVERIFY(QDir(home.path()).mkdir(made));
        // The folder list is written into the settings folder that was handed to WindowHarness.
        if (!listed.isEmpty())
            QVERIFY(writeBytes(settings->filePath(QStringLiteral("user-dirs.dirs")),
                               "XDG_DOCUMENTS_DIR=\"" + listed.toUtf8() + "\"\n"));
        saveAs(w);
        qputenv("HOME", oldHome);
        // The suggested path is the chosen folder plus the default name made from the header line
        // "Tornado Warnings".
        QCOMPARE(harness->saveChooser.suggested,
                 QStringList{QDir(home.path()).filePath(opensIn.isEmpty() ? QStringLiteral("Tornado Warnings.txt")
                                                                         : opensIn + "/Tornado Warnings.txt")});
    }

    void cancelWritesNothing()
    {
        MainWindow &w = window();
        const QString before = w.statusText();
        saveAs(w); // the chooser answers Cancel
        // The chooser was asked once, yet neither the status nor the folder changed.
        QCOMPARE(harness->saveChooser.suggested.size(), 1);
        QCOMPARE(w.statusText(), before);
        QVERIFY(QDir(folder->path()).isEmpty());
    }

    void fullDiskKeepsTheOldFile()
    {
        MainWindow &w = window();
        const QString full = path("full");
        FullDisk disk(full);
        // FullDisk's mount is needed for this test, so mounted() goes to the capability check.
        SKYVANE_REQUIRE_CAPABILITY(disk.mounted(), "mounting a small tmpfs needs root");
        const QString target = QDir(full).filePath(QStringLiteral("report.txt"));
        QVERIFY(writeBytes(target, "old report"));
        w.appendPaneText(QByteArray(64 * 1024, 'x')); // more than the disk holds
        // The disk is filled only after the old report exists on it, so there is an old file for
        // the failed save to keep.
        disk.fill();
        harness->saveChooser.answers.enqueue(target);
        saveAs(w);
        // strerror(ENOSPC) supplies the system's own wording for a full disk, so the expected
        // message follows the platform.
        const QString expected = QStringLiteral("File Error: %1 (%2 was left as it was)")
                                     .arg(QString::fromLocal8Bit(std::strerror(ENOSPC)), target);
        QTRY_COMPARE(w.statusText(), expected);
        QCOMPARE(readBytes(target), QByteArray("old report"));
        QCOMPARE(harness->prompter.texts(Box::Critical), QStringList{expected});
        // report.txt is the only file in the folder, so no partly written file is left behind.
        QCOMPARE(QDir(full).entryList(QDir::Files), QStringList{QStringLiteral("report.txt")});
    }

    // The same fault without root: a file size limit stops the write.
    void sizeLimitKeepsTheOldFile()
    {
        // This test opens no window; it makes only the target folder, and settings and harness
        // stay unset.
        folder = std::make_unique<QTemporaryDir>();
        const QString target = path("report.txt");
        QVERIFY(writeBytes(target, "old report"));
        // The lambda returns one bool instead of using QVERIFY, so every check runs while the
        // 1024-byte limit holds, and the result is verified afterwards.
        const bool refused = withFileSizeLimit(1024, [&] {
            ScriptedSaveChooser chooser;
            chooser.answers.enqueue(target);
            RecordingView view;
            ReportSaver saver(&chooser, view);
            saver.save(nullptr, {header, QByteArray(4096, 'x')});
            const QString expected = QStringLiteral("File Error: %1 (%2 was left as it was)")
                                         .arg(QString::fromLocal8Bit(std::strerror(EFBIG)), target);
            // Waits up to 60 seconds for a second status. It then requires exactly the start and
            // error messages, and a single critical box holding the error.
            return QTest::qWaitFor([&view] { return view.status.size() == 2; }, 60000)
                && view.status == QStringList{QStringLiteral("Saving report to ") + target, expected}
                && view.critical == QStringList{expected};
        });
        QVERIFY(refused);
        QCOMPARE(readBytes(target), QByteArray("old report"));
        // Hidden files are included, so a leftover dot-file would fail the check as well.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.txt")});
    }

    void defaultNameComesFromTheHeaderLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("header") << QByteArray("Tornado Warnings\r\nbody") << QStringLiteral("Tornado Warnings.txt");
        // A lone CR ends the header line just as CR LF does.
        QTest::newRow("lone CR ends it") << QByteArray("Miami, FL\rbody") << QStringLiteral("Miami, FL.txt");
        QTest::newRow("slashes") << QByteArray("0/Severe/Tornado\n") << QStringLiteral("0_Severe_Tornado.txt");
        // The explicit length 9 covers every byte. Each byte other than a to e becomes an
        // underscore, and the split literals keep the letters out of the hex escapes.
        QTest::newRow("control bytes") << QByteArray("a\x01" "b\tc\x7f" "d\x85" "e", 9) << QStringLiteral("a_b_c_d_e.txt");
        // The length 3 keeps the NUL, which also becomes an underscore.
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << QStringLiteral("a_b.txt");
        // 8-bit bytes are read as Latin-1 and kept in the name.
        QTest::newRow("8-bit") << QByteArray("Caf\xe9 \xb0" "F") << QString::fromLatin1("Caf\xe9 \xb0" "F.txt");
        // "." and ".." name the folder itself or its parent, so the fallback "Report" is used.
        QTest::newRow("dot") << QByteArray(".\r\n") << QStringLiteral("Report.txt");
        QTest::newRow("dot dot") << QByteArray("..") << QStringLiteral("Report.txt");
        // Blanks are trimmed and the leading dot dropped, so the saved file is not hidden.
        QTest::newRow("hidden") << QByteArray(" .profile ") << QStringLiteral("profile.txt");
        QTest::newRow("blank") << QByteArray("   \r\nbody") << QStringLiteral("Report.txt");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("Report.txt");
        // The name is cut to 100 characters before ".txt" is added.
        QTest::newRow("long") << QByteArray(300, 'w') << QString(100, QLatin1Char('w')) + QStringLiteral(".txt");
    }
    void defaultNameComesFromTheHeaderLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, name);
        // defaultFileName is static, so these rows need no window.
        QCOMPARE(ReportSaver::defaultFileName(text), name);
    }
};

QTEST_MAIN(TestSaveReport)
#include "tst_savereport.moc"
