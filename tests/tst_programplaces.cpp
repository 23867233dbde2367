// Where the program writes: its own folder when it may, else the user's
// configuration and data folders. A read-only program folder is made for
// real: a read-only bind mount as root (chmod does not stop root), a
// folder without write permission otherwise.

#include "Capability.h"
#include "Files.h"
#include "platform/Platform.h"
#include "platform/ProgramPlaces.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

using namespace skyvane;
using namespace skyvane::test;

namespace {

// Runs the program to its end with waitForFinished's default timeout. Success means a normal exit
// with code 0; a program that cannot start, or that runs past the timeout, counts as failure.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The program's folder with the given files in it, read-only for this
// process while it lives.
class ReadOnlyFolder {
public:
    // The program folder is m_root/bin. Without root, files go straight into bin, and then the
    // owner's write bit is removed. As root, the files go into a sibling source folder, which is
    // bind-mounted on bin and then remounted read-only. m_ready stays false if any step fails, and
    // the tests hand ready() to SKYVANE_REQUIRE_CAPABILITY.
    explicit ReadOnlyFolder(const QMap<QString, QByteArray> &files = {})
    {
        m_view = m_root.filePath(QStringLiteral("bin"));
        QDir().mkpath(m_view);
        if (geteuid() != 0) {
            // The permission change must come after put, because no file can be created in bin
            // once its write bit is gone.
            m_ready = put(m_view, files) && QFile::setPermissions(m_view, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        const QString source = m_root.filePath(QStringLiteral("source"));
        QDir().mkpath(source);
        // The bind mount comes first, and the ro remount then makes only the view read-only while
        // source stays writable. Any failing step cuts off the rest and leaves m_mounted false.
        m_mounted = put(source, files) && run(QStringLiteral("mount"), {QStringLiteral("--bind"), source, m_view})
                    && run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), m_view});
        m_ready = m_mounted;
    }
    // Unmounts only if the mount was made, then gives the owner write access back. Member
    // destructors run after this body, so this lets m_root's QTemporaryDir remove bin and its
    // files.
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_view});
        QFile::setPermissions(m_view, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ready() const { return m_ready; }
    QString path() const { return m_view; }

private:
    // Writes each map entry as a file named by its key inside folder. It stops at the first failed
    // write and returns false; an empty map succeeds with nothing written.
    static bool put(const QString &folder, const QMap<QString, QByteArray> &files)
    {
        for (auto file = files.begin(); file != files.end(); ++file) {
            if (!writeBytes(QDir(folder).filePath(file.key()), file.value()))
                return false;
        }
        return true;
    }

    // Owns the whole tree, source and bin alike. It is destroyed after the destructor's body has
    // unmounted and restored permissions.
    QTemporaryDir m_root;
    QString m_view;
    // True only when both mount steps succeeded; the destructor unmounts only then.
    bool m_mounted = false;
    bool m_ready = false;
};

} // namespace

// Every test runs with XDG_CONFIG_HOME and XDG_DATA_HOME pointing into a fresh temporary home.
// configFolder and dataFolder give the user folders the tests expect there, each with a Skyvane
// subfolder.
class TestProgramPlaces : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    QString configFolder() const { return home->filePath(QStringLiteral("config/Skyvane")); }
    QString dataFolder() const { return home->filePath(QStringLiteral("data/Skyvane")); }

