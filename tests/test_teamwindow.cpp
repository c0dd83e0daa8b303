// The window's side of the team library, offscreen, with a folder as the
// team library: received at start into the data folder's team/ without a
// byte of the personal files changing, a failure told in the red line, and
// a new version put in use only once the reorder mode is left; and with a
// real Apache WebDAV server, the password asked for where there is no secret
// store, and never written to the data folder.
#include "formfixture.h"
#include "mainwin/commandmenu.h"
#include "mainwin/commands.h"
#include "mainwin/itemview.h"
#include "mainwin/menulogic.h"
#include "mainwin/searchpanel.h"
#include "mainwin/snippetsender.h"
#include "mainwin/teamlibrarylink.h"
#include "mainwin/teamtabs.h"
#include "platform/null/nullrecording.h"
#include "store/snippets.h"
#include "team/apacheserver.h"
#include "team/foldersource.h"
#include "team/publication.h"
#include "team/teampublisher.h"
#include "team/teamsettings.h"
#include "team/webdavsource.h"

#include "testutil.h"
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>

#include <QSignalSpy>
#include <QTest>

#include <optional>

using mainwin::MenuItem;

class TestTeamWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void receivesAtStartLeavingPersonalFiles();
    void failureShowsInTheRedLine();
    void newVersionWaitsForReorderMode();
    void newVersionKeepsTheTeamCategoryShown();
    void teamTabsAreReadOnlyAndSend();
    void rightClickOnTeamTab();
    void searchBesideTeamTabs();
    void teamRepliesAreSearched();
    void subscribesThroughTheMenu();
    void passwordAskedWithoutSecretStore_data();
    void passwordAskedWithoutSecretStore();
    void publicShareIsReadWithoutAsking_data();
    void publicShareIsReadWithoutAsking();
    void sourceDialogTakesCaAndNoPassword();

private:
    ApacheServer m_server;
};

namespace {

const QString kPersonalKj = QStringLiteral("[1]\r\n1=\"亲，您好\"\r\n2=\"稍等\"\r\n");
const QString kPersonalSet = QStringLiteral("[kj]\r\nsun=1\r\nh1=\"常用\"\r\n");

// Publishes the library in the folder lead to source: its outcome, or none
// when publishing did not end within five seconds.
std::optional<team::TeamError> publishFolder(team::TeamSource &source, const QString &lead)
{
    team::TeamPublisher publisher(source);
    QSignalSpy done(&publisher, &team::TeamPublisher::published);
    publisher.publish(lead);
    if (!done.wait(5000))
        return std::nullopt;
    return done.at(0).at(1).value<team::TeamError>();
}

// Publishes a one-reply library to the team folder; returns its kj.ini.
QByteArray publishTo(const QString &teamFolder, const QString &work, const QByteArray &reply)
{
    const QString lead = QDir(work).filePath(QStringLiteral("lead"));
    QDir(lead).mkpath(QStringLiteral("."));
    const QByteArray kj = "[1]\r\n1=\"" + reply + "\"\r\n";
    testutil::writeBytes(QDir(lead).filePath(QStringLiteral("kj.ini")), kj);
    testutil::writeBytes(QDir(lead).filePath(QStringLiteral("set.ini")), "[kj]\r\nsun=1\r\nh1=\"team\"\r\n");
    team::FolderSource source(teamFolder);
    const std::optional<team::TeamError> outcome = publishFolder(source, lead);
    if (!outcome || outcome->failed())
        return QByteArray();
    return kj;
}

// A window on the personal library, subscribed to teamFolder.
std::unique_ptr<FormFixture> subscribedWindow(const QString &teamFolder)
{
    auto f = std::make_unique<FormFixture>(kPersonalKj, kPersonalSet);
    if (!team::writeSubscription(f->path(QStringLiteral("set.ini")), {teamFolder, QString(), QString()}))
        return nullptr;
    return f;
}

// A window subscribed to a team folder in work that holds one reply, loaded
// and showing its team tab; null when any of that fails.
std::unique_ptr<FormFixture> windowWithTeamReply(const QTemporaryDir &work, const QByteArray &reply)
{
    const QString teamFolder = work.filePath(QStringLiteral("team"));
    if (!QDir().mkpath(teamFolder) || publishTo(teamFolder, work.path(), reply).isEmpty())
        return nullptr;
    auto f = subscribedWindow(teamFolder);
    if (!f)
        return nullptr;
    f->form->load();
    const bool shown = QTest::qWaitFor(
        [&f] { return f->form->findChild<GradientButton *>(QStringLiteral("teamTab1")) != nullptr; }, 5000);
    return shown ? std::move(f) : nullptr;
}

// Publishes a one-reply library as the lead to folder `under` of the
// Apache's served one; false when that fails.
bool publishToApache(const ApacheServer &server, const QString &under, const QString &work, const QByteArray &reply)
{
    server.emptyFolder();
    const QString lead = QDir(work).filePath(QStringLiteral("apache-lead"));
    QDir(lead).mkpath(QStringLiteral("."));
    testutil::writeBytes(QDir(lead).filePath(QStringLiteral("kj.ini")), "[1]\r\n1=\"" + reply + "\"\r\n");
    testutil::writeBytes(QDir(lead).filePath(QStringLiteral("set.ini")), "[kj]\r\nsun=1\r\nh1=\"shared\"\r\n");
    team::WebDavSource source(server.url().resolved(QUrl(under)), QString::fromLatin1(ApacheServer::kUser),
                              QString::fromLatin1(ApacheServer::kPassword));
    const std::optional<team::TeamError> outcome = publishFolder(source, lead);
    return outcome && !outcome->failed();
}

QByteArray teamFile(mainwin::MainWindow &w, const QString &name)
{
    return testutil::readBytes(QDir(w.teamLibrary().copyInUse()).filePath(name));
}

} // namespace

