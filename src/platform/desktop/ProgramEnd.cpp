#include "ProgramEnd.h"

#include <cstdio>
#include <cstdlib>

namespace skyvane {

void ProcessEnd::endNow(int exitCode)
{
    // No further event is handled and no destructor runs: the window and the
    // application object are still alive on the stack, so the orderly exit's
    // teardown of static objects would pull the ground from under them. Every
    // write the program makes is already complete; the system closes the files.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace skyvane
