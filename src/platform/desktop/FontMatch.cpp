/*
 * Asks fontconfig which installed family it would pick for a name. The name goes into a new
 * pattern, the configuration's substitutions and defaults are applied, and the best match's family
 * is copied out.
 */
#include "FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace skyvane {

QString matchedFamily(const QString &name)
{
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    if (!pattern)
        return {};
    const QByteArray family = name.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(nullptr, pattern.get(), &result),
                                                                         &FcPatternDestroy);
    FcChar8 *matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch)
        return {};
    // The string belongs to match, so it is copied here while match still lives.
    return QString::fromUtf8(reinterpret_cast<const char *>(matched));
}

} // namespace skyvane