void TestTeamWindow::initTestCase()
{
    qRegisterMetaType<team::TeamError>();
    qputenv(mainwin::kTeamPollVariable, "200");
    // No session bus: no secret store, as on a test machine.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv(mainwin::kTeamPasswordVariable);
    m_server.setHttps(true);
    QString error;
    QVERIFY2(m_server.start(error), qPrintable(error));
}

void TestTeamWindow::receivesAtStartLeavingPersonalFiles()
{
    QTemporaryDir work;
    const QString teamFolder = work.filePath(QStringLiteral("team"));
    QDir().mkpath(teamFolder);
    const QByteArray kj = publishTo(teamFolder, work.path(), "team reply");
    QVERIFY(!kj.isEmpty());
    auto f = subscribedWindow(teamFolder);
    QVERIFY(f);
    const QByteArray kjBefore = testutil::readBytes(f->path(QStringLiteral("kj.ini")));
    const QByteArray setBefore = testutil::readBytes(f->path(QStringLiteral("set.ini")));
    f->form->load();
    QCOMPARE(f->form->teamLibrary().sourceName(), teamFolder);
    QTRY_COMPARE(teamFile(*f->form, QStringLiteral("kj.ini")), kj);
    QVERIFY(f->form->teamLibrary().copyInUse().startsWith(f->path(QStringLiteral("team/"))));
    QVERIFY(f->form->teamLibrary().failureText().isEmpty());
    QCOMPARE(testutil::readBytes(f->path(QStringLiteral("kj.ini"))), kjBefore);
    QCOMPARE(testutil::readBytes(f->path(QStringLiteral("set.ini"))), setBefore);
}

void TestTeamWindow::failureShowsInTheRedLine()
{
    QTemporaryDir work;
    const QString gone = work.filePath(QStringLiteral("unmounted-share"));
    auto f = subscribedWindow(gone);
    QVERIFY(f);
    f->form->load();
    QLabel *line = formtest::statusLine(*f->form);
    QTRY_VERIFY(!line->isHidden());
    QCOMPARE(line->text(), QStringLiteral("找不到团队库文件夹：") + gone);

    // The share comes back: the next check clears the line.
    QDir().mkpath(gone);
    QVERIFY(!publishTo(gone, work.path(), "back").isEmpty());
    QTRY_VERIFY(line->isHidden());
    QTRY_VERIFY(!f->form->teamLibrary().copyInUse().isEmpty());
}

void TestTeamWindow::newVersionWaitsForReorderMode()
{
    QTemporaryDir work;
    const QString teamFolder = work.filePath(QStringLiteral("team"));
    QDir().mkpath(teamFolder);
    const QByteArray v1 = publishTo(teamFolder, work.path(), "first");
    auto f = subscribedWindow(teamFolder);
    QVERIFY(f);
    f->form->load();
    QTRY_COMPARE(teamFile(*f->form, QStringLiteral("kj.ini")), v1);

    f->form->commands().choose(MenuItem::ReorderSnippets);
    QSignalSpy changed(&f->form->teamLibrary(), &mainwin::TeamLibraryLink::copyChanged);
    const QByteArray v2 = publishTo(teamFolder, work.path(), "second");
    QVERIFY(!v2.isEmpty());
    QTest::qWait(1500); // several checks, each finding v2
    QCOMPARE(changed.count(), 0);
    QCOMPARE(teamFile(*f->form, QStringLiteral("kj.ini")), v1);

    f->form->commands().choose(MenuItem::ReorderSnippets); // leaves the mode
    QVERIFY(changed.wait(3000));
    QCOMPARE(teamFile(*f->form, QStringLiteral("kj.ini")), v2);
}

