// Where the program writes: its own folder when it may, else the user's
// configuration and data folders. A read-only program folder is made for
// real: a read-only bind mount as root (chmod does not stop root), a
// folder without write permission otherwise.

#include "Files.h"
#include "platform/Platform.h"
#include "platform/ProgramPlaces.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

using namespace skyvane;
using namespace skyvane::test;

namespace {

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The program's folder, read-only for this process while it lives.
class ReadOnlyFolder {
public:
    ReadOnlyFolder()
    {
        m_view = m_root.filePath(QStringLiteral("bin"));
        QDir().mkpath(m_view);
        if (geteuid() != 0) {
            m_ready = QFile::setPermissions(m_view, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        m_source = m_root.filePath(QStringLiteral("source"));
        QDir().mkpath(m_source);
        m_mounted = run(QStringLiteral("mount"), {QStringLiteral("--bind"), m_source, m_view})
                    && run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), m_view});
        m_ready = m_mounted;
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {m_view});
        QFile::setPermissions(m_view, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ready() const { return m_ready; }
    QString path() const { return m_view; }
    // Puts a file into the folder before it is seen read-only.
    bool put(const QString &name, const QByteArray &bytes)
    {
        if (geteuid() != 0)
            return false;
        return writeBytes(QDir(m_source).filePath(name), bytes);
    }

private:
    QTemporaryDir m_root;
    QString m_view;
    QString m_source;
    bool m_mounted = false;
    bool m_ready = false;
};

} // namespace

class TestProgramPlaces : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;
    QString configFolder() const { return home->filePath(QStringLiteral("config/Skyvane")); }
    QString dataFolder() const { return home->filePath(QStringLiteral("data/Skyvane")); }

private slots:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", home->filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", home->filePath(QStringLiteral("data")).toLocal8Bit());
    }
    void cleanup() { home.reset(); }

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
        QTest::newRow("nothing to copy") << "skyvane" << false << false << false << QByteArray("<missing>") << -1;
        QTest::newRow("copied from beside the program") << "skyvane" << true << true << false << QByteArray("beside\r\n")
                                                        << 0600;
        QTest::newRow("copied from the shared folder") << "skyvane" << false << true << false << QByteArray("shared\r\n")
                                                       << 0600;
        QTest::newRow("the user's own is kept") << "skyvane" << true << true << true << QByteArray("own\r\n") << 0644;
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

        ReadOnlyFolder program;
        if (!program.ready())
            QSKIP("no read-only folder can be made here (mount refused)");
        const QString ini = baseName + QStringLiteral(".ini");
        if (besideProgram && !program.put(ini, "beside\r\n"))
            QSKIP("only root can put a file into the read-only folder");
        QTemporaryDir sharedFolder;
        if (shared)
            QVERIFY(writeBytes(sharedFolder.filePath(ini), "shared\r\n"));
        if (ownAlready) {
            QVERIFY(QDir().mkpath(configFolder()));
            QVERIFY(writeBytes(QDir(configFolder()).filePath(ini), "own\r\n"));
        }
        QVERIFY(!writeBytes(QDir(program.path()).filePath(QStringLiteral("probe")), "x"));

        Platform platform;
        ProgramPlaces::decide(platform, program.path(), baseName, {sharedFolder.path()});
        QCOMPARE(platform.programFolder, program.path());
        QCOMPARE(platform.iniPath(), QDir(configFolder()).filePath(ini));
        QCOMPARE(platform.workFolder(), dataFolder());
        QVERIFY(QFileInfo(dataFolder()).isDir());
        QVERIFY(QFileInfo(configFolder()).isDir());
        QCOMPARE(readBytes(platform.iniPath()), expected);
        QCOMPARE(test::fileMode(platform.iniPath()), mode);
        if (expected != "<missing>")
            QVERIFY(QFileInfo(platform.iniPath()).isWritable());
    }

    void converterIsLookedUpInTheProgramFolderFirst()
    {
        ReadOnlyFolder program;
        if (!program.ready())
            QSKIP("no read-only folder can be made here (mount refused)");
        Platform platform;
        ProgramPlaces::decide(platform, program.path(), QStringLiteral("skyvane"), {});
        const QString beside = QDir(program.path()).filePath(QStringLiteral("dataconv.exe"));
        const QString own = QDir(dataFolder()).filePath(QStringLiteral("dataconv.exe"));
        QCOMPARE(platform.converterPath(), beside); // none anywhere: the usual place is named
        QCOMPARE(platform.converterFolders(), (QStringList{dataFolder(), program.path()}));
        QVERIFY(writeBytes(own, "#!/bin/sh\n"));
        QCOMPARE(platform.converterPath(), own);
        if (program.put(QStringLiteral("dataconv.exe"), "#!/bin/sh\n"))
            QCOMPARE(platform.converterPath(), beside);
    }
};

QTEST_GUILESS_MAIN(TestProgramPlaces)
#include "tst_programplaces.moc"
