// The settings of reaching Velmora from the desktop: the global hotkey and
// whether a tray icon is shown. Hands the choice over; writes nothing.
#pragma once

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

private:
    // Keeps one key combination, and only one with a key besides modifiers.
    void keepOneCombination();

    QKeySequenceEdit *m_hotkeyEdit;
    QPushButton *m_noHotkeyButton;
    QCheckBox *m_trayCheck;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace dialogs
