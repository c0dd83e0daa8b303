// The search under a real X server with a window manager: a click on the
// search field lends Velmora the keyboard focus, Enter pastes the first
// result into the chat window, which has the focus again, and Esc gives the
// focus back without pasting; afterwards Velmora takes no focus again. The
// hotkey, "tk" and Enter paste the refund, not a reply that only a rare
// reading matches.
#include "../formfixture.h"
#include "chattarget.h"
#include "mainwin/commands.h"
#include "mainwin/desktopaccess.h"
#include "mainwin/itemview.h"
#include "mainwin/searchpanel.h"
#include "mainwin/snippetsender.h"
#include "platform/x11/x11globalhotkey.h"
#include "xdriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace formtest;

namespace {

QPoint centre(const QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

QLineEdit *searchField(const mainwin::MainWindow &w)
{
    return widget<QLineEdit>(w, QStringLiteral("searchField"));
}

void type(const QString &text)
{
    xdriver::bindKeysFor(text);
    xdriver::xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text});
}

void key(const QString &name)
{
    xdriver::xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), name});
}

} // namespace

class TestX11Search : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterPastesFirstResultIntoTheChat();
    void escapeGivesTheFocusBackWithoutPasting();
    void hotkeyTypesAndEnterPastes();
    void hotkeyAgainHidesAndGivesTheFocusBack();
    void hotkeyHeldByAnotherProgramIsTaken();
    void dialogWhileTypingHandsTheFocusToTheChat();
    void hotkeyTkEnterPastesTheRefund();
    void keysTypedRightAfterTheHotkeyStayOutOfTheChat();
    void grabsWhatItSaysItCan();

private:
    // Clicks the field and waits until Velmora has the focus.
    void startTyping();

    std::unique_ptr<ChatTarget> chat;
    std::unique_ptr<FormFixture> f;
};

void TestX11Search::init()
{
    chat = std::make_unique<ChatTarget>();
    QVERIFY(chat->ready());
    f = std::make_unique<FormFixture>(
        QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"再见\"\r\n[2]\r\n1=\"您好，退货请寄回\"\r\n"),
        QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用\"\r\nh2=\"售后\"\r\nleft=\"6000\"\r\ntop=\"600\"\r\n"));
    QCOMPARE(f->platform.backend, platform::Backend::X11);
    f->form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get(), xdriver::kWaitMs));
    QVERIFY(xdriver::settle());
    QCOMPARE(xdriver::activeWindow(), chat->id());
}

void TestX11Search::cleanup()
{
    f.reset();
    chat.reset();
}

void TestX11Search::startTyping()
{
    xdriver::click(centre(searchField(*f->form)));
    WAIT_COMPARE(xdriver::activeWindow(), quint64(f->form->winId()));
    WAIT_VERIFY(searchField(*f->form)->hasFocus());
}

void TestX11Search::enterPastesFirstResultIntoTheChat()
{
    startTyping();
    type(QStringLiteral("nh"));
    WAIT_COMPARE(searchField(*f->form)->text(), QStringLiteral("nh"));
    key(QStringLiteral("Return"));
    WAIT_COMPARE(QString::fromUtf8(chat->typed()), QStringLiteral("您好，退货请寄回"));
    QCOMPARE(xdriver::activeWindow(), chat->id());

    // The window takes no focus again: a click on the list leaves it there.
    EmptyHintList *list = itemList(*f->form);
    const QRect rect = entryRect(list, 0);
    xdriver::click(list->viewport()->mapToGlobal(QPoint(rect.left() + 20, rect.center().y())));
    WAIT_COMPARE(list->currentRow(), 0);
    QVERIFY(xdriver::settle());
    QCOMPARE(xdriver::activeWindow(), chat->id());
}

