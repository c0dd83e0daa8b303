// The settings of reaching Velmora from the desktop: the global hotkey and
// whether a tray icon is shown; and of sending: the paste key of each
// program and the "常用" tab. Hands the choice over; writes nothing.
#pragma once

#include "platform/windowplatform.h"
#include "send/pastekeys.h"

#include <QDialog>
#include <QKeyCombination>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace dialogs {

class HotkeyField;
class PasteKeyEditor;

class DesktopSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // Opens on the hotkey in use (Qt::Key_unknown for none) and the tray
    // setting. `canGrab` tells which combinations the platform can grab;
    // others are refused in the dialog with a message. Without a tray on
    // this desktop now, the dialog says so: the icon shows once one starts.
    DesktopSettingsDialog(QKeyCombination hotkey, bool trayIcon, bool trayAvailable,
                          std::function<bool(QKeyCombination)> canGrab, QWidget *parent = nullptr);

    // The hotkey chosen, Qt::Key_unknown for none.
    QKeyCombination hotkey() const;
    // Whether the tray icon is wanted.
    bool trayIcon() const;

    // The note shown while the desktop has no tray.
    static QString noTrayNote();

    // Offers the desktop's window rule for the main window (KWin): a box to
    // tick while it is Offered, a ticked and disabled one once Installed,
    // nothing while NotOffered.
    void offerWindowRule(platform::WindowRule rule);
    // Whether the user asked for the window rule to be installed.
    bool installWindowRule() const;

    // Shows the sending settings: the paste key table, the "常用" tab, and
    // a note when the desktop doesn't tell which program has the focus.
    void offerSendSettings(const send::PasteKeyTable &pasteKeys, bool frequentTab, bool programKnown);
    // The paste key table and the "常用" tab as chosen.
    send::PasteKeyTable pasteKeys() const;
    bool frequentTab() const;

private:
    HotkeyField *m_hotkeyField;
    QLabel *m_hotkeyMessage; // why a key pressed was refused
    QPushButton *m_noHotkeyButton;
    QCheckBox *m_trayCheck;
    QLabel *m_trayNote; // why there is no icon now
    QCheckBox *m_ruleCheck;
    PasteKeyEditor *m_pasteKeys;
    QCheckBox *m_frequentCheck;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace dialogs
