// Sending for real on a Wayland desktop of the test's own (run_with_kwin.sh:
// a headless KWin with xdg-desktop-portal): Velmora's own backend installs
// its KWin window rule from "设置…", shows its window without taking the
// focus from a native Wayland text box (the chat), puts a two-line reply and
// a picture on the clipboard through data-control, and pastes the reply into
// the text box through the RemoteDesktop portal; the text box keeps the
// focus throughout.
#include "../formfixture.h"
#include "../x11/xdriver.h"
#include "dialogs/hotkeyfield.h"
#include "mainwin/desktopaccess.h"
#include "mainwin/searchpanel.h"
#include "mainwin/snippetsender.h"
#include "platform/wayland/kwinrule.h"
#include "portalinput.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace formtest;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A picture no encoder round trip can fake: every pixel differs.
QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    return image;
}

// What wl-paste (another program, through data-control) reads from the
// clipboard; this process's event loop keeps serving it meanwhile.
QByteArray pasted(const QStringList &args)
{
    QProcess paste;
    paste.start(QStringLiteral("wl-paste"), args);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(paste.state() == QProcess::NotRunning, 20000); }();
    return paste.readAllStandardOutput();
}

// Where KWin puts Velmora's main window for the test (a rule of the test's
// own, without a frame), so that the screen's point of an entry is known.
const QPoint kWindowPlace(420, 60);

// The chat window's size once KWin applies the test's rules; it is put at
// the left, beside Velmora's, so that the two never overlap.
const QByteArray kChatSizeByRule("400x280");
const QByteArray kChatPlace("0,400");

// Adds the test's rules to KWin's (Velmora's main window there, the chat
// window at kChatSizeByRule: what tells the rules are in use, as KWin reads
// them a while after it was asked to) and has KWin read them.
bool addTestRules()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kwinrulesrc";
    QByteArray rules = fileBytes(path);
    if (!rules.contains("rules=velmora-main-window"))
        return false;
    rules.replace("rules=velmora-main-window", "rules=velmora-main-window,test-place,test-chat");
    rules.replace("count=1", "count=3");
    rules += "\n[test-place]\nwmclass=velmora\nwmclassmatch=1\ntitle=Velmora\ntitlematch=1\n"
             "position=" +
             QByteArray::number(kWindowPlace.x()) + "," + QByteArray::number(kWindowPlace.y()) +
             "\npositionrule=2\nnoborder=true\nnoborderrule=2\n"
             "\n[test-chat]\ntitle=VelmoraTarget\ntitlematch=1\nsize=" +
             QByteArray(kChatSizeByRule).replace('x', ',') + "\nsizerule=2\nposition=" + kChatPlace +
             "\npositionrule=2\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(rules) != rules.size())
        return false;
    file.close();
    return QDBusConnection::sessionBus()
               .call(QDBusMessage::createMethodCall("org.kde.KWin", "/KWin", "org.kde.KWin", "reconfigure"))
               .type() == QDBusMessage::ReplyMessage;
}

// The screen's point of entry `row`, in the window KWin placed there.
QPoint entryOnScreen(const mainwin::MainWindow &form, int row)
{
    const QAbstractItemView *list = itemList(form);
    const QRect entry = entryRect(list, row);
    return kWindowPlace + list->viewport()->mapTo(&form, QPoint(entry.left() + 20, entry.center().y()));
}

} // namespace

class TestWaylandSend : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void clickCopiesTwoLineReply();
    void clickCopiesPicture();
    void doubleClickPastesIntoChat();
    void clickOnSearchFieldLendsTheFocus();
    void hotkeyLendsSearchTheFocus();

private:
    QString chatFocus() const { return QString::fromLatin1(fileBytes(m_scratch.filePath("focus.txt"))); }

    QTemporaryDir m_scratch;
    QProcess m_chat;
    PortalInput m_input;
    std::unique_ptr<FormFixture> f;
    QImage m_picture;
};