void TestTeamWindow::searchBesideTeamTabs()
{
    QTemporaryDir work;
    auto f = windowWithTeamReply(work, "team reply");
    QVERIFY(f);
    mainwin::MainWindow &w = *f->form;
    auto *personal = formtest::widget<GradientButton>(w, QStringLiteral("categoryTab1"));
    auto *teamTab = formtest::widget<GradientButton>(w, QStringLiteral("teamTab1"));
    auto *field = formtest::widget<QLineEdit>(w, QStringLiteral("searchField"));
    auto *results = formtest::widget<QListWidget>(w, QStringLiteral("searchResults"));
    // The team tabs share the personal tabs' rows, under the search field.
    QCOMPARE(teamTab->y(), personal->y());
    QVERIFY(teamTab->y() > field->geometry().bottom());

    // A hit is a personal reply: found while a team category is shown, its
    // own category is shown and the hit itself is sent.
    teamTab->click();
    QCOMPARE(w.teamTabs().shownCategory(), 1);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("qin"));
    QVERIFY(results->isVisible());
    // Once the index is built, on another thread.
    QTRY_VERIFY(results->count() > 0);
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("亲，您好"));
    QCOMPARE(w.teamTabs().shownCategory(), 0);
    QCOMPARE(w.state().currentCategory, 1);

    // Choosing a team category ends the search.
    teamTab->click();
    QCOMPARE(w.teamTabs().shownCategory(), 1);
    QCOMPARE(field->text(), QString());
    QVERIFY(results->isHidden());
    QCOMPARE(w.items().entries(), QStringList{QStringLiteral("team reply")});
}

void TestTeamWindow::teamRepliesAreSearched()
{
    QTemporaryDir work;
    auto f = windowWithTeamReply(work, store::encodeGbk(QStringLiteral("SD卡已寄出，您好")));
    QVERIFY(f);
    mainwin::MainWindow &w = *f->form;
    auto *field = formtest::widget<QLineEdit>(w, QStringLiteral("searchField"));
    auto *results = formtest::widget<QListWidget>(w, QStringLiteral("searchResults"));
    const auto rows = [results] {
        QStringList lines;
        for (int i = 0; i < results->count(); ++i)
            lines << results->item(i)->text();
        return lines;
    };
    const QString teamRow = QStringLiteral("【团队·team】SD卡已寄出，您好");
    QTest::mouseClick(field, Qt::LeftButton);

    // Merged by how they match: the team's "SD" as typed before the
    // personal initials; initials of both alike, the personal first.
    QTest::keyClicks(field, QStringLiteral("nh"));
    QTRY_COMPARE(rows(), (QStringList{QStringLiteral("【常用】亲，您好"), teamRow}));
    QCOMPARE(w.search().results().at(1).source, mainwin::ResultSource::Team);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("sd"));
    QTRY_COMPARE(rows(), (QStringList{teamRow, QStringLiteral("【常用】稍等")}));

    // Highlighted, the team reply is shown in its team tab; sent as from there.
    QCOMPARE(w.teamTabs().shownCategory(), 1);
    QCOMPARE(w.items().currentRow(), 0);
    QCOMPARE(w.items().previewText(), QStringLiteral("SD卡已寄出，您好"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("SD卡已寄出，您好"));
    f->platform.recording->clear();
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(f->platform.recording->keyEvents(),
                 (QStringList{"LeftControl down", "V down", "V up", "LeftControl up"}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("SD卡已寄出，您好"));

    // The personal result shows its own category again.
    QTest::mouseClick(field, Qt::LeftButton);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("sd"));
    QTRY_COMPARE(results->count(), 2);
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(w.teamTabs().shownCategory(), 0);
    QCOMPARE(w.items().previewText(), QStringLiteral("稍等"));

    // A new version of the team library is searched as soon as it is in
    // use: its rows replace the old copy's at once.
    QSignalSpy changed(&w.teamLibrary(), &mainwin::TeamLibraryLink::copyChanged);
    QVERIFY(!publishTo(work.filePath(QStringLiteral("team")), work.path(), "SD card shipped").isEmpty());
    QVERIFY(changed.wait(3000));
    QCOMPARE(rows(), (QStringList{QStringLiteral("【团队·team】SD card shipped"), QStringLiteral("【常用】稍等")}));
}

