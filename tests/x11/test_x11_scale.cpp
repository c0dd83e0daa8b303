// The window at real scale under a real X server with a window manager:
// 255 categories with the preview shown in the default window still leave
// the list five replies, and a double-click on the fifth pastes it into the
// chat; a two-line reply goes on the clipboard with LF line breaks, as X
// programs expect.
#include "../formfixture.h"
#include "chattarget.h"
#include "xdriver.h"

#include <QElapsedTimer>
#include <QTest>

using namespace formtest;

namespace {

// The clipboard's text as another program reads it, byte for byte (the
// test's event loop runs meanwhile, so Velmora can answer).
QByteArray clipboardBytes()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), QStringLiteral("UTF8_STRING"), QStringLiteral("-o")});
    QElapsedTimer clock;
    clock.start();
    while (!xclip.waitForFinished(10) && clock.elapsed() < 20000)
        QCoreApplication::processEvents();
    return xclip.readAllStandardOutput();
}

} // namespace

class TestX11Scale : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void doubleClickOnTheFifthReplyPastesIt();
    void twoLineReplyGoesOnTheClipboardWithLf();

private:
    std::unique_ptr<ChatTarget> chat;
    std::unique_ptr<FormFixture> f;
};

void TestX11Scale::initTestCase()
{
    chat = std::make_unique<ChatTarget>();
    QVERIFY(chat->ready());
    QStringList names;
    for (int n = 1; n <= 255; ++n)
        names << QStringLiteral("售后问题%1").arg(n);
    f = std::make_unique<FormFixture>(
        QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"您好\"\r\n3=\"第一行[fh]第二行\"\r\n4=\"好的\"\r\n"
                       "5=\"您的快递已经发出，请注意查收\"\r\n6=\"请稍等\"\r\n7=\"再见\"\r\n"),
        settingsText(names, 255, true) + QStringLiteral("left=\"9000\"\r\ntop=\"600\"\r\n"));
    QCOMPARE(f->platform.backend, platform::Backend::X11);
    f->form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get(), xdriver::kWaitMs));
    WAIT_COMPARE(xdriver::activeWindow(), chat->id());
}

void TestX11Scale::cleanupTestCase()
{
    f.reset();
    chat.reset();
}

void TestX11Scale::doubleClickOnTheFifthReplyPastesIt()
{
    EmptyHintList *list = itemList(*f->form);
    QVERIFY(f->form->tabs().scrolls());
    QVERIFY(previewEdit(*f->form)->isVisible());
    // The fifth reply lies whole inside the list.
    WAIT_VERIFY(list->viewport()->rect().contains(entryRect(list, 4)));
    xdriver::click(entryOnScreen(list, 4), 1, 2);
    WAIT_COMPARE(QString::fromUtf8(chat->typed()), QStringLiteral("您的快递已经发出，请注意查收"));
    QCOMPARE(xdriver::activeWindow(), chat->id());
}

void TestX11Scale::twoLineReplyGoesOnTheClipboardWithLf()
{
    EmptyHintList *list = itemList(*f->form);
    xdriver::click(entryOnScreen(list, 2));
    WAIT_COMPARE(list->currentRow(), 2);
    WAIT_COMPARE(clipboardBytes(), QStringLiteral("第一行\n第二行").toUtf8());
    QCOMPARE(xdriver::activeWindow(), chat->id());
}

QTEST_MAIN(TestX11Scale)
#include "test_x11_scale.moc"
