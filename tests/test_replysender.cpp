// Sending one reply without a display: copies filled in and counted once
// per send, inputs asked for once, the focused program's paste key and
// Enter, the cursor's Left presses, pictures read before anything is pasted.
#include "platform/null/nullplatform.h"
#include "send/clipboardwriter.h"
#include "send/replysender.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace send;
using platform::Key;
using platform::NullRecording;

namespace {

// The chat: reads the clipboard when the paste key goes down, as a program
// that pastes does, and keeps what it read.
class ChatKeys : public platform::NullKeySender
{
public:
    using NullKeySender::NullKeySender;
    void keyDown(Key key) override
    {
        NullKeySender::keyDown(key);
        if (key != Key::V && key != Key::Insert)
            return;
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasFormat(QStringLiteral("image/png"))) {
            const QImage image = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
            pasted << QStringLiteral("[图 %1x%2]").arg(image.width()).arg(image.height());
        } else if (data)
            pasted << data->text();
    }
    QStringList pasted;
};

// Answers every question with `answers`, or cancels when it is empty.
class FakeAsker : public InputAsker
{
public:
    void ask(const QStringList &names, std::function<void(Answers)> done) override
    {
        asked << names;
        if (answers.isEmpty())
            QTimer::singleShot(10, [done] { done(std::nullopt); });
        else
            QTimer::singleShot(10, [done, a = answers] { done(a); });
    }
    QList<QStringList> asked;
    QHash<QString, QString> answers;
};

OutgoingReply text(const QString &t, int item = 1)
{
    OutgoingReply reply;
    reply.text = t;
    reply.origin = {QStringLiteral("常用"), 1, item, t};
    return reply;
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace

class TestReplySender : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void copyFillsAndCountsOncePerSend();
    void pasteKeyOfTheFocusedProgram();
    void cursorAndPicturesInOrder();
    void inputsAskedOnceEscCancels();
    void pictureThatCantBeReadSendsNothing();
    void clipboardBeforeTheSend();
    void copyForTheMenu();
    void copyDuringAPasteWaitsForIt();

private:
    std::shared_ptr<NullRecording> m_recording;
    std::unique_ptr<ChatKeys> m_keys;
    std::unique_ptr<platform::NullWindowPlatform> m_window;
    std::unique_ptr<ClipboardWriter> m_clipboard;
    std::unique_ptr<ReplySender> m_sender;
    FakeAsker m_asker;
    QTemporaryDir m_dir;
};

void TestReplySender::init()
{
    m_sender.reset();
    m_recording = std::make_shared<NullRecording>();
    m_keys = std::make_unique<ChatKeys>(m_recording);
    m_window = std::make_unique<platform::NullWindowPlatform>(m_recording);
    m_clipboard = std::make_unique<ClipboardWriter>();
    m_sender = std::make_unique<ReplySender>(*m_clipboard, *m_keys, *m_window);
    m_sender->setClock([] { return QDateTime(QDate(2027, 1, 3), QTime(16, 5)); });
    m_sender->setDoubleClickMs(80);
    m_sender->setPictureResolver([this](const QString &file) { return m_dir.filePath(file); });
    m_asker = FakeAsker();
    m_sender->setInputAsker(&m_asker);
    QGuiApplication::clipboard()->clear();
}

void TestReplySender::copyFillsAndCountsOncePerSend()
{
    QSignalSpy sent(m_sender.get(), &ReplySender::sent);
    m_sender->copy(text(QStringLiteral("今天{日期}{时间}{光标}发货")));
    QCOMPARE(clipboardText(), QStringLiteral("今天2027-01-0316:05发货"));
    QTRY_COMPARE(sent.count(), 1);
    // A double-click: the release's copy, then the paste: one send.
    m_sender->copy(text(QStringLiteral("好的"), 2));
    QVERIFY(m_sender->paste(text(QStringLiteral("好的"), 2)));
    QTRY_VERIFY(!m_sender->busy());
    QTest::qWait(160);
    QCOMPARE(sent.count(), 2);
    QCOMPARE(sent.last().first().value<ReplyOrigin>().item, 2);
    // A click on another reply before the count was due counts both.
    m_sender->copy(text(QStringLiteral("a"), 3));
    m_sender->copy(text(QStringLiteral("b"), 4));
    QTRY_COMPARE(sent.count(), 4);
}

void TestReplySender::pasteKeyOfTheFocusedProgram()
{
    m_window->setFocusedProgram({true, {QStringLiteral("XTerm"), QStringLiteral("xterm")}});
    QVERIFY(m_sender->paste(text(QStringLiteral("ls"))));
    QTRY_VERIFY(!m_sender->busy());
    QCOMPARE(m_recording->keyEvents(), (QStringList{"LeftShift down", "Insert down", "Insert up", "LeftShift up"}));
    QCOMPARE(m_keys->pasted, QStringList{"ls"});

    // A chat whose rule asks for Enter after the paste.
    m_recording->clear();
    m_window->setFocusedProgram({true, {QStringLiteral("WeChat")}});
    m_sender->setPasteKeys(PasteKeyTable({{QStringLiteral("wechat"), {PasteKey::CtrlV, true}}}));
    QVERIFY(m_sender->paste(text(QStringLiteral("好的"))));
    QTRY_VERIFY(!m_sender->busy());
    QCOMPARE(m_recording->keyEvents(),
             (QStringList{"LeftControl down", "V down", "V up", "LeftControl up", "Return down", "Return up"}));
    // Where the desktop doesn't tell the program (Wayland): Ctrl+V.
    m_recording->clear();
    m_window->setFocusedProgram({});
    QVERIFY(m_sender->paste(text(QStringLiteral("好的"))));
    QTRY_VERIFY(!m_sender->busy());
    QCOMPARE(m_recording->keyEvents(), (QStringList{"LeftControl down", "V down", "V up", "LeftControl up"}));
}

