#include "WholeFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace skyvane {
namespace {

QString systemReason(int cause)
{
    return QString::fromLocal8Bit(std::strerror(cause));
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char *at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

// A new file beside the target, created exclusively and never through a link.
int createBeside(const QByteArray &folder, const QByteArray &name, mode_t mode, QByteArray &tempPath)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = folder + "/." + name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

} // namespace

QString replaceWholeFile(const QString &path, std::initializer_list<QByteArrayView> pieces, NewFile newFile)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());

    struct stat old {};
    const bool hadFile = ::lstat(target.constData(), &old) == 0;
    if (hadFile && S_ISDIR(old.st_mode))
        return systemReason(EISDIR);

    // A file for its owner only is never readable by others, not even
    // while it is being written.
    QByteArray tempPath;
    const int fd = createBeside(folder, name, newFile == NewFile::OwnerOnly ? 0600 : 0666, tempPath);
    if (fd < 0)
        return systemReason(errno);

    bool whole = true;
    for (QByteArrayView piece : pieces)
        whole = whole && writeAll(fd, piece);
    // The data must be on the disk before the name points at it; some file
    // systems only report a full disk here or at close.
    whole = whole && ::fsync(fd) == 0;
    int cause = whole ? 0 : errno;
    if (whole && hadFile && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0) {
        whole = false;
        cause = errno;
    }
    if (::close(fd) != 0 && whole) {
        whole = false;
        cause = errno;
    }
    if (whole && ::rename(tempPath.constData(), target.constData()) != 0) {
        whole = false;
        cause = errno;
    }
    if (!whole) {
        ::unlink(tempPath.constData());
        return systemReason(cause);
    }
    return {};
}

} // namespace skyvane
