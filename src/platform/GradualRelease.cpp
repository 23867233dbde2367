#include "GradualRelease.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace skyvane {

namespace {

// Bytes given back per step: a few milliseconds of the system's work.
constexpr qsizetype stepBytes = 8 * 1024 * 1024;
// Offsets of an index let go per step (two megabytes).
constexpr size_t stepOffsets = 256 * 1024;
// Smaller texts are given back at once.
constexpr qsizetype largeBytes = 4 * 1024 * 1024;

} // namespace

GradualRelease::GradualRelease()
{
    m_steps.setInterval(0);
    m_steps.callOnTimeout([this] {
        if (step())
            m_steps.stop();
    });
}

void GradualRelease::add(QByteArray bytes)
{
    if (bytes.size() < largeBytes)
        return; // given back as it goes
    m_bytes.push_back(std::move(bytes));
    m_steps.start();
}

void GradualRelease::add(std::deque<qsizetype> index)
{
    if (index.size() < stepOffsets)
        return;
    m_indexes.push_back(std::move(index));
    m_steps.start();
}

bool GradualRelease::step()
{
    if (!m_indexes.empty()) {
        std::deque<qsizetype> &index = m_indexes.front();
        index.erase(index.begin(), index.begin() + std::min(index.size(), stepOffsets));
        if (index.empty())
            m_indexes.pop_front();
        return isEmpty();
    }
    if (m_bytes.empty())
        return true;
    QByteArray &bytes = m_bytes.front();
    // Shared: the holder left gives it back.
    if (!bytes.isDetached()) {
        m_bytes.pop_front();
        m_released = 0;
        return isEmpty();
    }
    // The whole pages of its bytes go back to the system a step at a time;
    // the allocation itself, emptied, is freed at the end.
    const qsizetype page = sysconf(_SC_PAGESIZE);
    const auto first = (quintptr(bytes.constData()) + quintptr(page) - 1) & ~quintptr(page - 1);
    const auto last = (quintptr(bytes.constData()) + quintptr(bytes.size())) & ~quintptr(page - 1);
    const quintptr from = first + quintptr(m_released);
    if (from < last) {
        const quintptr length = std::min<quintptr>(last - from, stepBytes);
        madvise(reinterpret_cast<void *>(from), length, MADV_DONTNEED);
        m_released += qsizetype(length);
        return false;
    }
    m_bytes.pop_front();
    m_released = 0;
    return isEmpty();
}

} // namespace skyvane