void TestWaylandSend::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    // As the program names itself (the application id KWin's rule matches).
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    m_chat.start(QStringLiteral(FOCUS_TARGET),
                 {m_scratch.filePath(QStringLiteral("typed.txt")), m_scratch.filePath(QStringLiteral("focus.txt")),
                  m_scratch.filePath(QStringLiteral("size.txt"))});
    QVERIFY(m_chat.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(chatFocus(), QStringLiteral("focused"), 20000);

    f = std::make_unique<FormFixture>(QString(),
                                      QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nshowTxt=\"True\"\r\n"));
    m_picture = patternImage(64, 48);
    QVERIFY(m_picture.save(f->path("pic.png")));
    f->write(QStringLiteral("kj.ini"),
             QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"您好！欢迎光临[fh]今天全场包邮\"\r\n"
                            "3=\"`图`：%1\"\r\n")
                 .arg(f->path("pic.png")));
    QCOMPARE(f->platform.backend, platform::Backend::Wayland);
    QCOMPARE(f->platform.window->windowRule(), platform::WindowRule::Offered);

    // "设置…" with the window rule's box ticked and the usual hotkey.
    f->form->setDialogRunner([](QDialog &dialog) {
        auto *rule = dialog.findChild<QCheckBox *>(QStringLiteral("windowRuleCheck"));
        auto *hotkey = dialog.findChild<dialogs::HotkeyField *>(QStringLiteral("hotkeyEdit"));
        if (!rule || rule->isHidden() || !hotkey)
            return int(QDialog::Rejected);
        rule->setChecked(true);
        hotkey->setHotkey(platform::defaultHotkey());
        return int(QDialog::Accepted);
    });
    f->form->desktop().editSettings();
    QCOMPARE(f->platform.window->windowRule(), platform::WindowRule::Installed);
    const QString rules = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kwinrulesrc";
    QVERIFY(platform::hasKWinRule(fileBytes(rules)));

    QVERIFY(addTestRules());
    QTRY_COMPARE_WITH_TIMEOUT(fileBytes(m_scratch.filePath("size.txt")), kChatSizeByRule, 20000);
    QVERIFY(m_input.start());

    f->form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
    // On the screen where the rule puts it once the pointer there is over
    // it. A window mapped under a pointer that stands still learns of it only
    // when the pointer moves: nudged until it is in.
    QWidget *list = itemList(*f->form)->viewport();
    m_input.moveTo(entryOnScreen(*f->form, 1));
    QElapsedTimer waited;
    waited.start();
    while (!QTest::qWaitFor([&] { return list->underMouse(); }, 200) && waited.elapsed() < 20000)
        m_input.nudge();
    QVERIFY(list->underMouse());
    // No limit to tell on this desktop, and nothing said of X11.
    QVERIFY(statusLine(*f->form)->isHidden());
}

void TestWaylandSend::cleanupTestCase()
{
    f.reset();
    m_chat.kill();
    m_chat.waitForFinished();
}

void TestWaylandSend::clickCopiesTwoLineReply()
{
    m_input.click(entryOnScreen(*f->form, 1));
    QTRY_COMPARE(itemList(*f->form)->currentRow(), 1);
    // KWin would have focused the window when it mapped it, but for the
    // rule; what it sent then came before this click.
    QVERIFY(!f->form->isActiveWindow());
    QCOMPARE(chatFocus(), QStringLiteral("focused"));
    // Copied on the button's release, which may come in after the press.
    QTRY_VERIFY(pasted({QStringLiteral("--list-types")}).split('\n').contains("text/plain;charset=utf-8"));
    QCOMPARE(QString::fromUtf8(pasted({QStringLiteral("--no-newline")})),
             QStringLiteral("您好！欢迎光临\n今天全场包邮"));
    QVERIFY(!f->form->isActiveWindow());
}

void TestWaylandSend::clickCopiesPicture()
{
    m_input.click(entryOnScreen(*f->form, 2));
    QTRY_COMPARE(itemList(*f->form)->currentRow(), 2);
    QTRY_VERIFY(pasted({QStringLiteral("--list-types")}).split('\n').contains("image/png"));
    const QImage image = QImage::fromData(pasted({QStringLiteral("--type"), QStringLiteral("image/png")}), "PNG");
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), m_picture);
    QCOMPARE(chatFocus(), QStringLiteral("focused"));
}

