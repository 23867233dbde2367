#include "ProgramEnd.h"

#include <cstdio>
#include <cstdlib>

namespace skyvane {

void ProcessEnd::endNow(int exitCode)
{
    // No further event is handled; open files are closed by the C runtime.
    std::fflush(nullptr);
    std::exit(exitCode);
}

} // namespace skyvane
