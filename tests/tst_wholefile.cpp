/*
 * Tests replaceWholeFile, which returns an empty QString on success and an error text otherwise.
 * Each test works in a fresh temporary folder and checks several things: the bytes and order of
 * the written pieces, the file mode, that a symbolic link is replaced rather than followed, and
 * that a failed write leaves the old file and no stray entries behind.
 */
#include "DiskFaults.h"
#include "Files.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace skyvane;
using test::readBytes;
using test::writeBytes;

class TestWholeFile : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test, so each gets its own empty folder, and the previous folder is
    // deleted when the pointer is replaced.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void writesThePiecesInOrder();
    void keepsTheModeOfTheFileItReplaces();
    void replacesALinkNotItsTarget();
    void sizeLimitKeepsTheOldFile();
    void fullDiskKeepsTheOldFile();
    void refusesAFolderAtTheName();

private:
    QString path(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    // Nothing but the named files: no temporary file is left behind.
    QStringList entries() const { return QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWholeFile::writesThePiecesInOrder()
{
    // The length is given explicitly so the embedded NUL does not end the data: 4+2+4+1+2+1+3+1 =
    // 18 bytes, covering CRLF, a lone CR, NUL and a non-ASCII byte.
    const QByteArray bytes("line\r\nlone\rcr\0nul\xe9", 18);
    QCOMPARE(replaceWholeFile(path("a.dat"), {bytes, "\r\n"}), QString());
    QCOMPARE(readBytes(path("a.dat")), bytes + "\r\n");
    QCOMPARE(entries(), QStringList{QStringLiteral("a.dat")});
}

void TestWholeFile::keepsTheModeOfTheFileItReplaces()
{
    QVERIFY(writeBytes(path("a.ini"), "old"));
    QVERIFY(::chmod(QFile::encodeName(path("a.ini")).constData(), 0640) == 0);
    QCOMPARE(replaceWholeFile(path("a.ini"), "new"), QString());
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(path("a.ini")).constData(), &info) == 0);
    // Masking with 07777 drops the file-type bits, so only the permission and special bits are
    // compared.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
}

void TestWholeFile::replacesALinkNotItsTarget()
{
    QVERIFY(writeBytes(path("photo.jpg"), "precious"));
    QVERIFY(QFile::link(path("photo.jpg"), path("Custom.gif")));
    QCOMPARE(replaceWholeFile(path("Custom.gif"), "GIF89a"), QString());
    QCOMPARE(readBytes(path("photo.jpg")), QByteArray("precious"));
    QVERIFY(!QFileInfo(path("Custom.gif")).isSymLink());
    QCOMPARE(readBytes(path("Custom.gif")), QByteArray("GIF89a"));
}

void TestWholeFile::sizeLimitKeepsTheOldFile()
{
    QVERIFY(writeBytes(path("a.dat"), "old"));
    const QString target = path("a.dat");
    // A 4096-byte write under a 1024-byte limit must fail with EFBIG, and the comparison runs
    // inside the lambda while the limit is in force.
    const bool refused = test::withFileSizeLimit(1024, [&] {
        const QString reason = replaceWholeFile(target, QByteArray(4096, 'x'));
        return reason == QString::fromLocal8Bit(std::strerror(EFBIG));
    });
    QVERIFY(refused);
    QCOMPARE(readBytes(target), QByteArray("old"));
    QCOMPARE(entries(), QStringList{QStringLiteral("a.dat")});
}

void TestWholeFile::fullDiskKeepsTheOldFile()
{
    const QString folder = path("full");
    test::FullDisk disk(folder);
    SKYVANE_REQUIRE_CAPABILITY(disk.mounted(), "mounting a small tmpfs needs root");
    const QString target = QDir(folder).filePath(QStringLiteral("a.ini"));
    QVERIFY(writeBytes(target, "old"));
    disk.fill();
    // Once the disk is filled, the 8192 bytes cannot fit, so the returned text must equal the
    // ENOSPC message.
    QCOMPARE(replaceWholeFile(target, QByteArray(8192, 'x')), QString::fromLocal8Bit(std::strerror(ENOSPC)));
    QCOMPARE(readBytes(target), QByteArray("old"));
}

void TestWholeFile::refusesAFolderAtTheName()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("a.dat")));
    // Any non-empty text counts as refusal here, and the folder must survive untouched.
    QVERIFY(!replaceWholeFile(path("a.dat"), "x").isEmpty());
    QVERIFY(QFileInfo(path("a.dat")).isDir());
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
