// The tray icon, where the desktop has a tray: a click shows or hides the
// window; its menu offers "显示/隐藏", "打开数据文件夹", "使用说明" and
// "退出". Without a tray nothing is created, and the icon appears as soon as
// a tray starts (at login a tray often starts after Velmora).
#pragma once

#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace platform {
class ShellOpener;
}

namespace mainwin {

class TrayIcon : public QObject
{
    Q_OBJECT
public:
    // The icon of `window`, which opens `dataDir` through `shell`.
    TrayIcon(QWidget &window, platform::ShellOpener &shell, const QString &dataDir);
    ~TrayIcon() override;

    // The menu's captions.
    static QString showHideCaption();
    static QString openFolderCaption();
    static QString guideCaption();
    static QString quitCaption();

    // How often a wanted icon looks for a tray while there is none, in
    // milliseconds.
    static constexpr int kTrayWatchMs = 1000;

    // Shows the icon when `wanted` and the desktop has a tray, or once a tray
    // starts; hides it otherwise.
    void setWanted(bool wanted);
    // Whether the icon is shown.
    bool isShown() const;
    // The icon's menu (null while no icon was made).
    QMenu *menu() const { return m_menu.get(); }
    // "显示/隐藏", and a click on the icon: hides the shown window (giving
    // back the focus if one typed in it), shows the hidden or minimised one.
    void toggleWindow();

signals:
    // The window is about to be hidden (typing in it ends first).
    void hiding();
    // "使用说明" was chosen.
    void guideRequested();

private:
    void create();

    QWidget &m_window;
    platform::ShellOpener &m_shell;
    QString m_dataDir;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_icon = nullptr;
    QTimer *m_trayWatch = nullptr; // runs while the icon is wanted and there is no tray
};

} // namespace mainwin
