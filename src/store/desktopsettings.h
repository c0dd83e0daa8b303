// Velmora's settings for reaching it from the desktop (the global hotkey and
// the tray icon), kept in set.ini in a section of their own, "Velmora",
// which the Windows version never reads; no other line of the file changes
// when they are written.
#pragma once

#include <QString>

namespace store {

// The section of set.ini that holds these settings.
inline const QString kDesktopSection = QStringLiteral("Velmora");
// Its keys.
inline const QString kHotkeyKey = QStringLiteral("hotkey");
inline const QString kTrayIconKey = QStringLiteral("trayIcon");

struct DesktopSettings {
    // The hotkey as text ("Ctrl+Alt+V"); empty for none. Absent from the
    // file, the default hotkey.
    QString hotkey;
    bool hotkeyStored = false; // the file names a hotkey (maybe an empty one)
    bool trayIcon = true;      // show the tray icon where there is a tray
};

// The settings as set.ini holds them, defaults where it holds none.
DesktopSettings readDesktopSettings(const QString &setPath);
// Writes both settings into their section; false when the write failed.
bool writeDesktopSettings(const QString &setPath, const QString &hotkey, bool trayIcon);

} // namespace store
