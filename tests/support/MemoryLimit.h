#pragma once

#include <QByteArray>
#include <QFile>

#include "LimitedChild.h"

#include <functional>
#include <sys/resource.h>

namespace skyvane::test {

// The process's address space now, in bytes (VmSize), or 0 when unknown.
inline rlim_t addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
    }
    return 0;
}

// Runs work in a child process that may take only headroom more bytes of
// address space than it holds at the start (ulimit -v): allocations beyond
// fail as on a machine out of memory. Answers what work answered; false when
// the child did not end normally (a crash, an abort).
inline bool withMemoryHeadroom(rlim_t headroom, const std::function<bool()> &work)
{
    const auto limit = [headroom] {
        const rlim_t inUse = addressSpaceInUse();
        const rlimit cap{inUse + headroom, inUse + headroom};
        return inUse != 0 && setrlimit(RLIMIT_AS, &cap) == 0;
    };
    return inLimitedChild(limit, work);
}

} // namespace skyvane::test
