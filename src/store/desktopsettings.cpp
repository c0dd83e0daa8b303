/*
 * Reads and writes the two desktop settings through the profile functions, keeping nothing between
 * calls.
 */
#include "store/desktopsettings.h"

#include "store/profile.h"

namespace store {

DesktopSettings readDesktopSettings(const QString &setPath)
{
    DesktopSettings settings;
    if (const std::optional<QString> hotkey = readValue(setPath, kDesktopSection, kHotkeyKey)) {
        settings.hotkey = *hotkey;
        settings.hotkeyStored = true;
    }
    // Only a stored "0" turns the icon off; a missing entry or any other text counts as on.
    settings.trayIcon = readValue(setPath, kDesktopSection, kTrayIconKey, QStringLiteral("1")) != QLatin1String("0");
    return settings;
}

bool writeDesktopSettings(const QString &setPath, const QString &hotkey, bool trayIcon)
{
    return writeValues(setPath, kDesktopSection,
                       {{kHotkeyKey, hotkey}, {kTrayIconKey, trayIcon ? QStringLiteral("1") : QStringLiteral("0")}});
}

} // namespace store
