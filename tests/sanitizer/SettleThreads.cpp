// Linked into every test program. Qt Test's watchdog thread lets go of its
// thread data in a thread-exit handler that may still be running when main()
// returns; the leak check at exit then reports that data as lost. Before the
// check runs, wait a little for the process's other threads to end.
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

int threadCount()
{
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end; it.increment(error))
        ++count;
    return count;
}

struct SettleThreadsAtExit {
    ~SettleThreadsAtExit()
    {
        using namespace std::chrono_literals;
        const auto deadline = std::chrono::steady_clock::now() + 2s;
        while (threadCount() > 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
    }
} settleThreads;

} // namespace
