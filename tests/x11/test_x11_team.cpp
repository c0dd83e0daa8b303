// The team library's tabs under an X server with a window manager: they
// show after the personal tab, a click on one shows the team's replies, a
// right-click on the list offers nothing that edits, and a double-click
// pastes a team reply into the window that has the focus; a team reply
// found by the search is pasted by Enter.
#include "../formfixture.h"
#include "mainwin/commandmenu.h"
#include "mainwin/menulogic.h"
#include "mainwin/searchpanel.h"
#include "mainwin/teamtabs.h"
#include "team/foldersource.h"
#include "team/teampublisher.h"
#include "team/teamsettings.h"
#include "xdriver.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace formtest;

namespace {

// Opened without QIODevice::Text, so the \r\n in the text is written as it stands on every
// platform.
void writeGbk(const QString &path, const QString &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(store::encodeGbk(text));
}

// The pointer is driven in screen coordinates, hence the mapping from the widget's own.
QPoint centreOnScreen(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

// Both tests use one form and one target, and the target is not emptied between them. The first
// compares the whole typed text, so it must run before anything else has pasted; the second looks
// only at what it adds itself.
class TestX11Team : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void teamTabPastesAndIsReadOnly();
    void searchPastesATeamReply();

private:
    QTemporaryDir m_scratch;
    QProcess m_target;
    quint64 m_targetId = 0;
    std::unique_ptr<FormFixture> f;
};

void TestX11Team::initTestCase()
{
    // Only code that reads the variable after this sees it, so it is set before the publisher and
    // the form exist.
    qputenv("VELMORA_TEAM_POLL_MS", "500");
    // The lead's library, published to a folder.
    const QString lead = m_scratch.filePath(QStringLiteral("lead"));
    const QString teamFolder = m_scratch.filePath(QStringLiteral("team"));
    // QFile creates no missing directories, so both folders must be there before anything is
    // written.
    QDir().mkpath(lead);
    QDir().mkpath(teamFolder);
    writeGbk(lead + QStringLiteral("/kj.ini"), QStringLiteral("[1]\r\n1=\"团队：亲，在的[fh]请稍等\"\r\n"));
    writeGbk(lead + QStringLiteral("/set.ini"), QStringLiteral("[kj]\r\nsun=1\r\nh1=\"团队话术\"\r\n"));
    // Declared before the publisher that uses it, and so destroyed after it.
    team::FolderSource source(teamFolder);
    team::TeamPublisher publisher(source);
    // The spy must be connected before publish() is called. Its wait() runs the event loop and
    // returns true only if the signal comes during that wait.
    QSignalSpy published(&publisher, &team::TeamPublisher::published);
    publisher.publish(lead);
    QVERIFY(published.wait(5000));

    m_target.start(QStringLiteral(FOCUS_TARGET), {m_scratch.filePath(QStringLiteral("typed.txt"))});
    QVERIFY(m_target.waitForStarted());
    m_targetId = xdriver::findWindow(QStringLiteral("VelmoraTarget"));
    QVERIFY(m_targetId != 0);
    QVERIFY(xdriver::activate(m_targetId));

    f = std::make_unique<FormFixture>(QStringLiteral("[1]\r\n1=\"我的回复\"\r\n"),
                                      QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nleft=\"9000\"\r\n"
                                                     "top=\"600\"\r\nshowTxt=\"True\"\r\n"));
    // The subscription goes into the fixture's own set.ini, so it can be written only once the
    // fixture exists, and must be there before load().
    QVERIFY(team::writeSubscription(f->path(QStringLiteral("set.ini")), {teamFolder, QString(), QString()}));
    QCOMPARE(f->platform.backend, platform::Backend::X11);
    f->form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get(), xdriver::kWaitMs));
    QVERIFY(xdriver::settle());
    QCOMPARE(xdriver::activeWindow(), m_targetId);
}

void TestX11Team::cleanupTestCase()
{
    f.reset();
    m_target.kill();
    m_target.waitForFinished();
}

