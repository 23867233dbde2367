#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace skyvane::test {

// Runs work in a child process once limit() has set the child's limits (an
// rlimit): a fault the limit causes stays in the child. Answers what work
// answered; false when limit() could not set them or the child did not end
// normally (a crash, an abort).
inline bool inLimitedChild(const std::function<bool()> &limit, const std::function<bool()> &work)
{
    const pid_t child = fork();
    if (child == 0) {
        if (!limit())
            _exit(2);
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace skyvane::test
