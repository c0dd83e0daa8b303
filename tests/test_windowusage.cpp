// Sending from the window counts (offscreen, the null platform recording the
// keys): a double-click on the list and Enter in the search go through the
// reply's placeholders and count once in usage.ini, never in kj.ini; the
// counts stay with their replies across a category's rename and move, and
// the search puts the most sent first among equal readings. A picture from
// the editor's clipboard is saved as PNG before the reply naming it.
#include "formfixture.h"
#include "mainwin/commands.h"
#include "mainwin/editcommands.h"
#include "mainwin/searchpanel.h"
#include "mainwin/snippetsender.h"
#include "platform/null/nullrecording.h"
#include "store/sendsettings.h"
#include "store/snippets.h"
#include "testutil.h"
#include "usage/usagefile.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace mainwin;
using namespace formtest;

namespace {

const QString kSettings = QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用\"\r\nh2=\"售后\"\r\nshowTxt=\"True\"\r\n");
const QString kLibrary = QStringLiteral("[1]\r\n1=\"您好\"\r\n2=\"单号{剪贴板}已登记\"\r\n3=\"你好\"\r\n"
                                        "[2]\r\n1=\"好的\"\r\n");

QPoint entryPoint(const QAbstractItemView *list, int row)
{
    const QRect r = entryRect(list, row);
    return QPoint(r.left() + 10, r.center().y());
}

// Each reply of the library as "category.item name=count", in library order.
QStringList counts(const QString &dataDir)
{
    usage::UsageFile file(dataDir);
    if (!file.load())
        return {QStringLiteral("unreadable")};
    const std::vector<usage::ReplyPlace> replies = usage::readLibraryReplies(dataDir);
    const std::vector<const usage::UsageRecord *> records = file.resolve(replies);
    QStringList out;
    for (std::size_t i = 0; i < replies.size(); ++i)
        out << QStringLiteral("%1.%2 %3=%4")
                   .arg(replies[i].categoryNumber)
                   .arg(replies[i].item)
                   .arg(replies[i].category)
                   .arg(records[i] ? records[i]->count : 0);
    return out;
}

QLineEdit *searchField(const MainWindow &w)
{
    return widget<QLineEdit>(w, QStringLiteral("searchField"));
}

QStringList resultLines(const MainWindow &w)
{
    const QListWidget *list = widget<QListWidget>(w, QStringLiteral("searchResults"));
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class TestWindowUsage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countsStayAcrossRenameAndMove();
    void searchSendsFilledAndRanksByUse();
    void pastedPictureSavedBeforeTheReply();
    void frequentTabListsTheMostSent();

private:
    // Double-clicks entry `row` of the list and waits for the paste.
    void doubleClick(int row);

    std::unique_ptr<FormFixture> f;
    MainWindow *w = nullptr;
};

void TestWindowUsage::init()
{
    f = std::make_unique<FormFixture>(kLibrary, kSettings);
    w = f->form.get();
    w->load();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QGuiApplication::clipboard()->clear();
}

void TestWindowUsage::cleanup()
{
    w = nullptr;
    f.reset();
}

void TestWindowUsage::doubleClick(int row)
{
    const QPoint at = entryPoint(itemList(*w), row);
    QTest::mouseClick(itemList(*w)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(itemList(*w)->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!w->sending().pasting());
}

void TestWindowUsage::countsStayAcrossRenameAndMove()
{
    const QByteArray library = testutil::readBytes(f->path(QStringLiteral("kj.ini")));
    doubleClick(2);
    QTRY_COMPARE(counts(f->dir.path()), (QStringList{"1.1 常用=0", "1.2 常用=0", "1.3 常用=1", "2.1 售后=0"}));
    // kj.ini, which the Windows version shares, holds no count.
    COMPARE_BYTES(testutil::readBytes(f->path(QStringLiteral("kj.ini"))), library);

    // Category 1 renamed, then moved after category 2.
    w->edits().apply(dialogs::CategoryEdit{dialogs::CategoryCommand::Rename, 1, QStringLiteral("问候")});
    QCOMPARE(captions(*w), (QStringList{"问候", "售后"}));
    w->commands().choose(MenuItem::ReorderCategories);
    categoryOrderList(*w)->setCurrentRow(0);
    QTest::mouseClick(downButton(*w), Qt::LeftButton);
    QTest::mouseClick(leaveButton(*w), Qt::LeftButton);
    QCOMPARE(captions(*w), (QStringList{"售后", "问候"}));
    QCOMPARE(counts(f->dir.path()), (QStringList{"1.1 售后=0", "2.1 问候=0", "2.2 问候=0", "2.3 问候=1"}));

    // Sent again from its new place: the same count goes on.
    w->showCategory(2);
    doubleClick(2);
    QTRY_COMPARE(counts(f->dir.path()), (QStringList{"1.1 售后=0", "2.1 问候=0", "2.2 问候=0", "2.3 问候=2"}));
    usage::UsageFile file(f->dir.path());
    QVERIFY(file.load());
    QCOMPARE(file.records().size(), std::size_t(1));
    QCOMPARE(file.records().front().category, QStringLiteral("问候"));
    QCOMPARE(file.records().front().categoryNumber, 2);
}

void TestWindowUsage::searchSendsFilledAndRanksByUse()
{
    w->search().prepare();
    QTRY_VERIFY(w->search().indexReady());
    const auto search = [this](const QString &query) {
        QTest::mouseClick(searchField(*w), Qt::LeftButton);
        searchField(*w)->clear();
        QTest::keyClicks(searchField(*w), query);
    };
    // Equal readings: the library's order.
    search(QStringLiteral("nh"));
    QCOMPARE(resultLines(*w).mid(0, 2), (QStringList{"【常用】您好", "【常用】你好"}));
    QTest::keyClick(searchField(*w), Qt::Key_Escape);

    // Enter sends the reply filled in: {剪贴板} is what the clipboard held.
    QGuiApplication::clipboard()->setText(QStringLiteral("SN-42"));
    search(QStringLiteral("dh"));
    f->platform.recording->clear();
    QTest::keyClick(searchField(*w), Qt::Key_Return);
    QTRY_COMPARE(f->platform.recording->keyEvents(),
                 (QStringList{"LeftControl down", "V down", "V up", "LeftControl up"}));
    QTRY_VERIFY(!w->sending().pasting());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("单号SN-42已登记"));

    // "你好" sent from the search: it comes first now.
    search(QStringLiteral("nh"));
    QTest::keyClick(searchField(*w), Qt::Key_Down);
    QTest::keyClick(searchField(*w), Qt::Key_Return);
    QTRY_COMPARE(counts(f->dir.path()), (QStringList{"1.1 常用=0", "1.2 常用=1", "1.3 常用=1", "2.1 售后=0"}));
    QTRY_VERIFY(!w->sending().pasting());
    search(QStringLiteral("nh"));
    QCOMPARE(resultLines(*w).mid(0, 2), (QStringList{"【常用】你好", "【常用】您好"}));
}