void TestX11Search::escapeGivesTheFocusBackWithoutPasting()
{
    startTyping();
    type(QStringLiteral("nh"));
    WAIT_COMPARE(searchField(*f->form)->text(), QStringLiteral("nh"));
    key(QStringLiteral("Escape"));
    WAIT_COMPARE(xdriver::activeWindow(), chat->id());
    QCOMPARE(searchField(*f->form)->text(), QString());
    QVERIFY(xdriver::settle());
    QVERIFY(!f->form->sending().pasting());
    QCOMPARE(chat->typed(), QByteArray());
    // What is typed now goes to the chat.
    type(QStringLiteral("ok"));
    WAIT_COMPARE(chat->typed(), QByteArray("ok"));
    QCOMPARE(searchField(*f->form)->text(), QString());
}

void TestX11Search::hotkeyTypesAndEnterPastes()
{
    QCOMPARE(f->form->desktop().grabState(), platform::HotkeyGrab::Grabbed);
    key(QStringLiteral("ctrl+alt+v"));
    WAIT_COMPARE(xdriver::activeWindow(), quint64(f->form->winId()));
    WAIT_VERIFY(searchField(*f->form)->hasFocus());
    type(QStringLiteral("nh"));
    WAIT_COMPARE(searchField(*f->form)->text(), QStringLiteral("nh"));
    key(QStringLiteral("Return"));
    WAIT_COMPARE(QString::fromUtf8(chat->typed()), QStringLiteral("您好，退货请寄回"));
    QCOMPARE(xdriver::activeWindow(), chat->id());
}

void TestX11Search::hotkeyAgainHidesAndGivesTheFocusBack()
{
    key(QStringLiteral("ctrl+alt+v"));
    WAIT_COMPARE(xdriver::activeWindow(), quint64(f->form->winId()));
    key(QStringLiteral("ctrl+alt+v"));
    WAIT_VERIFY(!f->form->isVisible());
    WAIT_COMPARE(xdriver::activeWindow(), chat->id());
    // Hidden, the hotkey brings it back with the cursor in the field.
    key(QStringLiteral("ctrl+alt+v"));
    WAIT_VERIFY(f->form->isVisible());
    WAIT_COMPARE(xdriver::activeWindow(), quint64(f->form->winId()));
    WAIT_VERIFY(searchField(*f->form)->hasFocus());
    key(QStringLiteral("Escape"));
    WAIT_COMPARE(xdriver::activeWindow(), chat->id());
    QCOMPARE(chat->typed(), QByteArray());
}

void TestX11Search::hotkeyHeldByAnotherProgramIsTaken()
{
    // Another connection is another client to the X server.
    const QKeyCombination keys(Qt::ControlModifier | Qt::AltModifier, Qt::Key_F7);
    platform::X11GlobalHotkey other;
    QCOMPARE(other.grab(keys), platform::HotkeyGrab::Grabbed);
    platform::X11GlobalHotkey ours;
    QCOMPARE(ours.grab(keys), platform::HotkeyGrab::Taken);
    // Once the other lets go, it is free (as soon as the server has taken
    // the other connection's release, which our grab may overtake).
    other.release();
    QTRY_COMPARE(ours.grab(keys), platform::HotkeyGrab::Grabbed);
}

void TestX11Search::hotkeyTkEnterPastesTheRefund()
{
    // Fifteen replies with 愉 (rarely read tōu) and one of a refund: the
    // hotkey, "tk" and Enter paste the refund.
    f.reset();
    QString kj = QStringLiteral("[1]\r\n");
    for (int n = 1; n <= 15; ++n)
        kj += QStringLiteral("%1=\"祝您生活愉快（第%1号话术）\"\r\n").arg(n);
    kj += QStringLiteral("16=\"您好，您的退款已经原路退回，请注意查收。\"\r\n");
    f = std::make_unique<FormFixture>(
        kj, QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"售后\"\r\nleft=\"6000\"\r\ntop=\"600\"\r\nshowTxt=\"True\"\r\n"));
    f->form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get(), xdriver::kWaitMs));
    WAIT_COMPARE(f->form->desktop().grabState(), platform::HotkeyGrab::Grabbed);
    WAIT_COMPARE(xdriver::activeWindow(), chat->id());
    key(QStringLiteral("ctrl+alt+v"));
    WAIT_COMPARE(xdriver::activeWindow(), quint64(f->form->winId()));
    WAIT_VERIFY(searchField(*f->form)->hasFocus());
    type(QStringLiteral("tk"));
    WAIT_COMPARE(searchField(*f->form)->text(), QStringLiteral("tk"));
    // The preview shows what Enter will send.
    WAIT_COMPARE(f->form->items().previewText(), QStringLiteral("您好，您的退款已经原路退回，请注意查收。"));
    key(QStringLiteral("Return"));
    WAIT_COMPARE(QString::fromUtf8(chat->typed()), QStringLiteral("您好，您的退款已经原路退回，请注意查收。"));
    QCOMPARE(xdriver::activeWindow(), chat->id());
}

