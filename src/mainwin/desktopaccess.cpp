#include "mainwin/desktopaccess.h"

#include "dialogs/desktopsettingsdialog.h"
#include "dialogs/dialoghost.h"
#include "mainwin/placement.h"
#include "mainwin/searchpanel.h"
#include "mainwin/trayicon.h"
#include "platform/platform.h"
#include "store/desktopsettings.h"
#include "store/library.h"
#include "store/sendsettings.h"

#include <QDialog>
#include <QSystemTrayIcon>
#include <QTimer>

namespace mainwin {

QString hotkeyProblem(QKeyCombination keys, platform::HotkeyGrab grab)
{
    if (keys.key() == Qt::Key_unknown)
        return QString();
    const QString name = platform::hotkeyText(keys);
    if (!platform::isAllowedHotkey(keys))
        return QStringLiteral("快捷键 %1 没有 Ctrl、Alt 或 Win 键，未启用；请在“设置…”中另选").arg(name);
    switch (grab) {
    case platform::HotkeyGrab::Grabbed:
        break;
    case platform::HotkeyGrab::Taken:
        return QStringLiteral("快捷键 %1 已被其他程序占用，不能用它呼出窗口").arg(name);
    case platform::HotkeyGrab::Unsupported:
        return QStringLiteral("快捷键 %1 在此桌面上不能使用").arg(name);
    }
    return QString();
}

DesktopAccess::DesktopAccess(QWidget &window, dialogs::DialogHost &dialogs, const store::Library &files,
                             platform::Platform &platform, SearchPanel &search)
    : QObject(&window), m_window(window), m_dialogs(dialogs), m_files(files), m_platform(platform), m_search(search)
{
    m_platform.hotkey->setHandler([this] { toggle(); });
    // A desktop that answers a grab later (the portal) may refuse it then.
    m_platform.hotkey->setSettledHandler([this](platform::HotkeyGrab grab) {
        m_grab = grab;
        if (grab != platform::HotkeyGrab::Grabbed)
            emit notice(hotkeyProblem(m_hotkey, grab));
    });
    m_tray = new TrayIcon(m_window, *m_platform.shell, m_files.dataDir());
    connect(m_tray, &TrayIcon::hiding, &m_search, &SearchPanel::endTyping);
}

void DesktopAccess::start()
{
    const store::DesktopSettings settings = store::readDesktopSettings(m_files.settingsFile());
    m_hotkey = settings.hotkeyStored ? platform::hotkeyFromText(settings.hotkey) : platform::defaultHotkey();
    m_trayWanted = settings.trayIcon;
    grab();
    m_tray->setWanted(m_trayWanted);
}

void DesktopAccess::grab()
{
    platform::GlobalHotkey &hotkey = *m_platform.hotkey;
    // A key without Ctrl, Alt or Super (a hotkey="V" written by hand or by
    // an older version) would be taken from every program: not grabbed.
    if (m_hotkey.key() == Qt::Key_unknown || !platform::isAllowedHotkey(m_hotkey)) {
        hotkey.release();
        m_grab = platform::HotkeyGrab::Unsupported;
    } else {
        m_grab = hotkey.grab(m_hotkey);
    }
    // A hotkey that can't be had stays in the red line.
    emit problemChanged();
}

QString DesktopAccess::problem() const
{
    return m_grab == platform::HotkeyGrab::Grabbed ? QString() : hotkeyProblem(m_hotkey, m_grab);
}

void DesktopAccess::toggle()
{
    SearchPanel &search = m_search;
    const bool shown = m_window.isVisible() && !m_window.isMinimized();
    if (shown && search.typing()) {
        search.endTyping();
        m_window.hide();
        return;
    }
    // What is typed from now on is Velmora's, even before the window has the
    // focus (it comes a little later, later still for a hidden window), and
    // the index, if it must be built, starts on another thread.
    m_platform.hotkey->holdKeyboard();
    search.prepare();
    bringForward(m_window);
    if (shown)
        search.beginTyping();
    else
        QTimer::singleShot(kShowSettleMs, &search, [&search] { search.beginTyping(); });
}

bool DesktopAccess::change(QKeyCombination keys, bool trayIcon)
{
    const QString text = keys.key() == Qt::Key_unknown ? QString() : platform::hotkeyText(keys);
    const bool written = store::writeDesktopSettings(m_files.settingsFile(), text, trayIcon);
    m_hotkey = keys;
    m_trayWanted = trayIcon;
    grab();
    m_tray->setWanted(m_trayWanted);
    return written;
}

void DesktopAccess::editSettings()
{
    m_search.endTyping();
    platform::GlobalHotkey &hotkey = *m_platform.hotkey;
    hotkey.release();
    dialogs::DesktopSettingsDialog dialog(
        m_hotkey, m_trayWanted, QSystemTrayIcon::isSystemTrayAvailable(),
        [&hotkey](QKeyCombination keys) { return hotkey.canGrab(keys); }, &m_window);
    dialog.offerWindowRule(m_platform.window->windowRule());
    const store::SendSettings sending = store::readSendSettings(m_files.settingsFile());
    dialog.offerSendSettings(sending.pasteKeys ? send::PasteKeyTable::fromText(*sending.pasteKeys)
                                               : send::PasteKeyTable::defaults(),
                             sending.frequentTab, m_platform.backend != platform::Backend::Wayland);
    if (m_dialogs.runDialog(dialog) != QDialog::Accepted) {
        grab();
        return;
    }
    change(dialog.hotkey(), dialog.trayIcon());
    // The sending settings are written when they changed, else set.ini
    // keeps its lines.
    const QString pasteKeys = dialog.pasteKeys().toText();
    const QString pasteKeysBefore = sending.pasteKeys ? send::PasteKeyTable::fromText(*sending.pasteKeys).toText()
                                                      : send::PasteKeyTable::defaults().toText();
    if (pasteKeys != pasteKeysBefore || dialog.frequentTab() != sending.frequentTab) {
        if (store::writeSendSettings(m_files.settingsFile(), pasteKeys, dialog.frequentTab()))
            emit sendSettingsChanged();
        else
            emit notice(QStringLiteral("发送设置未保存：无法写入 %1").arg(m_files.settingsFile()));
    }
    if (dialog.installWindowRule()) {
        const QString error = m_platform.window->installWindowRule();
        if (error.isEmpty())
            emit problemChanged(); // the line that asked for the rule goes
        else
            emit notice(error);
    }
}

} // namespace mainwin
