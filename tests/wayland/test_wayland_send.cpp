// Sending for real on a Wayland desktop of the test's own (run_with_kwin.sh:
// a headless KWin with xdg-desktop-portal): Velmora's own backend installs
// its KWin window rule from "设置…", shows its window without taking the
// focus from a native Wayland text box (the chat), puts a two-line reply and
// a picture on the clipboard through data-control, and pastes the reply into
// the text box through the RemoteDesktop portal; the text box keeps the
// focus throughout.
#include "../formfixture.h"
#include "../x11/xdriver.h"
#include "mainwin/desktopaccess.h"
#include "mainwin/searchpanel.h"
#include "mainwin/sendhandlers.h"
#include "platform/wayland/kwinrule.h"
#include "portalkeyboard.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequenceEdit>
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

void clickEntry(QAbstractItemView *list, int row, bool twice = false)
{
    const QPoint at = entryRect(list, row).center();
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TestWaylandSend : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowShowsWithoutTakingFocus();
    void clickCopiesTwoLineReply();
    void clickCopiesPicture();
    void doubleClickPastesIntoChat();
    void hotkeyLendsSearchTheFocus();

private:
    QString chatFocus() const { return QString::fromLatin1(fileBytes(m_scratch.filePath("focus.txt"))); }

    QTemporaryDir m_scratch;
    QProcess m_chat;
    std::unique_ptr<FormFixture> f;
    QImage m_picture;
};

void TestWaylandSend::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    // As the program names itself (the application id KWin's rule matches).
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    m_chat.start(QStringLiteral(FOCUS_TARGET),
                 {m_scratch.filePath(QStringLiteral("typed.txt")), m_scratch.filePath(QStringLiteral("focus.txt"))});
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
        auto *hotkey = dialog.findChild<QKeySequenceEdit *>(QStringLiteral("hotkeyEdit"));
        if (!rule || rule->isHidden() || !hotkey)
            return int(QDialog::Rejected);
        rule->setChecked(true);
        hotkey->setKeySequence(QKeySequence(platform::defaultHotkey()));
        return int(QDialog::Accepted);
    });
    f->form->desktop().editSettings();
    QCOMPARE(f->platform.window->windowRule(), platform::WindowRule::Installed);
    const QString rules = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/kwinrulesrc";
    QVERIFY(platform::hasKWinRule(fileBytes(rules)));

    f->form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
}

void TestWaylandSend::cleanupTestCase()
{
    f.reset();
    m_chat.kill();
    m_chat.waitForFinished();
}

void TestWaylandSend::windowShowsWithoutTakingFocus()
{
    // A window KWin would focus when it maps, but for the rule. Give it the
    // time a focus change takes to reach both programs.
    QTest::qWait(500);
    QCOMPARE(chatFocus(), QStringLiteral("focused"));
    QVERIFY(!f->form->isActiveWindow());
}

void TestWaylandSend::clickCopiesTwoLineReply()
{
    clickEntry(itemList(*f->form), 1);
    QTRY_COMPARE(itemList(*f->form)->currentRow(), 1);
    const QList<QByteArray> types = pasted({QStringLiteral("--list-types")}).split('\n');
    QVERIFY2(types.contains("text/plain;charset=utf-8"), types.join(' ').constData());
    QCOMPARE(QString::fromUtf8(pasted({QStringLiteral("--no-newline")})),
             QStringLiteral("您好！欢迎光临\r\n今天全场包邮"));
    QVERIFY(!f->form->isActiveWindow());
}

void TestWaylandSend::clickCopiesPicture()
{
    clickEntry(itemList(*f->form), 2);
    QTRY_COMPARE(itemList(*f->form)->currentRow(), 2);
    QVERIFY(pasted({QStringLiteral("--list-types")}).split('\n').contains("image/png"));
    const QImage image = QImage::fromData(pasted({QStringLiteral("--type"), QStringLiteral("image/png")}), "PNG");
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), m_picture);
    QCOMPARE(chatFocus(), QStringLiteral("focused"));
}

void TestWaylandSend::doubleClickPastesIntoChat()
{
    clickEntry(itemList(*f->form), 1);
    clickEntry(itemList(*f->form), 1, true);
    // The first paste waits for the portal's session.
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(fileBytes(m_scratch.filePath("typed.txt"))).replace("\r\n", "\n"),
                              QStringLiteral("您好！欢迎光临\n今天全场包邮"), 30000);
    QTRY_VERIFY(!f->form->sending().pasting());
    QCOMPARE(chatFocus(), QStringLiteral("focused"));
    QVERIFY(!f->form->isActiveWindow());
}

void TestWaylandSend::hotkeyLendsSearchTheFocus()
{
    PortalKeyboard keyboard;
    QVERIFY(keyboard.start());
    const QString before = QString::fromUtf8(fileBytes(m_scratch.filePath("typed.txt")));
    // The hotkey lends the search field the focus; Enter gives it back and
    // pastes the best match into the chat.
    keyboard.press({PortalKeyboard::LeftCtrl, PortalKeyboard::LeftAlt, PortalKeyboard::V});
    QTRY_VERIFY_WITH_TIMEOUT(f->form->search().typing(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f->form->isActiveWindow(), 10000);
    QTRY_COMPARE(chatFocus(), QStringLiteral("unfocused"));
    auto *field = widget<QLineEdit>(*f->form, QStringLiteral("searchField"));
    for (int key : {PortalKeyboard::Q, PortalKeyboard::Z, PortalKeyboard::D})
        keyboard.press({key});
    QTRY_COMPARE(field->text(), QStringLiteral("qzd"));
    keyboard.press({PortalKeyboard::Return});
    QTRY_COMPARE_WITH_TIMEOUT(chatFocus(), QStringLiteral("focused"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(fileBytes(m_scratch.filePath("typed.txt"))),
                              before + QStringLiteral("亲，在的"), 20000);
    QVERIFY(!f->form->isActiveWindow());

    // Pressed twice: shown for typing, then hidden, the focus back in the chat.
    keyboard.press({PortalKeyboard::LeftCtrl, PortalKeyboard::LeftAlt, PortalKeyboard::V});
    QTRY_VERIFY_WITH_TIMEOUT(f->form->isActiveWindow(), 10000);
    keyboard.press({PortalKeyboard::LeftCtrl, PortalKeyboard::LeftAlt, PortalKeyboard::V});
    QTRY_VERIFY_WITH_TIMEOUT(!f->form->isVisible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(chatFocus(), QStringLiteral("focused"), 10000);
}

QTEST_MAIN(TestWaylandSend)
#include "test_wayland_send.moc"
