// Filled replies sent from the real window under an X server with a window
// manager: a double-click on the list pastes text, picture and text into a
// chat that takes pictures, the cursor left at the reply's mark (a key typed
// next lands there); a reply with an input asks for it in the window, which
// borrows the focus and gives it back before the paste; each send counted in
// usage.ini.
#include "../formfixture.h"
#include "mainwin/snippetsender.h"
#include "send/inputprompt.h"
#include "usage/usagefile.h"
#include "xdriver.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTest>

using namespace formtest;

namespace {

// The counts of usage.ini for each reply of the library, in its order.
QList<int> counts(const QString &dataDir)
{
    usage::UsageFile file(dataDir);
    QList<int> out;
    if (!file.load())
        return out;
    for (const usage::UsageRecord *record : file.resolve(usage::readLibraryReplies(dataDir)))
        out << (record ? record->count : 0);
    return out;
}

} // namespace

class TestX11Replies : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void doubleClickPastesTextPictureTextWithTheCursor();
    void inputAskedInTheWindowThenPasted();

private:
    QProcess m_chat;
    quint64 m_chatId = 0;
    std::unique_ptr<FormFixture> f;
};

void TestX11Replies::initTestCase()
{
    f = std::make_unique<FormFixture>(
        QStringLiteral("[1]\r\n1=\"您好{图片:pic.png}请看{光标}，谢谢\"\r\n2=\"{输入:客户名}您好\"\r\n"),
        QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nleft=\"9000\"\r\ntop=\"600\"\r\n"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    QVERIFY(picture.save(f->path(QStringLiteral("pic.png"))));
    QCOMPARE(f->platform.backend, platform::Backend::X11);
    m_chat.start(QStringLiteral(PICTURE_CHAT), {f->path(QStringLiteral("chat.txt"))});
    QVERIFY(m_chat.waitForStarted());
    m_chatId = xdriver::findWindow(QStringLiteral("VelmoraPictureChat"));
    QVERIFY(m_chatId != 0);
    f->form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get(), xdriver::kWaitMs));
    QVERIFY(xdriver::activate(m_chatId));
    QVERIFY(xdriver::settle());
}

void TestX11Replies::cleanupTestCase()
{
    f.reset();
    m_chat.kill();
    m_chat.waitForFinished();
}

void TestX11Replies::doubleClickPastesTextPictureTextWithTheCursor()
{
    const QString typed = f->path(QStringLiteral("chat.txt"));
    xdriver::click(entryOnScreen(itemList(*f->form), 0), 1, 2);
    WAIT_COMPARE(fileText(typed), QStringLiteral("您好[图 64x48]请看，谢谢"));
    WAIT_VERIFY(!f->form->sending().pasting());
    QCOMPARE(xdriver::activeWindow(), m_chatId);
    // The next key lands at the mark.
    xdriver::xdo({QStringLiteral("type"), QStringLiteral("X")});
    WAIT_COMPARE(fileText(typed), QStringLiteral("您好[图 64x48]请看X，谢谢"));
    // The double-click is one send.
    WAIT_COMPARE(counts(f->dir.path()), (QList<int>{1, 0}));
}

void TestX11Replies::inputAskedInTheWindowThenPasted()
{
    const QString typed = f->path(QStringLiteral("chat.txt"));
    xdriver::xdo({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    WAIT_COMPARE(fileText(typed), QString());
    send::InputPrompt &prompt = f->form->sending().inputs();
    xdriver::click(entryOnScreen(itemList(*f->form), 1), 1, 2);
    WAIT_VERIFY(prompt.asking());
    QCOMPARE(prompt.fields().size(), 1);
    // The box over the window has the focus for typing.
    WAIT_COMPARE(xdriver::activeWindow(), quint64(f->form->winId()));
    WAIT_VERIFY(prompt.fields().first()->hasFocus());
    xdriver::xdo({QStringLiteral("type"), QStringLiteral("Wang")});
    WAIT_COMPARE(prompt.fields().first()->text(), QStringLiteral("Wang"));
    xdriver::xdo({QStringLiteral("key"), QStringLiteral("Return")});
    // The chat has the focus back, and the reply in it.
    WAIT_COMPARE(fileText(typed), QStringLiteral("Wang您好"));
    QCOMPARE(xdriver::activeWindow(), m_chatId);
    WAIT_VERIFY(!f->form->sending().pasting());
    WAIT_COMPARE(counts(f->dir.path()), (QList<int>{1, 1}));
}

QTEST_MAIN(TestX11Replies)
#include "test_x11_replies.moc"
