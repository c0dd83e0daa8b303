// Under a real X server with a window manager: clicking in Velmora leaves
// the keyboard focus in the window that had it, and Velmora stays above it.
#include "../formfixture.h"
#include "chattarget.h"
#include "help/guidewindow.h"
#include "mainwin/commandmenu.h"
#include "xdriver.h"

#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace formtest;

class TestX11Focus : public QObject
{
    Q_OBJECT
private slots:
    void clickKeepsFocusInTarget();
    void guideKeepsFocusInTarget();
    void keptAboveCanBeDroppedForAWhile();
};

namespace {

QPoint centre(const QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

} // namespace

void TestX11Focus::clickKeepsFocusInTarget()
{
    ChatTarget chat;
    QVERIFY(chat.ready());
    const quint64 targetId = chat.id();

    FormFixture f{QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"好的\"\r\n3=\"再见\"\r\n"),
                  QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nleft=\"6000\"\r\ntop=\"600\"\r\n")};
    QCOMPARE(f.platform.backend, platform::Backend::X11);
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), xdriver::kWaitMs));
    const quint64 velmoraId = f.form->winId();
    // Shown without taking the focus, once the window manager has taken it
    // in.
    QVERIFY(xdriver::settle());
    QCOMPARE(xdriver::activeWindow(), targetId);

    EmptyHintList *list = itemList(*f.form);
    const QRect rect = entryRect(list, 1);
    const QPoint entry = list->viewport()->mapToGlobal(QPoint(rect.left() + 20, rect.center().y()));
    xdriver::click(entry);
    WAIT_COMPARE(list->currentRow(), 1);
    QVERIFY(xdriver::settle());
    QCOMPARE(xdriver::activeWindow(), targetId);

    // Keys still go to the target.
    xdriver::xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("ok")});
    WAIT_COMPARE(chat.typed(), QByteArray("ok"));
    QVERIFY(itemList(*f.form)->currentRow() == 1);

    // Velmora stays above the target, also after the target is raised.
    xdriver::xdo({QStringLiteral("windowraise"), QString::number(targetId)});
    QVERIFY(xdriver::settle());
    const QList<quint64> order = xdriver::stackingOrder();
    QVERIFY2(order.contains(targetId) && order.contains(velmoraId), "both windows are managed");
    QVERIFY(order.indexOf(velmoraId) > order.indexOf(targetId));
}

void TestX11Focus::guideKeepsFocusInTarget()
{
    ChatTarget chat;
    QVERIFY(chat.ready());
    const quint64 targetId = chat.id();

    FormFixture f{QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n"),
                  QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nleft=\"6000\"\r\ntop=\"600\"\r\n")};
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), xdriver::kWaitMs));

    // "帮助", then "使用说明": the guide opens on top, the chat keeps the focus.
    xdriver::click(centre(tab(*f.form, 0)));
    WAIT_VERIFY(f.form->menu().isOpen());
    xdriver::click(centre(menuItem(*f.form, mainwin::MenuItem::UserGuide)));
    help::GuideWindow *guide = nullptr;
    WAIT_VERIFY((guide = f.form->findChild<help::GuideWindow *>(QStringLiteral("guideWindow"))) && guide->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(guide, xdriver::kWaitMs));
    QVERIFY(xdriver::settle());
    QCOMPARE(xdriver::activeWindow(), targetId);

    // The wheel scrolls it, and a click in it takes no focus either.
    auto *text = guide->findChild<QTextBrowser *>(QStringLiteral("guideText"));
    QVERIFY(text && text->verticalScrollBar()->maximum() > 0);
    const QPoint inside = centre(text);
    xdriver::click(inside);
    for (int i = 0; i < 3; ++i)
        xdriver::xdo({QStringLiteral("click"), QStringLiteral("5")});
    WAIT_VERIFY(text->verticalScrollBar()->value() > 0);
    QVERIFY(xdriver::settle());
    QCOMPARE(xdriver::activeWindow(), targetId);
    xdriver::xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("ok")});
    WAIT_COMPARE(chat.typed(), QByteArray("ok"));
}

void TestX11Focus::keptAboveCanBeDroppedForAWhile()
{
    // While the secret store is asked the window lets others above it: the
    // window manager's state loses and regains "above", and the window
    // stays shown and takes no focus.
    ChatTarget chat;
    QVERIFY(chat.ready());
    FormFixture f{QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n"),
                  QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nleft=\"6000\"\r\ntop=\"600\"\r\n")};
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get(), xdriver::kWaitMs));
    const QString id = QString::number(f.form->winId());
    const auto state = [&id] {
        return xdriver::run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")});
    };
    WAIT_VERIFY(state().contains(QLatin1String("_NET_WM_STATE_ABOVE")));
    f.platform.window->setKeptAbove(f.form.get(), false);
    WAIT_VERIFY(!state().contains(QLatin1String("_NET_WM_STATE_ABOVE")));
    QVERIFY(f.form->isVisible());
    f.platform.window->setKeptAbove(f.form.get(), true);
    WAIT_VERIFY(state().contains(QLatin1String("_NET_WM_STATE_ABOVE")));
    QVERIFY(f.form->isVisible());
    QCOMPARE(xdriver::activeWindow(), chat.id());
}

QTEST_MAIN(TestX11Focus)
#include "test_x11_focus.moc"
