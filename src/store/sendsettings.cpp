/*
 * Keeps both sending settings in one section of set.ini, the flag stored as the text "1" or "0".
 */
#include "store/sendsettings.h"

#include "store/desktopsettings.h"
#include "store/profile.h"

namespace store {

SendSettings readSendSettings(const QString &setPath)
{
    SendSettings settings;
    settings.pasteKeys = readValue(setPath, kDesktopSection, kPasteKeysKey);
    // An absent key reads as "0"; any text but "1", such as "true", also leaves the tab off.
    settings.frequentTab =
        readValue(setPath, kDesktopSection, kFrequentTabKey, QStringLiteral("0")) == QLatin1String("1");
    return settings;
}

bool writeSendSettings(const QString &setPath, const QString &pasteKeys, bool frequentTab)
{
    return writeValues(
        setPath, kDesktopSection,
        {{kPasteKeysKey, pasteKeys}, {kFrequentTabKey, frequentTab ? QStringLiteral("1") : QStringLiteral("0")}});
}

} // namespace store
