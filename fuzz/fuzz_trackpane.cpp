// The track line split against its steps: every LF ends a line (a CR before
// it stays), the text after the last LF is a last line, each line goes to
// the pane followed by CR LF.
#include "transfer/ResultDelivery.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), qsizetype(size));

    QByteArray expected;
    QByteArray line;
    for (const char c : reply) {
        if (c == '\n') {
            expected += line + "\r\n";
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        expected += line + "\r\n";

    if (skyvane::delivery::trackPaneText(reply) != expected)
        std::abort();
    return 0;
}
