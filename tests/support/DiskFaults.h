#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include "Capability.h"
#include "LimitedChild.h"

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace skyvane::test {

// Runs work in a child process whose files cannot grow beyond limit bytes:
// writes past it fail with EFBIG, as on a full disk. Answers what work
// answered; false when the child did not end normally.
inline bool withFileSizeLimit(rlim_t limit, const std::function<bool()> &work)
{
    const auto fileSizeLimit = [limit] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{limit, limit};
        return setrlimit(RLIMIT_FSIZE, &cap) == 0;
    };
    return inLimitedChild(fileSizeLimit, work);
}

// A small tmpfs mounted on a folder for the life of this object, then filled
// to the last byte by fill(): writes beyond fail with ENOSPC, the real "No
// space left on device". Mounting needs root; mounted() says whether it
// worked (SKYVANE_REQUIRE_CAPABILITY skips or fails a test without it).
class FullDisk {
public:
    explicit FullDisk(const QString &folder) : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder})
            == 0;
    }
    ~FullDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    bool mounted() const { return m_mounted; }

    // Takes every free byte with a filler file.
    void fill() const
    {
        QFile filler(QDir(m_folder).filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {
        }
        const QByteArray byte(1, 'x');
        while (filler.write(byte) == 1) {
        }
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace skyvane::test