private slots:
    // init runs before each test function, so folders one case creates never reach the next. The
    // environment is set before any Platform is built in a test.
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", home->filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", home->filePath(QStringLiteral("data")).toLocal8Bit());
    }
    // Removing the home leaves the environment naming deleted paths until the next init sets them
    // again.
    void cleanup() { home.reset(); }

    // A writable program folder holds everything: the INI, the work folder and the converter all
    // resolve inside it. Neither a config nor a data folder is made under the temporary home.
    void writableProgramFolderKeepsEverything()
    {
        QTemporaryDir program;
        QVERIFY(writeBytes(program.filePath(QStringLiteral("skyvane.ini")), "[skyvane]\r\n"));
        Platform platform;
        ProgramPlaces::decide(platform, program.path(), QStringLiteral("skyvane"), {});
        QCOMPARE(platform.programFolder, program.path());
        QCOMPARE(platform.workFolder(), program.path());
        QCOMPARE(platform.iniPath(), program.filePath(QStringLiteral("skyvane.ini")));
        QCOMPARE(platform.converterPath(), program.filePath(QStringLiteral("dataconv.exe")));
        QCOMPARE(platform.converterFolders(), QStringList{program.path()});
        QVERIFY(!QFileInfo::exists(home->filePath(QStringLiteral("config"))));
        QVERIFY(!QFileInfo::exists(home->filePath(QStringLiteral("data"))));
    }

    void readOnlyProgramFolderUsesTheUsersFolders_data()
    {
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<bool>("besideProgram"); // a read-only INI beside the program
        QTest::addColumn<bool>("shared");        // one in the shared data folder
        QTest::addColumn<bool>("ownAlready");    // the user has one already
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("mode"); // the user's copy: the owner's only, or as the user left it
        // With no INI anywhere, the config path must hold no file: "<missing>" and -1 are what
        // readBytes and fileMode must return for it.
        QTest::newRow("nothing to copy") << "skyvane" << false << false << false << QByteArray("<missing>") << -1;
        // With an INI both beside the program and in the shared folder, the one beside the program
        // is copied. The user's copy is made owner-only, 0600.
        QTest::newRow("copied from beside the program") << "skyvane" << true << true << false << QByteArray("beside\r\n")
                                                        << 0600;
        QTest::newRow("copied from the shared folder") << "skyvane" << false << true << false << QByteArray("shared\r\n")
                                                       << 0600;
        // An INI the user already has is neither overwritten nor narrowed to 0600; it keeps its
        // content and its 0644 mode.
        QTest::newRow("the user's own is kept") << "skyvane" << true << true << true << QByteArray("own\r\n") << 0644;
        // With base name wx2 the file looked up and copied is wx2.ini, so both the shared lookup
        // and the user copy follow the base name.
        QTest::newRow("a renamed copy has its own file") << "wx2" << false << true << false << QByteArray("shared\r\n")
                                                         << 0600;
    }

    void readOnlyProgramFolderUsesTheUsersFolders()
    {
        QFETCH(QString, baseName);
        QFETCH(bool, besideProgram);
        QFETCH(bool, shared);
        QFETCH(bool, ownAlready);
        QFETCH(QByteArray, expected);
        QFETCH(int, mode);
        const test::UsualUmask umask;

        const QString ini = baseName + QStringLiteral(".ini");
        QMap<QString, QByteArray> files;
        if (besideProgram)
            files.insert(ini, "beside\r\n");
        // Files beside the program are written before the folder turns read-only.
        ReadOnlyFolder program(files);
        SKYVANE_REQUIRE_CAPABILITY(program.ready(), "no read-only folder can be made here (mount refused)");
        QTemporaryDir sharedFolder;
        if (shared)
            QVERIFY(writeBytes(sharedFolder.filePath(ini), "shared\r\n"));
        if (ownAlready) {
            QVERIFY(QDir().mkpath(configFolder()));
            QVERIFY(writeBytes(QDir(configFolder()).filePath(ini), "own\r\n"));
        }
        // Confirms the folder really refuses writes from this process before decide runs, so each
        // row exercises the read-only case.
        QVERIFY(!writeBytes(QDir(program.path()).filePath(QStringLiteral("probe")), "x"));

        Platform platform;
        // The shared folder list holds one temporary folder, which holds an INI only in rows where
        // shared is true.
        ProgramPlaces::decide(platform, program.path(), baseName, {sharedFolder.path()});
        QCOMPARE(platform.programFolder, program.path());
        QCOMPARE(platform.iniPath(), QDir(configFolder()).filePath(ini));
        QCOMPARE(platform.workFolder(), dataFolder());
        // Both user folders exist afterwards even in the row with nothing to copy.
        QVERIFY(QFileInfo(dataFolder()).isDir());
        QVERIFY(QFileInfo(configFolder()).isDir());
        QCOMPARE(readBytes(platform.iniPath()), expected);
        QCOMPARE(test::fileMode(platform.iniPath()), mode);
        // The user's copy, where there is one, is the user's to change.
        QCOMPARE(QFileInfo(platform.iniPath()).isWritable(), expected != "<missing>");
    }

    // The converter beside the program wins; the user's own is used where
    // there is none beside it; with neither, the usual place is named.
    void converterIsLookedUpInTheProgramFolderFirst_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("expected"); // "program" or "data": the folder of the one used
        // With no converter anywhere, the path named is the one beside the program.
        QTest::newRow("none anywhere") << false << false << "program";
        QTest::newRow("the user's own only") << false << true << "data";
        QTest::newRow("beside the program only") << true << false << "program";
        QTest::newRow("both") << true << true << "program";
    }

    void converterIsLookedUpInTheProgramFolderFirst()
    {
        QFETCH(bool, beside);
        QFETCH(bool, own);
        QFETCH(QString, expected);
        QMap<QString, QByteArray> files;
        if (beside)
            files.insert(QStringLiteral("dataconv.exe"), "#!/bin/sh\n");
        ReadOnlyFolder program(files);
        SKYVANE_REQUIRE_CAPABILITY(program.ready(), "no read-only folder can be made here (mount refused)");
        Platform platform;
        ProgramPlaces::decide(platform, program.path(), QStringLiteral("skyvane"), {});
        // The data folder is listed before the program folder, yet the rows show the program
        // folder's converter winning. The list order alone does not pick the converter.
        QCOMPARE(platform.converterFolders(), (QStringList{dataFolder(), program.path()}));
        // The user's converter is written only after decide. converterPath must therefore look at
        // the disk when it is called, not when decide ran.
        if (own)
            QVERIFY(writeBytes(QDir(dataFolder()).filePath(QStringLiteral("dataconv.exe")), "#!/bin/sh\n"));
        const QString folder = expected == QLatin1String("program") ? program.path() : dataFolder();
        QCOMPARE(platform.converterPath(), QDir(folder).filePath(QStringLiteral("dataconv.exe")));
    }
};

QTEST_GUILESS_MAIN(TestProgramPlaces)
#include "tst_programplaces.moc"
