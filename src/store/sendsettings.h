// Velmora's settings for sending, in set.ini's own section "Velmora" beside
// the hotkey's (which the Windows version never reads): the paste key of
// each program and whether the list shows the most used replies.
#pragma once

#include <QString>

#include <optional>

namespace store {

// Their keys in the section kDesktopSection (desktopsettings.h).
inline const QString kPasteKeysKey = QStringLiteral("pasteKeys");
inline const QString kFrequentTabKey = QStringLiteral("frequentTab");

struct SendSettings {
    // The paste key table as written (send::PasteKeyTable::toText); absent
    // from the file, Velmora's defaults.
    std::optional<QString> pasteKeys;
    // Show the "常用" tab of the most used replies; off unless set.
    bool frequentTab = false;
};

// The settings as set.ini holds them, defaults where it holds none.
SendSettings readSendSettings(const QString &setPath);
// Writes both into their section; no other line changes. False when the
// write failed.
bool writeSendSettings(const QString &setPath, const QString &pasteKeys, bool frequentTab);

} // namespace store
