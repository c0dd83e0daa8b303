// Pasting filled replies for real, under an X server with a window manager:
// text, a picture and text into a chat that takes pictures, the cursor left
// at the reply's mark (a key typed next lands there); an xterm gets its
// reply through Shift+Insert, chosen by its window class; the box that asks
// for an input borrows the focus and gives it back before the paste.
#include "platform/platform.h"
#include "send/clipboardwriter.h"
#include "send/inputprompt.h"
#include "send/replysender.h"
#include "xdriver.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

send::OutgoingReply reply(const QString &text)
{
    send::OutgoingReply r;
    r.text = text;
    r.origin = {QStringLiteral("常用"), 1, 1, text};
    return r;
}

// A program started for the test, ended with it.
struct Started {
    QProcess process;
    ~Started()
    {
        process.kill();
        process.waitForFinished();
    }
};

} // namespace

class TestX11Paste : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void textPictureTextAndTheCursor();
    void inputBorrowsTheFocusAndGivesItBack();
    void xtermGetsItThroughShiftInsert();

private:
    QTemporaryDir m_scratch;
    platform::Platform m_platform;
    std::unique_ptr<send::ClipboardWriter> m_clipboard;
    std::unique_ptr<send::ReplySender> m_sender;
};

void TestX11Paste::initTestCase()
{
    m_platform = platform::createPlatform();
    QCOMPARE(m_platform.backend, platform::Backend::X11);
    m_clipboard = std::make_unique<send::ClipboardWriter>(*m_platform.clipboard);
    m_sender = std::make_unique<send::ReplySender>(*m_clipboard, *m_platform.keys, *m_platform.window);
    m_sender->setPictureResolver([this](const QString &file) { return m_scratch.filePath(file); });
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    QVERIFY(picture.save(m_scratch.filePath(QStringLiteral("pic.png"))));
}

void TestX11Paste::textPictureTextAndTheCursor()
{
    const QString typed = m_scratch.filePath(QStringLiteral("chat.txt"));
    Started chat;
    chat.process.start(QStringLiteral(PICTURE_CHAT), {typed});
    const quint64 id = xdriver::findWindow(QStringLiteral("VelmoraPictureChat"));
    QVERIFY(id != 0);
    QVERIFY(xdriver::activate(id));

    QVERIFY(m_sender->paste(reply(QStringLiteral("您好{图片:pic.png}请看{光标}，谢谢"))));
    QTRY_COMPARE_WITH_TIMEOUT(fileText(typed), QStringLiteral("您好[图 64x48]请看，谢谢"), 20000);
    QTRY_VERIFY(!m_sender->busy());
    // The next key lands at the mark.
    xdriver::xdo({QStringLiteral("type"), QStringLiteral("X")});
    QTRY_COMPARE_WITH_TIMEOUT(fileText(typed), QStringLiteral("您好[图 64x48]请看X，谢谢"), 20000);
    QCOMPARE(xdriver::activeWindow(), id);
}

void TestX11Paste::inputBorrowsTheFocusAndGivesItBack()
{
    const QString typed = m_scratch.filePath(QStringLiteral("chat2.txt"));
    Started chat;
    chat.process.start(QStringLiteral(PICTURE_CHAT), {typed});
    const quint64 chatId = xdriver::findWindow(QStringLiteral("VelmoraPictureChat"));
    QVERIFY(chatId != 0);
    QVERIFY(xdriver::activate(chatId));

    // A window that never takes the focus, as Velmora's.
    QWidget host;
    host.setWindowTitle(QStringLiteral("VelmoraHost"));
    host.resize(360, 300);
    host.move(700, 80);
    m_platform.window->makeTopmostNoActivate(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    send::InputPrompt prompt(&host, *m_platform.window);
    m_sender->setInputAsker(&prompt);

    QVERIFY(m_sender->paste(reply(QStringLiteral("{输入:客户名}您好，{输入:单号}已发货"))));
    QTRY_VERIFY(prompt.asking());
    QCOMPARE(prompt.fields().size(), 2);
    // The box has the focus for typing.
    QTRY_COMPARE_WITH_TIMEOUT(xdriver::activeWindow(), quint64(host.winId()), 20000);
    QTRY_VERIFY(prompt.fields().first()->hasFocus());
    xdriver::xdo({QStringLiteral("type"), QStringLiteral("Wang")});
    QTRY_COMPARE(prompt.fields().first()->text(), QStringLiteral("Wang"));
    xdriver::xdo({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_VERIFY(prompt.fields().last()->hasFocus());
    xdriver::xdo({QStringLiteral("type"), QStringLiteral("SF123")});
    QTRY_COMPARE(prompt.fields().last()->text(), QStringLiteral("SF123"));
    xdriver::xdo({QStringLiteral("key"), QStringLiteral("Return")});
    // The chat has the focus back, and the reply in it.
    QTRY_COMPARE_WITH_TIMEOUT(fileText(typed), QStringLiteral("Wang您好，SF123已发货"), 20000);
    QCOMPARE(xdriver::activeWindow(), chatId);
    QTRY_VERIFY(!m_sender->busy());

    // Esc: the focus goes back, nothing is pasted.
    QVERIFY(m_sender->paste(reply(QStringLiteral("{输入:客户名}您好"))));
    QTRY_VERIFY(prompt.asking());
    QTRY_COMPARE_WITH_TIMEOUT(xdriver::activeWindow(), quint64(host.winId()), 20000);
    QTRY_VERIFY(prompt.fields().first()->hasFocus());
    xdriver::xdo({QStringLiteral("key"), QStringLiteral("Escape")});
    QTRY_VERIFY(!m_sender->busy());
    QTRY_COMPARE_WITH_TIMEOUT(xdriver::activeWindow(), chatId, 20000);
    QTest::qWait(500);
    QCOMPARE(fileText(typed), QStringLiteral("Wang您好，SF123已发货"));
    m_sender->setInputAsker(nullptr);
}

void TestX11Paste::xtermGetsItThroughShiftInsert()
{
    const QString received = m_scratch.filePath(QStringLiteral("xterm.txt"));
    Started xterm;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    xterm.process.setProcessEnvironment(env);
    // What the terminal's program reads goes to a file, a key at a time.
    xterm.process.start(QStringLiteral("xterm"),
                        {QStringLiteral("-u8"), QStringLiteral("-T"), QStringLiteral("VelmoraXterm"),
                         QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("stty -icanon -echo; exec cat > '%1'").arg(received)});
    QVERIFY(xterm.process.waitForStarted());
    const quint64 id = xdriver::findWindow(QStringLiteral("VelmoraXterm"));
    QVERIFY(id != 0);
    QVERIFY(xdriver::activate(id));
    // The window class tells the program.
    QTRY_VERIFY(m_platform.window->focusedProgram().names.contains(QStringLiteral("XTerm")));
    QCOMPARE(m_platform.window->focusedProgram().names, (QStringList{"XTerm", "xterm"}));

    // With Enter after the paste for xterm, as the settings may ask.
    m_sender->setPasteKeys(send::PasteKeyTable({{QStringLiteral("xterm"), {send::PasteKey::ShiftInsert, true}}}));
    QVERIFY(m_sender->paste(reply(QStringLiteral("echo 你好"))));
    QTRY_COMPARE_WITH_TIMEOUT(fileText(received), QStringLiteral("echo 你好\n"), 20000);
    QTRY_VERIFY(!m_sender->busy());
    m_sender->setPasteKeys(send::PasteKeyTable::defaults());
}

QTEST_MAIN(TestX11Paste)
#include "test_x11_paste.moc"
