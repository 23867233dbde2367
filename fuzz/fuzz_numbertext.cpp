// Number texts against the reference parse: the value a text begins with,
// rounded half to even.
#include "Reference.h"
#include "reports/NumberText.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    // Latin-1 gives one character per byte, so both parsers read the same text.
    const QString text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));

    const double value = skyvane::numericValue(text);
    const double expected = reference::numericValue(bytes);
    // NaN never equals itself, so two NaNs count as a match.
    if (!(value == expected || (std::isnan(value) && std::isnan(expected)))) {
        std::fprintf(stderr, "numericValue %.17g, reference %.17g\n", value, expected);
        std::abort();
    }
    // Rounded from the system's value, which the check above has already tied to the reference's.
    // Halves go to the even neighbour, so 2.5 must give 2 and 3.5 give 4.
    const qint64 whole = skyvane::roundHalfEven(value);
    if (whole != reference::rounded(expected)) {
        std::fprintf(stderr, "rounded %lld, reference %lld\n", static_cast<long long>(whole),
                     static_cast<long long>(reference::rounded(expected)));
        std::abort();
    }
    return 0;
}
