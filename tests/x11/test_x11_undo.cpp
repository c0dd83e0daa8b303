// Undo of a deletion with real mouse input under an X server with a window
// manager: delete a category through the menu and the category dialog,
// then click "撤销" on the line above the list. The chat window keeps the
// keyboard focus all along, and both files are back byte for byte.
#include "../formfixture.h"
#include "../testutil.h"
#include "chattarget.h"
#include "dialogfinders.h"
#include "dialogs/categorydialog.h"
#include "journey.h"
#include "mainwin/commandmenu.h"
#include "mainwin/menulogic.h"
#include "mainwin/tabbar.h"
#include "mainwin/undoline.h"
#include "widgets/gradientbutton.h"
#include "xdriver.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using mainwin::MainWindow;

using namespace x11test;

class TestX11Undo : public QObject
{
    Q_OBJECT
private slots:
    void undoKeepsChatFocus();
};

void TestX11Undo::undoKeepsChatFocus()
{
    ChatTarget chat;
    QVERIFY(chat.ready());
    const quint64 targetId = chat.id();

    FormFixture f(
        QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n[2]\r\n1=\"发货一\"\r\n2=\"发货二\"\r\n[3]\r\n1=\"售后一\"\r\n"),
        QStringLiteral("[kj]\r\nsun=\"3\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\nh3=\"售后\"\r\n"));
    const QByteArray kj = testutil::readBytes(f.path("kj.ini"));
    const QByteArray set = testutil::readBytes(f.path("set.ini"));
    MainWindow *w = f.form.get();
    w->load();
    QVERIFY(QTest::qWaitForWindowExposed(w, xdriver::kWaitMs));
    w->moveTo(9000, 600);
    // The offer's ten seconds are the product's rule, checked without X; here
    // a slow machine must not let it end before the click arrives.
    formtest::undoExpiry(*w)->setInterval(300000);

    auto always = [] { return true; };
    Journey j;
    // Checked: the first click can come before the window manager has put
    // the just-moved window where Qt placed it, and miss.
    j.addChecked(
        "right-click tab 2", always, [w] { return Journey::clickAt(centre(formtest::tab(*w, 2)), 3); },
        [w] { return w->menu().isOpen(); });
    j.add(
        "choose 删除分类",
        [w] { return w->menu().isOpen() && !formtest::menuItem(*w, mainwin::MenuItem::DeleteCategory)->isHidden(); },
        [w] { return Journey::clickAt(centre(formtest::menuItem(*w, mainwin::MenuItem::DeleteCategory))); });
    j.addChecked(
        "OK in the category dialog",
        [] {
            auto *d = modal<dialogs::CategoryDialog>();
            return d && d->isVisible() && QApplication::activeWindow() == d &&
                   control<QComboBox, dialogs::CategoryDialog>(QStringLiteral("categoryCombo"))->currentIndex() == 1;
        },
        [] { return Journey::clickAt(centre(control<QWidget, dialogs::CategoryDialog>(QStringLiteral("okButton")))); },
        [] { return !modal<dialogs::CategoryDialog>(); });
    j.add(
        "deleted, undo offered",
        [w] {
            return w->state().categoryCount == 2 && w->undoLine().isVisible() &&
                   formtest::undoButton(*w)->isVisible() &&
                   formtest::undoText(*w)->text() == QStringLiteral("已删除「发货」");
        },
        nullptr);
    j.add(
        "focus back in the chat window", [targetId] { return xdriver::activeWindow() == targetId; }, nullptr);
    j.add(
        "click 撤销", [w] { return w->undoLine().offered(); },
        [w] { return Journey::clickAt(centre(formtest::undoButton(*w))); });
    j.add(
        "restored", [w] { return w->state().categoryCount == 3 && w->undoLine().isHidden(); }, nullptr);

    j.start();
    QTRY_VERIFY_WITH_TIMEOUT(j.finished(), 240000);
    QVERIFY2(j.failure().isEmpty(), qPrintable(j.failure()));

    // The click left the focus where it was, and the files are as before.
    QCOMPARE(xdriver::activeWindow(), targetId);
    COMPARE_BYTES(testutil::readBytes(f.path("kj.ini")), kj);
    COMPARE_BYTES(testutil::readBytes(f.path("set.ini")), set);
    QCOMPARE(w->tabs().caption(2), QStringLiteral("发货"));
}

QTEST_MAIN(TestX11Undo)
#include "test_x11_undo.moc"
