// Sending for real, under an X server with a window manager: a double-click
// pastes the snippet into the window that has the focus, a click leaves a
// picture on the clipboard for other programs, a right-click selects and
// opens the menu, and a drag on the list moves the window.
#include "../formfixture.h"
#include "mainwin/commandmenu.h"
#include "xdriver.h"

#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace formtest;

// Qt Test runs the private slots in the order they are declared, and all of them work on the one
// form and the one target window that initTestCase sets up. A test that pastes empties the target
// again, because the next one compares the target's whole text.
class TestX11Send : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void doubleClickPastesFullText();
    void clickThenDoubleClickStillPastes();
    void pictureGoesOnClipboardAsPng();
    void rightClickSelectsAndOpensMenu();
    void dragMovesWindow();

private:
    // Not slots, so Qt Test does not run these two as tests of their own.
    void focusTarget();
    void clearTarget();

    QTemporaryDir m_scratch;
    QProcess m_target;
    // Stays 0 until the target's window is found; initTestCase fails on 0.
    quint64 m_targetId = 0;
    std::unique_ptr<FormFixture> f;
};

void TestX11Send::initTestCase()
{
    m_target.start(QStringLiteral(FOCUS_TARGET), {m_scratch.filePath(QStringLiteral("typed.txt"))});
    QVERIFY(m_target.waitForStarted());
    m_targetId = xdriver::findWindow(QStringLiteral("VelmoraTarget"));
    QVERIFY(m_targetId != 0);
    focusTarget();

    // Built without replies: the picture entry needs the full path of pic.png, which is known only
    // once the fixture has its directory. kj.ini is therefore written afterwards, but before
    // load().
    f = std::make_unique<FormFixture>(QString(), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nleft=\"9000\"\r\n"
                                                                "top=\"600\"\r\nshowTxt=\"True\"\r\n"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    QVERIFY(picture.save(f->path("pic.png")));
    // Entry n stands in list row n - 1, so the picture, entry 3, is row 2 in the tests below. The
    // [fh] in entry 2 arrives in the target as a line break.
    f->write(QStringLiteral("kj.ini"),
             QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"您好！欢迎光临[fh]今天全场包邮\"\r\n"
                            "3=\"`图`：%1\"\r\n4=\"再见\"\r\n")
                 .arg(f->path("pic.png")));
    QCOMPARE(f->platform.backend, platform::Backend::X11);
    f->form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get(), xdriver::kWaitMs));
    QVERIFY(xdriver::settle());
    // Showing the form must leave the focus with the target, since a paste goes to the window that
    // has it.
    QCOMPARE(xdriver::activeWindow(), m_targetId);
}

void TestX11Send::cleanupTestCase()
{
    f.reset();
    m_target.kill();
    // Waits for the killed process to end, so that the QProcess member is not destroyed while it
    // still runs.
    m_target.waitForFinished();
}

void TestX11Send::focusTarget()
{
    QVERIFY(xdriver::activate(m_targetId));
}

void TestX11Send::clearTarget()
{
    // The keys go to whichever window has the focus, so the target must be active here. The wait
    // lets the emptied text reach the file before the next test reads it.
    xdriver::xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+a"),
                  QStringLiteral("BackSpace")});
    WAIT_COMPARE(fileText(m_scratch.filePath(QStringLiteral("typed.txt"))), QString());
}

void TestX11Send::doubleClickPastesFullText()
{
    // The last two arguments are the mouse button and the number of clicks: button 1, twice.
    xdriver::click(entryOnScreen(itemList(*f->form), 1), 1, 2);
    const QString typed = m_scratch.filePath(QStringLiteral("typed.txt"));
    // Either kind of line break in the file will do; the text around it must match exactly.
    WAIT_COMPARE(fileText(typed).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                 QStringLiteral("您好！欢迎光临\n今天全场包邮"));
    QCOMPARE(xdriver::activeWindow(), m_targetId);
    clearTarget();
}

void TestX11Send::clickThenDoubleClickStillPastes()
{
    // A click on another entry just before the double-click on it.
    const QPoint at = entryOnScreen(itemList(*f->form), 3);
    xdriver::click(at);
    WAIT_COMPARE(itemList(*f->form)->currentRow(), 3);
    xdriver::click(at, 1, 2);
    // The whole text is compared, so a reply pasted twice, as 再见再见, fails too.
    WAIT_COMPARE(fileText(m_scratch.filePath(QStringLiteral("typed.txt"))), QStringLiteral("再见"));
    QCOMPARE(xdriver::activeWindow(), m_targetId);
    clearTarget();
}

void TestX11Send::pictureGoesOnClipboardAsPng()
{
    xdriver::click(entryOnScreen(itemList(*f->form), 2));
    WAIT_COMPARE(itemList(*f->form)->currentRow(), 2);
    const QString targets =
        xdriver::run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                               QStringLiteral("-t"), QStringLiteral("TARGETS"), QStringLiteral("-o")});
    // xclip prints one target per line. Splitting first demands a line that is exactly image/png,
    // not a longer name containing it.
    QVERIFY2(targets.split(QLatin1Char('\n')).contains(QStringLiteral("image/png")), qPrintable(targets));
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-o")});
    // The picture is offered by this very process, which can answer xclip only while its event
    // loop runs. Blocking in waitForFinished() would leave xclip without its data.
    WAIT_VERIFY(xclip.state() == QProcess::NotRunning);
    const QImage pasted = QImage::fromData(xclip.readAllStandardOutput(), "PNG");
    QCOMPARE(pasted.size(), QSize(64, 48));
    // PNG loses nothing, so the colour must come back exactly.
    QCOMPARE(pasted.pixelColor(10, 10), QColor(200, 30, 30));
}

void TestX11Send::rightClickSelectsAndOpensMenu()
{
    // Row 0 is made current first, so that finding row 3 current afterwards can only come from the
    // right-click.
    xdriver::click(entryOnScreen(itemList(*f->form), 0));
    WAIT_COMPARE(itemList(*f->form)->currentRow(), 0);
    xdriver::click(entryOnScreen(itemList(*f->form), 3), 3);
    WAIT_COMPARE(itemList(*f->form)->currentRow(), 3);
    WAIT_VERIFY(f->form->menu().isOpen());
    QCOMPARE(xdriver::activeWindow(), m_targetId);
    // This left click is there to close the menu, which must not be open when the drag test
    // starts.
    xdriver::click(entryOnScreen(itemList(*f->form), 3));
    WAIT_VERIFY(!f->form->menu().isOpen());
}

void TestX11Send::dragMovesWindow()
{
    WAIT_VERIFY(!f->form->menu().isOpen());
    const QPoint before = f->form->frameGeometry().topLeft();
    const QPoint start = entryOnScreen(itemList(*f->form), 0);
    xdriver::xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(start.x()),
                  QString::number(start.y())});
    xdriver::xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    // Each position is reckoned from the fixed start, not from the last one. The fourth step ends
    // at 15 * 4 = 60 pixels left and 10 * 4 = 40 down, and the window must have moved by just
    // that, (-60, 40).
    for (int step = 1; step <= 4; ++step)
        xdriver::xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(start.x() - 15 * step),
                      QString::number(start.y() + 10 * step)});
    xdriver::xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    WAIT_COMPARE(f->form->frameGeometry().topLeft(), before + QPoint(-60, 40));
    QCOMPARE(xdriver::activeWindow(), m_targetId);
}

QTEST_MAIN(TestX11Send)
#include "test_x11_send.moc"
