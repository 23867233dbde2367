#pragma once

#include <QRunnable>
#include <QThreadPool>
#include <utility>

namespace skyvane {

// Destroys a value on one of Qt's pool threads. Giving back the memory of
// a large report (hundreds of megabytes and their index) takes longer than
// a frame; the window's thread goes on at once. The application waits for
// the pool before it ends, so nothing is left unfreed.
template <typename T> void disposeElsewhere(T value)
{
    struct Disposal : QRunnable {
        explicit Disposal(T &&held) : value(std::move(held)) {}
        void run() override {}
        T value; // destroyed with the runnable, on the thread that ran it
    };
    QThreadPool::globalInstance()->start(new Disposal(std::move(value)));
}

} // namespace skyvane