void TestTeamWindow::newVersionKeepsTheTeamCategoryShown()
{
    QTemporaryDir work;
    auto f = windowWithTeamReply(work, "first");
    QVERIFY(f);
    mainwin::MainWindow &w = *f->form;
    formtest::widget<GradientButton>(w, QStringLiteral("teamTab1"))->click();
    QCOMPARE(w.items().entries(), QStringList{QStringLiteral("first")});

    QSignalSpy changed(&w.teamLibrary(), &mainwin::TeamLibraryLink::copyChanged);
    QVERIFY(!publishTo(work.filePath(QStringLiteral("team")), work.path(), "second").isEmpty());
    QVERIFY(changed.wait(3000));
    QCOMPARE(w.teamTabs().shownCategory(), 1);
    QCOMPARE(formtest::widget<GradientButton>(w, QStringLiteral("teamTab1"))->look(), ButtonLook::TeamSelected);
    QCOMPARE(w.items().entries(), QStringList{QStringLiteral("second")});
    QCOMPARE(w.items().previewText(), QStringLiteral("second"));
}

void TestTeamWindow::teamTabsAreReadOnlyAndSend()
{
    QTemporaryDir work;
    const QString teamFolder = work.filePath(QStringLiteral("team"));
    const QString lead = work.filePath(QStringLiteral("lead"));
    QDir().mkpath(teamFolder);
    QDir().mkpath(lead + QStringLiteral("/pictures"));
    // Two categories; the second holds a picture with the lead's own path.
    testutil::writeBytes(lead + QStringLiteral("/kj.ini"),
                         store::encodeGbk(QStringLiteral("[1]\r\n1=\"您好[fh]欢迎光临\"\r\n2=\"退货流程\"\r\n"
                                                         "[2]\r\n1=\"`图`：C:\\lead\\pictures\\qr.png\"\r\n")));
    testutil::writeBytes(lead + QStringLiteral("/set.ini"),
                         store::encodeGbk(QStringLiteral("[kj]\r\nsun=2\r\nh1=\"售前\"\r\nh2=\"二维码\"\r\n")));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(lead + QStringLiteral("/pictures/qr.png")));
    {
        team::FolderSource source(teamFolder);
        QVERIFY(publishFolder(source, lead));
    }
    auto f = subscribedWindow(teamFolder);
    QVERIFY(f);
    const QByteArray kjBefore = testutil::readBytes(f->path(QStringLiteral("kj.ini")));
    const QByteArray setBefore = testutil::readBytes(f->path(QStringLiteral("set.ini")));
    mainwin::MainWindow &w = *f->form;
    w.load();
    QTRY_VERIFY(w.findChild<GradientButton *>(QStringLiteral("teamTab2")));
    auto *personal = formtest::widget<GradientButton>(w, QStringLiteral("categoryTab1"));
    auto *first = formtest::widget<GradientButton>(w, QStringLiteral("teamTab1"));
    auto *second = formtest::widget<GradientButton>(w, QStringLiteral("teamTab2"));
    QCOMPARE(first->caption(), QStringLiteral("售前"));
    QCOMPARE(second->caption(), QStringLiteral("二维码"));
    QVERIFY(first->isVisible() && second->isVisible());
    QVERIFY(first->x() > personal->x() || first->y() > personal->y()); // after the personal tab
    QCOMPARE(first->look(), ButtonLook::Team);
    QCOMPARE(first->toolTip(), QStringLiteral("团队回复库：") + teamFolder);

    first->click();
    QCOMPARE(w.teamTabs().shownCategory(), 1);
    QCOMPARE(first->look(), ButtonLook::TeamSelected);
    QCOMPARE(personal->look(), ButtonLook::Normal);
    QCOMPARE(w.items().entries(), (QStringList{QStringLiteral("您好 欢迎光临"), QStringLiteral("退货流程")}));
    // Read-only: the list's menu offers nothing that changes the library,
    // only the copy into a personal category.
    w.menu().openFromList(10, 10);
    QVERIFY(w.menu().isOpen());
    for (int i = 0; i < mainwin::kMenuItems; ++i) {
        const MenuItem item = mainwin::menuItemAt(i);
        QCOMPARE(formtest::menuItem(w, item)->isVisible(), item == MenuItem::CopyToPersonal);
    }
    QCOMPARE(formtest::menuItem(w, MenuItem::CopyToPersonal)->caption(), QStringLiteral("复制到我的分类"));
    w.hideMenu();

    // A double-click pastes the whole reply, as for a personal one.
    EmptyHintList *list = formtest::itemList(w);
    const QRect r = formtest::entryRect(list, 0);
    const QPoint at(r.left() + 10, r.center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!w.sending().pasting());
    QCOMPARE(f->platform.recording->keyEvents(), (QStringList{"LeftControl down", "V down", "V up", "LeftControl up"}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("您好\n欢迎光临"));

    // The picture is the team copy's, not the lead's path.
    second->click();
    const QString teamName =
        team::pictureCopyName(QStringLiteral("qr.png"), team::fileSha256Hex(lead + QStringLiteral("/pictures/qr.png")));
    const QString copied =
        QDir::toNativeSeparators(QDir(w.teamLibrary().copyInUse()).filePath(QStringLiteral("pictures/") + teamName));
    QCOMPARE(w.items().previewText(), store::pictureSnippet(copied));
    QCOMPARE(w.items().pictureForSending().pixelColor(0, 0), QColor(Qt::green));

    // "复制到我的分类": the picture goes into the data folder's pictures/, the
    // reply after the personal category's own, every other byte kept.
    w.setDialogRunner([](QDialog &dialog) {
        return int(dialog.objectName() == QLatin1String("categoryChooser") ? QDialog::Accepted : QDialog::Rejected);
    });
    w.commands().choose(MenuItem::CopyToPersonal);
    const QString personalPicture = QDir::toNativeSeparators(f->path(QStringLiteral("pictures/") + teamName));
    QCOMPARE(testutil::readBytes(personalPicture), testutil::readBytes(lead + QStringLiteral("/pictures/qr.png")));
    first->click();
    formtest::itemList(w)->setCurrentRow(1);
    w.commands().choose(MenuItem::CopyToPersonal);
    const QByteArray kjAfter = testutil::readBytes(f->path(QStringLiteral("kj.ini")));
    COMPARE_BYTES(kjAfter, kjBefore + store::encodeGbk(QStringLiteral("3=\"`图`：") + personalPicture +
                                                       QStringLiteral("\"\r\n4=\"退货流程\"\r\n")));
    QCOMPARE(w.teamTabs().shownCategory(), 1); // the team category stays shown

    // Back on the personal category, its own replies and menu.
    personal->click();
    QCOMPARE(w.teamTabs().shownCategory(), 0);
    QCOMPARE(second->look(), ButtonLook::Team);
    QCOMPARE(w.items().entries().mid(0, 2), (QStringList{QStringLiteral("亲，您好"), QStringLiteral("稍等")}));
    w.menu().openFromList(10, 10);
    QVERIFY(w.menu().isOpen());
    QVERIFY(!formtest::menuItem(w, MenuItem::CopyToPersonal)->isVisible());
    w.hideMenu();
    QCOMPARE(testutil::readBytes(f->path(QStringLiteral("set.ini"))), setBefore);
}

