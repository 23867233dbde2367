// The title and detail of a problem answer: whatever the body, one line of
// printable text, cut to its limit; and any Content-Type is read without a
// fault.
#include "web/module/ProblemAnswer.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    skyvane::web::isProblemType(body);
    const QString details = skyvane::web::problemDetails(body, QStringLiteral("Not Found"));
    for (const QChar c : details) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            std::fprintf(stderr, "control character U+%04X in the details\n", c.unicode());
            std::abort();
        }
    }
    // Two parts of at most 300 characters and the ": " between them.
    if (details.size() > 602 || details.startsWith(QLatin1Char(' ')) || details.endsWith(QLatin1Char(' '))) {
        std::fprintf(stderr, "details too long or not trimmed: %lld\n", static_cast<long long>(details.size()));
        std::abort();
    }
    return 0;
}
