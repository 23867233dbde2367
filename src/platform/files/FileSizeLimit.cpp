/*
 * Sets SIGXFSZ to be ignored for the whole process.
 */
#include "FileSizeLimit.h"

#include <csignal>

namespace skyvane {

void treatFileSizeLimitAsWriteError()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace skyvane