void TestX11Team::teamTabPastesAndIsReadOnly()
{
    mainwin::MainWindow &w = *f->form;
    // The team's tab may appear some time after load(), so it is waited for before it is fetched
    // and used.
    WAIT_VERIFY(w.findChild<GradientButton *>(QStringLiteral("teamTab1")));
    auto *teamTab = widget<GradientButton>(w, QStringLiteral("teamTab1"));
    auto *personal = widget<GradientButton>(w, QStringLiteral("categoryTab1"));
    WAIT_VERIFY(teamTab->isVisible());
    QCOMPARE(teamTab->caption(), QStringLiteral("团队话术"));
    // QPoint() is a widget's top left corner; the larger x on the screen means further right.
    QVERIFY(teamTab->mapToGlobal(QPoint()).x() > personal->mapToGlobal(QPoint()).x());

    xdriver::click(centreOnScreen(teamTab));
    // Team categories count from 1; 0 means that a personal one is shown.
    WAIT_COMPARE(w.teamTabs().shownCategory(), 1);
    EmptyHintList *list = itemList(w);
    WAIT_COMPARE(list->count(), 1);
    QCOMPARE(xdriver::activeWindow(), m_targetId);

    // Read-only: the list's menu offers only the copy into a personal category.
    const QRect r = entryRect(list, 0);
    const QPoint entry = list->viewport()->mapToGlobal(QPoint(r.left() + 20, r.center().y()));
    xdriver::click(entry, 3);
    WAIT_VERIFY(w.menu().isOpen());
    for (int i = 0; i < mainwin::kMenuItems; ++i) {
        const mainwin::MenuItem item = mainwin::menuItemAt(i);
        // Comparing for equality checks both ways: the copy must be visible, and every other item
        // hidden.
        QCOMPARE(menuItem(w, item)->isVisible(), item == mainwin::MenuItem::CopyToPersonal);
    }
    // With the menu still open, the first click of the double-click could go to closing it.
    w.hideMenu();

    xdriver::click(entry, 1, 2);
    WAIT_COMPARE(
        fileText(m_scratch.filePath(QStringLiteral("typed.txt"))).replace(QLatin1String("\r\n"), QLatin1String("\n")),
        QStringLiteral("团队：亲，在的\n请稍等"));
    QCOMPARE(xdriver::activeWindow(), m_targetId);
}

void TestX11Team::searchPastesATeamReply()
{
    mainwin::MainWindow &w = *f->form;
    WAIT_VERIFY(w.findChild<GradientButton *>(QStringLiteral("teamTab1")));
    // Back on the personal category, whatever ran before.
    xdriver::click(centreOnScreen(widget<GradientButton>(w, QStringLiteral("categoryTab1"))));
    WAIT_COMPARE(w.teamTabs().shownCategory(), 0);
    const QString typedPath = m_scratch.filePath(QStringLiteral("typed.txt"));
    // Holds what the earlier test pasted: 团队：亲，在的, a line break and 请稍等, 11 characters if the
    // break is a single LF. The check below cuts off that many, and does so before replacing line
    // breaks, so that both lengths are counted in the same raw text.
    const QString before = fileText(typedPath);
    auto *field = widget<QLineEdit>(w, QStringLiteral("searchField"));
    xdriver::click(centreOnScreen(field));
    // Unlike a click on the list, one on the search field gives the form the focus, without which
    // the keys would land in the target.
    WAIT_COMPARE(xdriver::activeWindow(), quint64(w.winId()));
    WAIT_VERIFY(field->hasFocus());
    // The pinyin initials of 请稍等 (qing shao deng), the team reply's second line. The personal
    // reply 我的回复 has no such run, so one result is expected.
    xdriver::xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("qsd")});
    // All three letters must have arrived before Return is pressed, or a shorter search would be
    // sent.
    WAIT_COMPARE(field->text(), QStringLiteral("qsd"));
    auto *results = widget<QListWidget>(w, QStringLiteral("searchResults"));
    WAIT_COMPARE(results->count(), 1);
    // The result names the team category in front, and shows the reply's line break as a space;
    // the paste below still has the break.
    QCOMPARE(results->item(0)->text(), QStringLiteral("【团队·团队话术】团队：亲，在的 请稍等"));
    xdriver::xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Return")});
    WAIT_COMPARE(fileText(typedPath).mid(before.size()).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                 QStringLiteral("团队：亲，在的\n请稍等"));
    QCOMPARE(xdriver::activeWindow(), m_targetId);
    // Sending the result has also moved the list from the personal category, 0 above, to the
    // team's.
    QCOMPARE(w.teamTabs().shownCategory(), 1);
}

QTEST_MAIN(TestX11Team)
#include "test_x11_team.moc"
