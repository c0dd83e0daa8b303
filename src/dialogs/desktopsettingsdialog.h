// The settings of reaching Velmora from the desktop: the global hotkey and
// whether a tray icon is shown. Hands the choice over; writes nothing.
#pragma once

#include "platform/windowplatform.h"

#include <QDialog>
#include <QKeyCombination>

class QCheckBox;
class QKeySequenceEdit;
class QPushButton;

namespace dialogs {

class DesktopSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // Opens on the hotkey in use (Qt::Key_unknown for none) and the tray
    // setting; without a tray on this desktop the tray box is disabled.
    DesktopSettingsDialog(QKeyCombination hotkey, bool trayIcon, bool trayAvailable, QWidget *parent = nullptr);

    // The hotkey chosen, Qt::Key_unknown for none.
    QKeyCombination hotkey() const;
    // Whether the tray icon is wanted.
    bool trayIcon() const;

    // Offers the desktop's window rule for the main window (KWin): a box to
    // tick while it is Offered, a ticked and disabled one once Installed,
    // nothing while NotOffered.
    void offerWindowRule(platform::WindowRule rule);
    // Whether the user asked for the window rule to be installed.
    bool installWindowRule() const;

private:
    // Keeps one key combination, and only one with a key besides modifiers.
    void keepOneCombination();

    QKeySequenceEdit *m_hotkeyEdit;
    QPushButton *m_noHotkeyButton;
    QCheckBox *m_trayCheck;
    QCheckBox *m_ruleCheck;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace dialogs
