#pragma once

namespace skyvane {

// Under a file-size limit (ulimit -f) the system ends a program that writes
// past it by SIGXFSZ. With the signal ignored the write fails with EFBIG
// ("File too large"), and every path reports it as it reports a full disk.
// Called once, first thing at start-up.
void treatFileSizeLimitAsWriteError();

} // namespace skyvane
