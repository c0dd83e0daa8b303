#include "mainwin/trayicon.h"

#include "mainwin/placement.h"
#include "platform/shellopener.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

namespace mainwin {

TrayIcon::TrayIcon(QWidget &window, platform::ShellOpener &shell, const QString &dataDir)
    : QObject(&window), m_window(window), m_shell(shell), m_dataDir(dataDir)
{
    // Qt tells of a tray only when asked (and makes no icon when there was
    // none at the time): asked again each second while the icon waits.
    m_trayWatch = new QTimer(this);
    m_trayWatch->setObjectName(QStringLiteral("trayWatch"));
    m_trayWatch->setInterval(kTrayWatchMs);
    connect(m_trayWatch, &QTimer::timeout, this, [this] {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            setWanted(true);
    });
}

TrayIcon::~TrayIcon() = default;

QString TrayIcon::showHideCaption()
{
    return QStringLiteral("显示/隐藏");
}

QString TrayIcon::openFolderCaption()
{
    return QStringLiteral("打开数据文件夹");
}

QString TrayIcon::guideCaption()
{
    return QStringLiteral("使用说明");
}

QString TrayIcon::quitCaption()
{
    return QStringLiteral("退出");
}

void TrayIcon::create()
{
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    m_menu->addAction(showHideCaption(), this, [this] { toggleWindow(); });
    m_menu->addAction(openFolderCaption(), this, [this] { m_shell.openDataFolder(m_dataDir); });
    m_menu->addAction(guideCaption(), this, [this] { emit guideRequested(); });
    m_menu->addSeparator();
    // Closing the window writes its place and size and ends the program.
    m_menu->addAction(quitCaption(), this, [this] { m_window.close(); });
    // The program's icon; a stock one where it has none (the tests).
    QIcon look = m_window.windowIcon();
    if (look.isNull())
        look = m_window.style()->standardIcon(QStyle::SP_ComputerIcon);
    m_icon = new QSystemTrayIcon(look, this);
    m_icon->setObjectName(QStringLiteral("trayIcon"));
    m_icon->setToolTip(m_window.windowTitle());
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            toggleWindow();
    });
}

void TrayIcon::setWanted(bool wanted)
{
    const bool tray = QSystemTrayIcon::isSystemTrayAvailable();
    if (wanted && tray) {
        if (!m_icon)
            create();
        m_icon->show();
    } else if (m_icon) {
        m_icon->hide();
    }
    if (wanted && !tray)
        m_trayWatch->start();
    else
        m_trayWatch->stop();
}

bool TrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void TrayIcon::toggleWindow()
{
    if (m_window.isVisible() && !m_window.isMinimized()) {
        emit hiding();
        m_window.hide();
    } else {
        bringForward(m_window);
    }
}

} // namespace mainwin