void TestWaylandSend::doubleClickPastesIntoChat()
{
    m_input.click(entryOnScreen(*f->form, 1), 2);
    // The first paste waits for the portal's session.
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(fileBytes(m_scratch.filePath("typed.txt"))).replace("\r\n", "\n"),
                              QStringLiteral("您好！欢迎光临\n今天全场包邮"), 30000);
    QTRY_VERIFY(!f->form->sending().pasting());
    QCOMPARE(chatFocus(), QStringLiteral("focused"));
    QVERIFY(!f->form->isActiveWindow());
    QVERIFY(statusLine(*f->form)->isHidden());
}

void TestWaylandSend::hotkeyLendsSearchTheFocus()
{
    const QString before = QString::fromUtf8(fileBytes(m_scratch.filePath("typed.txt")));
    // The hotkey lends the search field the focus; Enter gives it back and
    // pastes the best match into the chat.
    m_input.press({PortalInput::LeftCtrl, PortalInput::LeftAlt, PortalInput::V});
    QTRY_VERIFY_WITH_TIMEOUT(f->form->search().typing(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f->form->isActiveWindow(), 10000);
    QTRY_COMPARE(chatFocus(), QStringLiteral("unfocused"));
    auto *field = widget<QLineEdit>(*f->form, QStringLiteral("searchField"));
    for (int key : {PortalInput::Q, PortalInput::Z, PortalInput::D})
        m_input.press({key});
    QTRY_COMPARE(field->text(), QStringLiteral("qzd"));
    m_input.press({PortalInput::Return});
    QTRY_COMPARE_WITH_TIMEOUT(chatFocus(), QStringLiteral("focused"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(fileBytes(m_scratch.filePath("typed.txt"))),
                              before + QStringLiteral("亲，在的"), 20000);
    QVERIFY(!f->form->isActiveWindow());
    // Velmora's own Ctrl must be up before the test presses it again: the two
    // sessions share the seat's keyboard.
    QTRY_VERIFY(!f->form->sending().pasting());

    // Pressed twice: shown for typing, then hidden, the focus back in the chat.
    m_input.press({PortalInput::LeftCtrl, PortalInput::LeftAlt, PortalInput::V});
    QTRY_VERIFY_WITH_TIMEOUT(f->form->isActiveWindow(), 10000);
    m_input.press({PortalInput::LeftCtrl, PortalInput::LeftAlt, PortalInput::V});
    QTRY_VERIFY_WITH_TIMEOUT(!f->form->isVisible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(chatFocus(), QStringLiteral("focused"), 10000);

    // Pressed while hidden: shown again, for typing.
    m_input.press({PortalInput::LeftCtrl, PortalInput::LeftAlt, PortalInput::V});
    QTRY_VERIFY_WITH_TIMEOUT(f->form->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f->form->isActiveWindow(), 10000);
    QVERIFY(f->form->search().typing());
    m_input.press({PortalInput::Escape});
    QTRY_COMPARE_WITH_TIMEOUT(chatFocus(), QStringLiteral("focused"), 10000);
}

void TestWaylandSend::clickOnSearchFieldLendsTheFocus()
{
    auto *field = widget<QLineEdit>(*f->form, QStringLiteral("searchField"));
    m_input.click(kWindowPlace + field->mapTo(f->form.get(), QPoint(10, field->height() / 2)));
    QTRY_VERIFY_WITH_TIMEOUT(f->form->search().typing(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f->form->isActiveWindow(), 10000);
    QTRY_COMPARE(chatFocus(), QStringLiteral("unfocused"));
    m_input.press({PortalInput::Escape});
    QTRY_VERIFY_WITH_TIMEOUT(!f->form->search().typing(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(chatFocus(), QStringLiteral("focused"), 10000);
    QVERIFY(!f->form->isActiveWindow());
}

QTEST_MAIN(TestWaylandSend)
#include "test_wayland_send.moc"
