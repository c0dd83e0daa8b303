// The tray icon under a real X server, with a stand-in tray (tray_host): the
// icon docks there, a click on it hides and shows the window (leaving the
// focus in the chat window), a right-click opens its menu; a tray started
// after Velmora gets the icon.
#include "../formfixture.h"
#include "chattarget.h"
#include "mainwin/desktopaccess.h"
#include "mainwin/trayicon.h"
#include "xdriver.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>

using namespace formtest;

class TestX11Tray : public QObject
{
    Q_OBJECT
private slots:
    void clickTogglesAndRightClickOpensTheMenu();
    void trayStartedLaterGetsTheIcon();
};

void TestX11Tray::clickTogglesAndRightClickOpensTheMenu()
{
    QProcess tray;
    tray.start(QStringLiteral(TRAY_HOST), {});
    QVERIFY(tray.waitForStarted());
    WAIT_VERIFY(tray.canReadLine());
    QCOMPARE(tray.readLine().trimmed(), QByteArray("ready"));
    ChatTarget chat;
    QVERIFY(chat.ready());

    FormFixture f(QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n"),
                  QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nleft=\"6000\"\r\ntop=\"600\"\r\n"));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), xdriver::kWaitMs));
    WAIT_VERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    mainwin::TrayIcon &icon = f.form->desktop().tray();
    QVERIFY(icon.isShown());
    WAIT_VERIFY(tray.canReadLine());
    const QList<QByteArray> docked = tray.readLine().trimmed().split(' ');
    QCOMPARE(docked.size(), 3);
    const QPoint at(docked[1].toInt(), docked[2].toInt());
    QVERIFY(xdriver::settle());

    // The pointer leaves the icon between clicks: a move to where it is
    // already would wait for a motion that never comes. The clicks are
    // further apart than a double-click.
    const auto clickIcon = [&](int button) {
        // The one wait that is no condition: the least time between two
        // clicks that are not a double-click.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        xdriver::xdo({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
        xdriver::click(at, button);
    };
    clickIcon(1);
    WAIT_VERIFY(!f.form->isVisible());
    clickIcon(1);
    WAIT_VERIFY(f.form->isVisible());
    QVERIFY(xdriver::settle());
    QCOMPARE(xdriver::activeWindow(), chat.id());

    clickIcon(3);
    WAIT_VERIFY(icon.menu() && icon.menu()->isVisible());
    QStringList captions;
    for (const QAction *action : icon.menu()->actions())
        if (!action->isSeparator())
            captions << action->text();
    QCOMPARE(captions, (QStringList{"显示/隐藏", "打开数据文件夹", "使用说明", "退出"}));
    xdriver::xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    WAIT_VERIFY(!icon.menu()->isVisible());

    f.form.reset();
    tray.kill();
    tray.waitForFinished();
}

void TestX11Tray::trayStartedLaterGetsTheIcon()
{
    // No tray yet (the one before has ended).
    WAIT_VERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    FormFixture f(QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n"),
                  QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nleft=\"6000\"\r\ntop=\"600\"\r\n"));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), xdriver::kWaitMs));
    mainwin::TrayIcon &icon = f.form->desktop().tray();
    QVERIFY(!icon.isShown());

    // The tray starts, as a panel does at login: the icon docks in it.
    QProcess tray;
    tray.start(QStringLiteral(TRAY_HOST), {});
    QVERIFY(tray.waitForStarted());
    WAIT_VERIFY(tray.canReadLine());
    QCOMPARE(tray.readLine().trimmed(), QByteArray("ready"));
    QTRY_VERIFY_WITH_TIMEOUT(icon.isShown(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(tray.canReadLine(), 20000);
    QVERIFY(tray.readLine().startsWith("icon "));
    QVERIFY(icon.menu());

    f.form.reset();
    tray.kill();
    tray.waitForFinished();
}

QTEST_MAIN(TestX11Tray)
#include "test_x11_tray.moc"
