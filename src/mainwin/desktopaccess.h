// Reaching the window from anywhere on the desktop: the global hotkey shows
// the window with the cursor in the search field and, pressed again, hides
// it and gives the focus back. The hotkey comes from set.ini's own section
// for it (store/desktopsettings.h); a hotkey another program holds is told
// in the window, which keeps working without it. Owns the tray icon too.
#pragma once

#include "platform/globalhotkey.h"

#include <QObject>
#include <QString>

class QWidget;

namespace dialogs {
class DialogHost;
}
namespace platform {
struct Platform;
}
namespace store {
class Library;
}

namespace mainwin {

class SearchPanel;
class TrayIcon;

class DesktopAccess : public QObject
{
    Q_OBJECT
public:
    // The hotkey and tray of `window`, set in the settings of `files`, with
    // the platform's hotkey; it shows the window with `search` typing, and
    // asks its settings through `dialogs`.
    DesktopAccess(QWidget &window, dialogs::DialogHost &dialogs, const store::Library &files,
                  platform::Platform &platform, SearchPanel &search);

    // Time a window shown again gets to be mapped before it asks for the
    // focus, in milliseconds.
    static constexpr int kShowSettleMs = 200;

    // Grabs the hotkey set.ini names (the default when it names none).
    void start();
    // The hotkey in use and how grabbing it went; Qt::Key_unknown for none.
    QKeyCombination hotkey() const { return m_hotkey; }
    platform::HotkeyGrab grabState() const { return m_grab; }
    // What the red line says of the hotkey: why it can't be had, else "".
    QString problem() const;
    // What the hotkey does: shows the window (restoring it from minimised)
    // with the cursor in the search field or, while one types there, hides
    // the window and gives the focus back.
    void toggle();
    // Uses `keys` as the hotkey from now on (Qt::Key_unknown: none) and
    // stores it with the tray setting; false when set.ini could not be
    // written (the status line tells).
    bool change(QKeyCombination keys, bool trayIcon);
    // "设置…": the hotkey and tray settings in their dialog, with the
    // sending settings (paste keys, the "常用" tab), which it stores in
    // set.ini; the hotkey is let go meanwhile, so that it can be typed there.
    void editSettings();
    // The tray icon.
    TrayIcon &tray() { return *m_tray; }

signals:
    // problem() may have changed: the red line tells it.
    void problemChanged();
    // Something to tell in the window (a hotkey refused later, a window
    // rule that could not be installed).
    void notice(const QString &text);
    // The sending settings in set.ini changed: the window applies them.
    void sendSettingsChanged();

private:
    // Grabs m_hotkey; the red line tells when that fails.
    void grab();

    QWidget &m_window;
    dialogs::DialogHost &m_dialogs;
    const store::Library &m_files;
    platform::Platform &m_platform;
    SearchPanel &m_search;
    QKeyCombination m_hotkey{Qt::Key_unknown};
    platform::HotkeyGrab m_grab = platform::HotkeyGrab::Unsupported;
    bool m_trayWanted = true;
    TrayIcon *m_tray = nullptr;
};

// The window's notice for a hotkey that could not be grabbed (or is not
// grabbed because it lacks Ctrl, Alt and Super); "" for none.
QString hotkeyProblem(QKeyCombination keys, platform::HotkeyGrab grab);

} // namespace mainwin
