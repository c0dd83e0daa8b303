// The global hotkey on Wayland through the GlobalShortcuts portal of
// xdg-desktop-portal: the desktop binds the key and tells us of presses.
#pragma once

#include "platform/globalhotkey.h"

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {

class PortalGlobalHotkey : public QObject, public GlobalHotkey
{
    Q_OBJECT
public:
    PortalGlobalHotkey();
    ~PortalGlobalHotkey() override;

    // Asks the desktop for `keys`; reports Grabbed at once (Unsupported for
    // a key the portal can't name) and the outcome, when it is not Grabbed,
    // through the settled handler once the desktop answered.
    HotkeyGrab grab(QKeyCombination keys) override;
    // The keys the portal can name (xdgShortcutTrigger) and that may be a
    // hotkey at all.
    bool canGrab(QKeyCombination keys) const override;
    void release() override;

private slots:
    void activated(const QDBusMessage &signal);

private:
    void createSession(uint generation);
    void listShortcuts(uint generation);
    void bindShortcuts(uint generation);
    // Settles from the shortcuts the desktop reported; false when ours is not
    // among them.
    bool settleFrom(const QVariantMap &results);

    QString m_trigger;     // the key as the portal names it ("CTRL+ALT+v")
    QString m_shortcutId;  // our shortcut's id, after the key
    QString m_session;     // the session's object path, once created
    uint m_generation = 0; // counts grabs and releases: answers to an earlier one are dropped
};

// `keys` as the portal's preferred_trigger names them (the XDG shortcuts
// form: "CTRL+ALT+v", "LOGO+F1"); empty for a key that has no such name here
// (the same keys as on X11: letters, digits, F1 to F12, the space bar).
QString xdgShortcutTrigger(QKeyCombination keys);

} // namespace platform
