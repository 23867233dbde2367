// The settings file's values: any text, written and read again, is the same
// text, also with the comment that stood after an old value kept behind it,
// and what is written stays on its key line as printable text. Any bytes
// read as a value give some text without a fault.
#include "platform/SettingsText.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    skyvane::settingstext::readValue(bytes);

    const QString text = QString::fromUtf8(bytes);
    const QByteArray written = skyvane::settingstext::value(text);
    for (const char c : written) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            std::fprintf(stderr, "control byte %u written\n", byte);
            std::abort();
        }
    }
    if (skyvane::settingstext::readValue(written) != text) {
        std::fprintf(stderr, "written as [%s], read back differently\n", written.constData());
        std::abort();
    }
    const QByteArray kept = written + skyvane::settingstext::trailingComment(bytes);
    if (skyvane::settingstext::readValue(kept) != text) {
        std::fprintf(stderr, "written with a comment as [%s], read back differently\n", kept.constData());
        std::abort();
    }
    return 0;
}
