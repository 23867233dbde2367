#include "ServerSettings.h"

#include "platform/SettingsStore.h"

namespace skyvane {

namespace {

const QString section = QStringLiteral("Servers");
const QString gopherKey = QStringLiteral("Gopher");
const QString trackKey = QStringLiteral("Track");
const QString weatherKey = QStringLiteral("Weather");

} // namespace

ServerTexts readServerTexts(const SettingsStore &store)
{
    return ServerTexts{store.read(section, gopherKey, QString()).trimmed(),
                       store.read(section, trackKey, QString()).trimmed()};
}

// A value that stays as it was is not rewritten, so the line keeps what a
// person wrote on it (a comment after the value).
void writeServerTexts(SettingsStore &store, const ServerTexts &texts)
{
    const ServerTexts stored = readServerTexts(store);
    if (texts.gopher.trimmed() != stored.gopher)
        store.write(section, gopherKey, texts.gopher.trimmed());
    if (texts.track.trimmed() != stored.track)
        store.write(section, trackKey, texts.track.trimmed());
}

Servers readServers(const SettingsStore &store)
{
    const ServerTexts texts = readServerTexts(store);
    return serversFromTexts(texts.gopher, texts.track, store.read(section, weatherKey, QString()));
}

} // namespace skyvane