void TestReplySender::cursorAndPicturesInOrder()
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(m_dir.filePath(QStringLiteral("a.png"))));
    QSignalSpy sent(m_sender.get(), &ReplySender::sent);
    QVERIFY(m_sender->paste(text(QStringLiteral("您好{图片:a.png}请看{光标}，谢谢"))));
    QTRY_VERIFY(!m_sender->busy());
    QCOMPARE(m_keys->pasted, (QStringList{"您好", "[图 30x20]", "请看，谢谢"}));
    const QStringList keys = m_recording->keyEvents();
    QCOMPARE(keys.mid(keys.size() - 6),
             (QStringList{"Left down", "Left up", "Left down", "Left up", "Left down", "Left up"}));
    QCOMPARE(sent.count(), 1);
}

void TestReplySender::inputsAskedOnceEscCancels()
{
    QSignalSpy sent(m_sender.get(), &ReplySender::sent);
    m_asker.answers = {{QStringLiteral("客户名"), QStringLiteral("张三")}};
    const OutgoingReply reply = text(QStringLiteral("{输入:客户名}您好，{输入:客户名}"));
    // The double-click's release, then its paste: asked once.
    m_sender->copy(reply);
    QVERIFY(m_sender->paste(reply));
    QVERIFY(m_sender->busy());
    QTRY_COMPARE(m_keys->pasted, QStringList{"张三您好，张三"});
    QTRY_VERIFY(!m_sender->busy());
    QTest::qWait(160);
    QCOMPARE(m_asker.asked, QList<QStringList>{QStringList{"客户名"}});
    QCOMPARE(sent.count(), 1);

    // A click alone asks once the double-click would have come.
    QGuiApplication::clipboard()->setText(QStringLiteral("别的"));
    m_sender->copy(reply);
    QTRY_COMPARE(m_asker.asked.size(), 2);
    QTRY_COMPARE(sent.count(), 2);
    QCOMPARE(clipboardText(), QStringLiteral("张三您好，张三"));

    // Esc: nothing pasted, nothing counted, the clipboard as it was.
    m_asker.answers.clear();
    m_recording->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("别的"));
    QVERIFY(m_sender->paste(reply));
    QTRY_VERIFY(!m_sender->busy());
    QTest::qWait(160);
    QVERIFY(m_recording->keyEvents().isEmpty());
    QCOMPARE(clipboardText(), QStringLiteral("别的"));
    QCOMPARE(sent.count(), 2);
}

void TestReplySender::pictureThatCantBeReadSendsNothing()
{
    QSignalSpy notice(m_sender.get(), &ReplySender::notice);
    QSignalSpy sent(m_sender.get(), &ReplySender::sent);
    QVERIFY(m_sender->paste(text(QStringLiteral("您好{图片:gone.png}"))));
    QTRY_COMPARE(notice.count(), 1);
    QVERIFY(notice.first().first().toString().contains(QStringLiteral("gone.png")));
    QVERIFY(m_recording->keyEvents().isEmpty());
    QCOMPARE(sent.count(), 0);
    QVERIFY(!m_sender->busy());
}

void TestReplySender::clipboardBeforeTheSend()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("SN-42"));
    const OutgoingReply reply = text(QStringLiteral("单号 {剪贴板} 已登记"));
    m_sender->copy(reply);
    QCOMPARE(clipboardText(), QStringLiteral("单号 SN-42 已登记"));
    // The paste of the same double-click: the clipboard holds our copy now,
    // but {剪贴板} is still what it held before.
    QVERIFY(m_sender->paste(reply));
    QTRY_VERIFY(!m_sender->busy());
    QCOMPARE(m_keys->pasted, QStringList{"单号 SN-42 已登记"});
}

void TestReplySender::copyForTheMenu()
{
    QSignalSpy sent(m_sender.get(), &ReplySender::sent);
    QGuiApplication::clipboard()->setText(QStringLiteral("别的"));
    m_sender->copy(text(QStringLiteral("{输入:客户名}您好")), ReplySender::Copy::ForMenu);
    QCOMPARE(clipboardText(), QStringLiteral("别的"));
    m_sender->copy(text(QStringLiteral("{星期}好")), ReplySender::Copy::ForMenu);
    QCOMPARE(clipboardText(), QStringLiteral("星期日好"));
    QTest::qWait(200);
    QCOMPARE(sent.count(), 0);
    QVERIFY(m_asker.asked.isEmpty());
}

void TestReplySender::copyDuringAPasteWaitsForIt()
{
    QSignalSpy sent(m_sender.get(), &ReplySender::sent);
    const OutgoingReply first = text(QStringLiteral("第一条"), 1);
    QVERIFY(m_sender->paste(first));
    QVERIFY(m_sender->busy());
    // The double-click's last release: part of the same send.
    m_sender->copy(first);
    // A click on another reply while the keys are typed.
    m_sender->copy(text(QStringLiteral("第二条"), 2));
    QTRY_COMPARE(clipboardText(), QStringLiteral("第二条"));
    QCOMPARE(m_keys->pasted, QStringList{"第一条"});
    QTRY_COMPARE(sent.count(), 2);
    QCOMPARE(sent.at(0).first().value<ReplyOrigin>().item, 1);
    QCOMPARE(sent.at(1).first().value<ReplyOrigin>().item, 2);
}

QTEST_MAIN(TestReplySender)
#include "test_replysender.moc"