void TestTeamWindow::rightClickOnTeamTab()
{
    QTemporaryDir work;
    const QString teamFolder = work.filePath(QStringLiteral("team"));
    const QString lead = work.filePath(QStringLiteral("lead"));
    QDir().mkpath(teamFolder);
    QDir().mkpath(lead);
    // Two team categories, the second without replies.
    testutil::writeBytes(lead + QStringLiteral("/kj.ini"), store::encodeGbk(QStringLiteral("[1]\r\n1=\"您好\"\r\n")));
    testutil::writeBytes(lead + QStringLiteral("/set.ini"),
                         store::encodeGbk(QStringLiteral("[kj]\r\nsun=2\r\nh1=\"售前\"\r\nh2=\"空\"\r\n")));
    {
        team::FolderSource source(teamFolder);
        QVERIFY(publishFolder(source, lead));
    }
    auto f = subscribedWindow(teamFolder);
    QVERIFY(f);
    mainwin::MainWindow &w = *f->form;
    w.load();
    QTRY_VERIFY(w.findChild<GradientButton *>(QStringLiteral("teamTab2")));
    auto *withReplies = formtest::widget<GradientButton>(w, QStringLiteral("teamTab1"));
    auto *empty = formtest::widget<GradientButton>(w, QStringLiteral("teamTab2"));

    // A team category with a reply offers only its copy into a personal
    // category, in a menu under the tab.
    QTest::mouseClick(withReplies, Qt::RightButton);
    QCOMPARE(w.teamTabs().shownCategory(), 1);
    QCOMPARE(withReplies->look(), ButtonLook::TeamSelected);
    QCOMPARE(w.items().entries(), QStringList{QStringLiteral("您好")});
    QVERIFY(w.menu().isOpen());
    for (int i = 0; i < mainwin::kMenuItems; ++i) {
        const MenuItem item = mainwin::menuItemAt(i);
        QCOMPARE(formtest::menuItem(w, item)->isVisible(), item == MenuItem::CopyToPersonal);
    }
    QCOMPARE(mainwin::toPixels(w.menu().left()), withReplies->x());
    QVERIFY(mainwin::toPixels(w.menu().top()) >= withReplies->geometry().bottom());

    // One without replies offers nothing: it is shown, and no menu opens
    // (the one open before closes).
    QTest::mouseClick(empty, Qt::RightButton);
    QCOMPARE(w.teamTabs().shownCategory(), 2);
    QCOMPARE(empty->look(), ButtonLook::TeamSelected);
    QCOMPARE(withReplies->look(), ButtonLook::Team);
    QCOMPARE(w.items().entryCount(), 0);
    QVERIFY(!w.menu().isOpen());
}