void TestWindowUsage::pastedPictureSavedBeforeTheReply()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = f->path(QStringLiteral("pictures/截图-20270103-160542.png"));
    const QString reply = QStringLiteral("看图{图片:%1}").arg(path);
    w->edits().apply(dialogs::SnippetEdit{dialogs::SnippetCommand::Add, reply, QString(), {{path, image}}});
    const QImage saved(path, "PNG");
    QCOMPARE(saved.size(), QSize(8, 6));
    QCOMPARE(saved.pixelColor(2, 2), QColor(Qt::red));
    QCOMPARE(store::readCategoryItems(f->path(QStringLiteral("kj.ini")), 1).last(), reply);
}

void TestWindowUsage::frequentTabListsTheMostSent()
{
    auto *frequent = widget<QWidget>(*w, QStringLiteral("frequentTab"));
    QVERIFY(frequent->isHidden()); // off by default
    // Switched on in 设置….
    w->setDialogRunner([](QDialog &dialog) {
        auto *check = dialog.findChild<QCheckBox *>(QStringLiteral("frequentTabCheck"));
        if (!check)
            return int(QDialog::Rejected);
        check->setChecked(true);
        return int(QDialog::Accepted);
    });
    w->commands().choose(MenuItem::DesktopSettings);
    QVERIFY(store::readSendSettings(f->path(QStringLiteral("set.ini"))).frequentTab);
    QVERIFY(frequent->isVisible());
    QVERIFY(frequent->geometry().left() >= tab(*w, 2)->geometry().right());
    // Nothing sent yet: the window says so.
    QTest::mouseClick(frequent, Qt::LeftButton);
    QVERIFY(resultLines(*w).isEmpty());
    QVERIFY(statusLine(*w)->text().contains(QStringLiteral("还没有发送过的回复")));
    QTest::mouseClick(tab(*w, 1), Qt::LeftButton);

    doubleClick(0);
    doubleClick(2);
    doubleClick(2);
    QTRY_COMPARE(counts(f->dir.path()), (QStringList{"1.1 常用=1", "1.2 常用=0", "1.3 常用=2", "2.1 售后=0"}));

    // Its click lists the sent replies, most sent first, over the list.
    QTest::mouseClick(frequent, Qt::LeftButton);
    auto *results = widget<QListWidget>(*w, QStringLiteral("searchResults"));
    QVERIFY(results->isVisible());
    QCOMPARE(resultLines(*w), (QStringList{"【常用】你好", "【常用】您好"}));
    // A double-click sends as from the list.
    f->platform.recording->clear();
    const QRect row = results->visualItemRect(results->item(1));
    QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
    QTRY_COMPARE(f->platform.recording->keyEvents(),
                 (QStringList{"LeftControl down", "V down", "V up", "LeftControl up"}));
    QTRY_VERIFY(!w->sending().pasting());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("您好"));
    QTRY_COMPARE(counts(f->dir.path()), (QStringList{"1.1 常用=2", "1.2 常用=0", "1.3 常用=2", "2.1 售后=0"}));
    // A category's tab shows the category again.
    QTest::mouseClick(tab(*w, 2), Qt::LeftButton);
    QVERIFY(results->isHidden());
    QCOMPARE(w->state().currentCategory, 2);
}

QTEST_MAIN(TestWindowUsage)
#include "test_windowusage.moc"