void TestX11Search::keysTypedRightAfterTheHotkeyStayOutOfTheChat()
{
    // Hidden, the window is mapped first and has the focus only some time
    // after the hotkey. What is typed at once after it, Enter included,
    // reaches the search field all the same, and none of it the chat.
    f->form->hide();
    QTRY_VERIFY(!f->form->isVisible());
    QTRY_COMPARE(xdriver::activeWindow(), chat->id());
    QProcess typing;
    // One xdotool run, so that nothing waits between the keys.
    typing.start(QStringLiteral("xdotool"),
                 QStringLiteral("key --clearmodifiers ctrl+alt+v sleep 0.05 key --delay 30 t u i h u o Return")
                     .split(QLatin1Char(' ')));
    QTRY_VERIFY_WITH_TIMEOUT(typing.state() == QProcess::NotRunning, 20000);
    QTRY_COMPARE(QString::fromUtf8(chat->typed()), QStringLiteral("您好，退货请寄回"));
    QCOMPARE(searchField(*f->form)->text(), QStringLiteral("tuihuo"));
    QTRY_COMPARE(xdriver::activeWindow(), chat->id());
    QTest::qWait(300);
    QCOMPARE(QString::fromUtf8(chat->typed()), QStringLiteral("您好，退货请寄回"));
}

void TestX11Search::grabsWhatItSaysItCan()
{
    // The settings dialog refuses what canGrab refuses; the grab agrees.
    platform::X11GlobalHotkey hotkey;
    const QKeyCombination enter(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Return);
    const QKeyCombination f9(Qt::ControlModifier | Qt::AltModifier, Qt::Key_F9);
    QVERIFY(!hotkey.canGrab(enter));
    QCOMPARE(hotkey.grab(enter), platform::HotkeyGrab::Unsupported);
    QVERIFY(hotkey.canGrab(f9));
    QCOMPARE(hotkey.grab(f9), platform::HotkeyGrab::Grabbed);
}

void TestX11Search::dialogWhileTypingHandsTheFocusToTheChat()
{
    startTyping();
    // The About box opens from the menu while the search has the focus. It
    // runs its own loop, inside which this test's waits would run too: a
    // timer watches for it having the focus and closes it with Esc (or, after
    // the longest wait, by itself, so that the test fails instead of hanging).
    bool dialogHadFocus = false;
    QElapsedTimer clock;
    clock.start();
    QTimer watch;
    watch.setInterval(100);
    connect(&watch, &QTimer::timeout, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (xdriver::activeWindow() == quint64(dialog->winId())) {
            dialogHadFocus = true;
            watch.stop();
            key(QStringLiteral("Escape"));
        } else if (clock.elapsed() > xdriver::kWaitMs) {
            watch.stop();
            dialog->close();
        }
    });
    watch.start();
    bool closed = false;
    QTimer::singleShot(0, f->form.get(), [this, &closed] {
        f->form->commands().choose(mainwin::MenuItem::About);
        closed = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(closed, 2 * xdriver::kWaitMs);
    QVERIFY(dialogHadFocus);
    WAIT_COMPARE(xdriver::activeWindow(), chat->id());
    QVERIFY(!f->form->search().typing());
}

QTEST_MAIN(TestX11Search)
#include "test_x11_search.moc"