void TestTeamWindow::subscribesThroughTheMenu()
{
    QTemporaryDir work;
    const QString teamFolder = work.filePath(QStringLiteral("team"));
    QDir().mkpath(teamFolder);
    QVERIFY(!publishTo(teamFolder, work.path(), "from the folder").isEmpty());
    {
        team::WebDavSource lead(m_server.url(), QString::fromLatin1(ApacheServer::kUser),
                                QString::fromLatin1(ApacheServer::kPassword));
        QDir dav(m_server.davFolder());
        for (const QString &name : dav.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            QFileInfo(dav.filePath(name)).isDir() ? QDir(dav.filePath(name)).removeRecursively() : dav.remove(name);
        const QString leadFolder = work.filePath(QStringLiteral("davlead"));
        QDir().mkpath(leadFolder);
        testutil::writeBytes(leadFolder + QStringLiteral("/kj.ini"), "[1]\r\n1=\"from dav\"\r\n");
        testutil::writeBytes(leadFolder + QStringLiteral("/set.ini"), "[kj]\r\nsun=1\r\nh1=\"dav\"\r\n");
        QVERIFY(publishFolder(lead, leadFolder));
    }
    FormFixture f(kPersonalKj, kPersonalSet);
    mainwin::MainWindow &w = f.form.operator*();
    QString source, user, password, note;
    f.form->setDialogRunner([&](QDialog &dialog) {
        if (dialog.objectName() != QLatin1String("teamSourceDialog"))
            return int(QDialog::Rejected);
        note = childNamed<QLabel>(dialog, QStringLiteral("teamSourceNote"))->text();
        childNamed<QLineEdit>(dialog, QStringLiteral("teamSourceEdit"))->setText(source);
        childNamed<QLineEdit>(dialog, QStringLiteral("teamUserEdit"))->setText(user);
        auto *edit = childNamed<QLineEdit>(dialog, QStringLiteral("teamPasswordEdit"));
        edit->setText(password);
        return int(edit->echoMode() == QLineEdit::Password ? QDialog::Accepted : QDialog::Rejected);
    });
    w.load();
    const QString setPath = f.path(QStringLiteral("set.ini"));

    source = teamFolder;
    w.commands().choose(MenuItem::TeamLibrary);
    QTRY_VERIFY(w.findChild<GradientButton *>(QStringLiteral("teamTab1")));
    QCOMPARE(team::readSubscription(setPath)->source, teamFolder);
    QCOMPARE(formtest::widget<GradientButton>(w, QStringLiteral("teamTab1"))->caption(), QStringLiteral("team"));
    QVERIFY(note.contains(QStringLiteral("本机没有系统密码库")));

    // Another source: the WebDAV one, its password typed.
    source = m_server.url().toString();
    user = QString::fromLatin1(ApacheServer::kUser);
    password = QString::fromLatin1(ApacheServer::kPassword);
    w.commands().choose(MenuItem::TeamLibrary);
    QTRY_COMPARE(teamFile(w, QStringLiteral("kj.ini")), QByteArray("[1]\r\n1=\"from dav\"\r\n"));
    QTRY_COMPARE(formtest::widget<GradientButton>(w, QStringLiteral("teamTab1"))->caption(), QStringLiteral("dav"));
    QVERIFY(team::readSubscription(setPath) == (team::TeamSubscription{source, user, QString()}));
    for (QDirIterator it(f.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        QVERIFY2(!testutil::readBytes(it.next()).contains(password.toUtf8()), qPrintable(it.filePath()));

    // No source: no team library any more, and no copy of it.
    source.clear();
    w.commands().choose(MenuItem::TeamLibrary);
    QTRY_VERIFY(!w.findChild<GradientButton *>(QStringLiteral("teamTab1")));
    QVERIFY(!team::readSubscription(setPath));
    QVERIFY(!QFileInfo::exists(f.path(QStringLiteral("team"))));
    QCOMPARE(testutil::readBytes(f.path(QStringLiteral("kj.ini"))), store::encodeGbk(kPersonalKj));
}

void TestTeamWindow::passwordAskedWithoutSecretStore_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("line"); // the red line after the check; empty: received
    // clang-format off
    QTest::newRow("the right password") << QString::fromLatin1(ApacheServer::kPassword) << true << QString();
    QTest::newRow("a wrong password")   << QStringLiteral("wrong-password-9") << true << QStringLiteral("团队库拒绝了用户名或密码（401）");
    QTest::newRow("cancelled")          << QStringLiteral("typed-then-cancelled") << false << QStringLiteral("没有输入团队库密码，团队库未更新");
    // clang-format on
}

void TestTeamWindow::passwordAskedWithoutSecretStore()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, line);
    QDir dav(m_server.davFolder());
    for (const QString &name : dav.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QFileInfo(dav.filePath(name)).isDir() ? QDir(dav.filePath(name)).removeRecursively() : dav.remove(name);
    QTemporaryDir work;
    {
        team::WebDavSource lead(m_server.url(), QString::fromLatin1(ApacheServer::kUser),
                                QString::fromLatin1(ApacheServer::kPassword));
        const QString leadFolder = work.filePath(QStringLiteral("lead"));
        QDir().mkpath(leadFolder);
        testutil::writeBytes(leadFolder + QStringLiteral("/kj.ini"), "[1]\r\n1=\"dav\"\r\n");
        testutil::writeBytes(leadFolder + QStringLiteral("/set.ini"), "[kj]\r\nsun=1\r\n");
        QVERIFY(publishFolder(lead, leadFolder));
    }
    auto f = std::make_unique<FormFixture>(kPersonalKj, kPersonalSet);
    QVERIFY(team::writeSubscription(f->path(QStringLiteral("set.ini")),
                                    {m_server.url().toString(), QString::fromLatin1(ApacheServer::kUser), QString()}));
    QString prompt;
    QStringList windowCallsBeforePrompt;
    f->form->setDialogRunner([&](QDialog &dialog) {
        windowCallsBeforePrompt = f->platform.recording->windowCalls();
        prompt = childNamed<QLabel>(dialog, QStringLiteral("teamPasswordPrompt"))->text();
        auto *edit = childNamed<QLineEdit>(dialog, QStringLiteral("teamPasswordEdit"));
        if (edit->echoMode() != QLineEdit::Password)
            return int(QDialog::Rejected); // would show the password: the test fails below
        edit->setText(typed);
        return int(accepted ? QDialog::Accepted : QDialog::Rejected);
    });
    f->form->load();
    QTRY_VERIFY(!prompt.isEmpty());
    QVERIFY(prompt.contains(QString::fromLatin1(ApacheServer::kUser)));
    QVERIFY(prompt.contains(QStringLiteral("本机没有系统密码库：密码不会保存，下次启动时会再次询问。")));
    // While the secret store was asked (it may show a set-up window of its
    // own), the window was not kept above the others; once it answered it
    // was again.
    const QStringList aboveCalls = windowCallsBeforePrompt.filter(QStringLiteral("kept above"));
    QCOMPARE(aboveCalls, (QStringList{"not kept above: mainwin::MainWindow", "kept above: mainwin::MainWindow"}));
    if (line.isEmpty()) {
        QTRY_VERIFY(!f->form->teamLibrary().copyInUse().isEmpty());
        QCOMPARE(teamFile(*f->form, QStringLiteral("kj.ini")), QByteArray("[1]\r\n1=\"dav\"\r\n"));
    } else {
        QTRY_COMPARE(formtest::statusLine(*f->form)->text(), line);
        QVERIFY(f->form->teamLibrary().copyInUse().isEmpty());
    }
    // What was typed is nowhere in the data folder.
    for (QDirIterator it(f->dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        QVERIFY2(!testutil::readBytes(it.next()).contains(typed.toUtf8()), qPrintable(it.filePath()));
}

void TestTeamWindow::publicShareIsReadWithoutAsking_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("a share token as the user") << "k3Tq9ZpWx";
    QTest::newRow("no user at all") << "";
}

void TestTeamWindow::publicShareIsReadWithoutAsking()
{
    QFETCH(QString, user);
    QTemporaryDir work;
    const QString folder = QString::fromLatin1(ApacheServer::kPublicFolder) + QLatin1Char('/');
    QVERIFY(publishToApache(m_server, folder, work.path(), "for everyone"));
    auto f = std::make_unique<FormFixture>(kPersonalKj, kPersonalSet);
    QVERIFY(team::writeSubscription(f->path(QStringLiteral("set.ini")),
                                    {m_server.url().resolved(QUrl(folder)).toString(), user, QString()}));
    QStringList asked;
    f->form->setDialogRunner([&](QDialog &dialog) {
        asked << dialog.objectName();
        return int(QDialog::Rejected);
    });
    f->form->load();
    QTRY_COMPARE(teamFile(*f->form, QStringLiteral("kj.ini")), QByteArray("[1]\r\n1=\"for everyone\"\r\n"));
    QCOMPARE(asked, QStringList());
    QVERIFY(f->form->teamLibrary().failureText().isEmpty());
}

void TestTeamWindow::sourceDialogTakesCaAndNoPassword()
{
    QTemporaryDir work;
    const QString folder = QString::fromLatin1(ApacheServer::kPublicFolder) + QLatin1Char('/');
    QVERIFY(publishToApache(m_server, folder, work.path(), "over https"));
    const QString source = m_server.httpsUrl().resolved(QUrl(folder)).toString();
    const QString notCa = work.filePath(QStringLiteral("not-a-ca.pem"));
    testutil::writeBytes(notCa, "no certificate here\n");
    FormFixture f(kPersonalKj, kPersonalSet);
    mainwin::MainWindow &w = *f.form;
    // Each opening of a dialog is answered by the next of these.
    QList<std::function<int(QDialog &)>> answers;
    QStringList unexpected;
    w.setDialogRunner([&](QDialog &dialog) {
        if (answers.isEmpty()) {
            unexpected << dialog.objectName();
            return int(QDialog::Rejected);
        }
        return answers.takeFirst()(dialog);
    });
    // Fills in the source dialog: the public share with its token, no
    // password, and the CA file ca.
    const auto fill = [&](const QString &ca) {
        return [&, ca](QDialog &dialog) {
            if (dialog.objectName() != QLatin1String("teamSourceDialog"))
                return int(QDialog::Rejected);
            childNamed<QLineEdit>(dialog, QStringLiteral("teamSourceEdit"))->setText(source);
            childNamed<QLineEdit>(dialog, QStringLiteral("teamUserEdit"))->setText(QStringLiteral("k3Tq9ZpWx"));
            auto *none = childNamed<QCheckBox>(dialog, QStringLiteral("teamNoPassword"));
            none->setChecked(true);
            if (none->text() != QStringLiteral("无密码") ||
                childNamed<QLineEdit>(dialog, QStringLiteral("teamPasswordEdit"))->isEnabled())
                return int(QDialog::Rejected);
            childNamed<QLineEdit>(dialog, QStringLiteral("teamCaEdit"))->setText(ca);
            return int(QDialog::Accepted);
        };
    };
    w.load();
    const QString setPath = f.path(QStringLiteral("set.ini"));

    // Without the team's CA the certificate is refused, in the words of a
    // receive, and no password is asked for.
    answers << fill(QString());
    w.commands().choose(MenuItem::TeamLibrary);
    QLabel *line = formtest::statusLine(w);
    QTRY_VERIFY(!line->isHidden());
    QVERIFY2(line->text().startsWith(
                 QStringLiteral("团队库服务器的证书不受信任，继续使用上次的副本：签发它的证书机构不受信任")),
             qPrintable(line->text()));
    QVERIFY(w.teamLibrary().copyInUse().isEmpty());

    // A file that holds no certificate: the dialog opens again on what was
    // typed, saying why, and nothing is stored until the right CA is given.
    QString problem;
    QString reopenedWith;
    std::optional<team::TeamSubscription> storedMeanwhile;
    answers << fill(notCa) << [&](QDialog &dialog) {
        problem = childNamed<QLabel>(dialog, QStringLiteral("teamSourceProblem"))->text();
        reopenedWith = childNamed<QLineEdit>(dialog, QStringLiteral("teamCaEdit"))->text();
        storedMeanwhile = team::readSubscription(setPath);
        return fill(m_server.caFile())(dialog);
    };
    w.commands().choose(MenuItem::TeamLibrary);
    QTRY_COMPARE(teamFile(w, QStringLiteral("kj.ini")), QByteArray("[1]\r\n1=\"over https\"\r\n"));
    QCOMPARE(
        problem,
        QStringLiteral("团队库的证书机构文件无法使用，团队库未保存：%1（其中没有 PEM 或 DER 格式的证书）").arg(notCa));
    QCOMPARE(reopenedWith, notCa);
    QVERIFY(storedMeanwhile && storedMeanwhile->ca.isEmpty());
    QTRY_VERIFY(line->isHidden());
    QVERIFY(team::readSubscription(setPath) ==
            (team::TeamSubscription{source, QStringLiteral("k3Tq9ZpWx"), m_server.caFile()}));
    QCOMPARE(unexpected, QStringList());
}

QTEST_MAIN(TestTeamWindow)
#include "test_teamwindow.moc"
