// Backups, undo of the last deletion, restore, export and import, driven
// through the main window under the offscreen platform: which backups are
// made and what they hold, byte for byte, and what the window shows after
// each command.
#include "backup/backupfolder.h"
#include "dialogs/backuplistdialog.h"
#include "dialogs/exchangefilechooser.h"
#include "dialogs/importpreviewdialog.h"
#include "findchild.h"
#include "formfixture.h"
#include "mainwin/commandmenu.h"
#include "mainwin/commands.h"
#include "mainwin/editcommands.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/librarybackups.h"
#include "mainwin/librarycommands.h"
#include "mainwin/menulogic.h"
#include "mainwin/reorder.h"
#include "mainwin/undoline.h"
#include "store/datadir.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "testutil.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mainwin;
using formtest::captions;
using formtest::entries;
using formtest::undoButton;
using formtest::undoExpiry;
using formtest::undoText;
using testutil::readBytes;
using testutil::writeBytes;

namespace {

const QStringList kNames = {"常用", "发货", "售后"};
const QString kLong = QStringLiteral("这是一条很长很长的回复，用来看看撤销那一行怎样缩短它的名字");

QString settingsText(const QStringList &names)
{
    QString text = QStringLiteral("[kj]\r\nsun=\"%1\"\r\n").arg(names.size());
    for (int i = 0; i < names.size(); ++i)
        text += QStringLiteral("h%1=\"%2\"\r\n").arg(i + 1).arg(names[i]);
    return text + QStringLiteral("showTxt=\"False\"\r\n");
}

QString libraryText()
{
    return QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"第一行[fh]第二行\"\r\n3=\"%1\"\r\n"
                          "[2]\r\n1=\"发货一\"\r\n2=\"发货二\"\r\n[3]\r\n1=\"售后一\"\r\n")
        .arg(kLong);
}

// A file chooser that answers with the paths the test sets.
class FakeChooser : public dialogs::ExchangeFileChooser
{
public:
    explicit FakeChooser(QString &exportPath, QString &importPath) : m_export(exportPath), m_import(importPath) {}
    QString exportFile(QWidget *, const QString &) override { return m_export; }
    QString importFile(QWidget *, const QString &) override { return m_import; }

private:
    QString &m_export;
    QString &m_import;
};

// The dialogs the window showed, and how the test answers them.
struct Dialogs {
    QStringList kinds;      // class names in order of opening
    QStringList messages;   // texts of message boxes
    QStringList backupRows; // the list of backups as shown
    QString importSummary;  // the import preview's summary
    QString importProblems; // and its bad rows
    bool importEnabled = false;
    int listRow = 0;                                      // backup chosen, -1 to cancel the list
    QMessageBox::StandardButton answer = QMessageBox::Ok; // to a question
    bool importAccepted = true;                           // to the import preview
};

// The bytes of kj.ini and set.ini in a folder.
struct FilePair {
    QByteArray library;
    QByteArray settings;
};

FilePair filesIn(const QString &dir)
{
    return {readBytes(store::libraryPath(dir)), readBytes(store::settingsPath(dir))};
}

// Where the window's layout puts a list, in pixels, with nothing above it.
QRect placeOf(MainWindow &w, const QAbstractItemView *list)
{
    const TwipsRect &r = list == formtest::itemList(w) ? w.items().listArea() : w.reorder().listArea();
    return QRect(toPixels(r.left), toPixels(r.top), toPixels(r.width), toPixels(r.height));
}

} // namespace

class TestWindowBackups : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rewritingCommandBacksUpFirst_data() { rewritingCommands_data(); }
    void rewritingCommandBacksUpFirst();
    void failedBackupStopsCommand_data() { rewritingCommands_data(); }
    void failedBackupStopsCommand();
    void dailyBackupBeforeFirstWrite();
    void failedDailyBackupLetsWriteGoOn();
    void anotherWindowLeavesTheBackupsBe();
    void undoRestoresFilesAndView_data();
    void undoRestoresFilesAndView();
    void undoRefusedAfterOutsideChange();
    void offerEnds_data();
    void offerEnds();
    void restoreThroughMenu_data();
    void restoreThroughMenu();
    void restoreWithoutBackups();
    void exportThenImport_data();
    void exportThenImport();
    void firstStartOffersLegacyImport();
    void importPreviewListsBadRows_data();
    void importPreviewListsBadRows();
    void exchangeFailuresAreShown_data();
    void exchangeFailuresAreShown();

private:
    // A window on the test library (or the given files) whose backups take
    // their time from m_now, a second later each time it is read.
    bool open(const QString &kj = libraryText(), const QString &set = settingsText(kNames));
    int answer(QDialog &dialog);
    // Runs a deletion as the window applies its dialog's OK.
    void runDeletion(const QString &command);
    // A rewriting command as the user gives it, on the fixture's library.
    struct CommandRun {
        bool ran = false;       // the set-up held and the command was given
        int backupsBefore = 0;  // backups before the command
        int currentBefore = 0;  // current category before a tab-menu move
        QStringList names;      // the captions before
        QStringList listed;     // the item list before
        FilePair before, after; // the data files before and after
    };
    void rewritingCommands_data();
    // Runs `command`; with `backupsBroken` no backup can be made.
    CommandRun runRewritingCommand(const QString &command, bool backupsBroken);
    // Opens the menu from the Help tab and chooses item i.
    void chooseFromHelpMenu(MenuItem i);
    QList<backup::BackupEntry> backups() const { return backup::listBackups(f->dir.path()); }

    std::unique_ptr<FormFixture> f;
    MainWindow *w = nullptr;
    Dialogs d;
    QDateTime m_now;
    QString m_exportPath, m_importPath;
};

void TestWindowBackups::init()
{
    w = nullptr;
    f.reset();
    d = Dialogs();
    m_now = QDateTime(QDate(2024, 6, 1), QTime(9, 0));
    m_exportPath.clear();
    m_importPath.clear();
}

bool TestWindowBackups::open(const QString &kj, const QString &set)
{
    f.reset();
    f = std::make_unique<FormFixture>(kj, set);
    w = f->form.get();
    w->setDialogRunner([this](QDialog &dialog) { return answer(dialog); });
    w->backups().setClock([this] { return m_now = m_now.addSecs(1); });
    w->libraryCommands().setFileChooser(std::make_unique<FakeChooser>(m_exportPath, m_importPath));
    w->load();
    return QTest::qWaitForWindowExposed(w);
}

int TestWindowBackups::answer(QDialog &dialog)
{
    d.kinds << QString::fromLatin1(dialog.metaObject()->className());
    if (auto *list = qobject_cast<dialogs::BackupListDialog *>(&dialog)) {
        auto *rows = childNamed<QListWidget>(*list, QStringLiteral("backupList"));
        d.backupRows = entries(rows);
        if (d.listRow < 0)
            return QDialog::Rejected;
        list->show();
        rows->setCurrentRow(d.listRow);
        QTest::mouseClick(childNamed<QPushButton>(*list, QStringLiteral("restoreButton")), Qt::LeftButton);
        return list->result();
    }
    if (auto *preview = qobject_cast<dialogs::ImportPreviewDialog *>(&dialog)) {
        auto *importButton = childNamed<QPushButton>(*preview, QStringLiteral("importButton"));
        d.importSummary = childNamed<QLabel>(*preview, QStringLiteral("summaryLabel"))->text();
        d.importProblems = childNamed<QPlainTextEdit>(*preview, QStringLiteral("problemList"))->toPlainText();
        d.importEnabled = importButton->isEnabled();
        preview->show();
        QTest::mouseClick(d.importAccepted ? importButton
                                           : childNamed<QPushButton>(*preview, QStringLiteral("cancelButton")),
                          Qt::LeftButton);
        return preview->result();
    }
    if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
        d.messages << box->text();
        return box->standardButtons().testFlag(QMessageBox::Cancel) ? d.answer : QMessageBox::Ok;
    }
    return QDialog::Rejected;
}

void TestWindowBackups::runDeletion(const QString &command)
{
    if (command == QLatin1String("category dialog")) {
        // The category dialog's OK for "删除分类" on category 2.
        w->edits().apply(dialogs::CategoryEdit{dialogs::CategoryCommand::Delete, 2, QString()});
    } else if (command == QLatin1String("category list")) {
        w->commands().choose(MenuItem::ReorderCategories);
        formtest::categoryOrderList(*w)->setCurrentRow(1);
        w->edits().apply(mainwin::CategoryDeletion{});
    } else if (command == QLatin1String("snippet")) {
        formtest::itemList(*w)->setCurrentRow(1);
        w->edits().apply(mainwin::SnippetDeletion{});
    } else if (command == QLatin1String("long snippet")) {
        formtest::itemList(*w)->setCurrentRow(2);
        w->edits().apply(mainwin::SnippetDeletion{});
    } else {
        QFAIL(qPrintable(QStringLiteral("no deletion %1").arg(command)));
    }
}

void TestWindowBackups::chooseFromHelpMenu(MenuItem i)
{
    QTest::mouseClick(formtest::tab(*w, 0), Qt::LeftButton);
    QVERIFY(w->menu().isOpen());
    QVERIFY(!formtest::menuItem(*w, i)->isHidden());
    QTest::mouseClick(formtest::menuItem(*w, i), Qt::LeftButton);
}

void TestWindowBackups::rewritingCommands_data()
{
    QTest::addColumn<QString>("command");
    // clang-format off
    QTest::newRow("category deletion from the dialog")     << "category dialog";
    QTest::newRow("category deletion in the reorder list") << "category list";
    QTest::newRow("category move from the tab's menu")     << "tab menu move";
    QTest::newRow("category move in the reorder list")     << "list move";
    QTest::newRow("snippet deletion")                      << "snippet";
    // clang-format on
}

TestWindowBackups::CommandRun TestWindowBackups::runRewritingCommand(const QString &command, bool backupsBroken)
{
    CommandRun run;
    if (!open())
        return run;
    // An earlier write today made the day's backup; the command makes its own.
    w->edits().apply(dialogs::CategoryEdit{dialogs::CategoryCommand::Add, 1, QStringLiteral("新分类")});
    run.backupsBefore = backups().size();
    run.names = captions(*w);
    // "backups" made a plain file: no backup can be made.
    if (backupsBroken &&
        !(QDir(f->path("backups")).removeRecursively() && QFile(f->path("backups")).open(QIODevice::WriteOnly)))
        return run;
    run.before = filesIn(f->dir.path());

    if (command == QLatin1String("tab menu move")) {
        QTest::mouseClick(formtest::tab(*w, 2), Qt::RightButton);
        run.currentBefore = w->state().currentCategory;
    } else if (command == QLatin1String("list move")) {
        w->commands().choose(MenuItem::ReorderCategories);
        formtest::categoryOrderList(*w)->setCurrentRow(0);
    }
    run.listed = entries(formtest::itemList(*w));
    if (command == QLatin1String("tab menu move"))
        w->commands().choose(MenuItem::MoveCategoryRight);
    else if (command == QLatin1String("list move"))
        QTest::mouseClick(formtest::downButton(*w), Qt::LeftButton);
    else
        runDeletion(command);
    run.after = filesIn(f->dir.path());
    run.ran = true;
    return run;
}

void TestWindowBackups::rewritingCommandBacksUpFirst()
{
    QFETCH(QString, command);
    const CommandRun run = runRewritingCommand(command, false);
    QVERIFY(run.ran);
    QCOMPARE(run.backupsBefore, 1);
    if (command == QLatin1String("tab menu move"))
        QCOMPARE(run.currentBefore, 2);
    // The command ran, after one backup of both files as they were.
    QVERIFY(run.after.library != run.before.library || run.after.settings != run.before.settings);
    const QList<backup::BackupEntry> made = backups();
    QCOMPARE(made.size(), 2);
    const FilePair kept = filesIn(made[0].path);
    COMPARE_BYTES(kept.library, run.before.library);
    COMPARE_BYTES(kept.settings, run.before.settings);
    QVERIFY(formtest::statusLine(*w)->isHidden());
}

void TestWindowBackups::failedBackupStopsCommand()
{
    QFETCH(QString, command);
    const CommandRun run = runRewritingCommand(command, true);
    QVERIFY(run.ran);
    // Nothing ran: both files, the tabs and the list are as they were, and
    // the red line says why.
    COMPARE_BYTES(run.after.library, run.before.library);
    COMPARE_BYTES(run.after.settings, run.before.settings);
    QCOMPARE(captions(*w), run.names);
    if (formtest::categoryOrderList(*w)->isHidden())
        QCOMPARE(entries(formtest::itemList(*w)), run.listed);
    else
        QCOMPARE(entries(formtest::categoryOrderList(*w)), run.names);
    QVERIFY(!formtest::statusLine(*w)->isHidden());
    QVERIFY2(formtest::statusLine(*w)->text().startsWith(QStringLiteral("备份失败")),
             qPrintable(formtest::statusLine(*w)->text()));
    QVERIFY2(formtest::statusLine(*w)->text().contains(f->path("backups")),
             qPrintable(formtest::statusLine(*w)->text()));
    QVERIFY(w->undoLine().isHidden());
    QVERIFY(!w->undoLine().offered());
}

void TestWindowBackups::dailyBackupBeforeFirstWrite()
{
    QVERIFY(open());
    const FilePair first = filesIn(f->dir.path());
    // The first write of the day: a new category.
    w->edits().apply(dialogs::CategoryEdit{dialogs::CategoryCommand::Add, 1, QStringLiteral("新分类")});
    QCOMPARE(captions(*w), kNames + QStringList{"新分类"});
    QList<backup::BackupEntry> made = backups();
    QCOMPARE(made.size(), 1);
    COMPARE_BYTES(filesIn(made[0].path).settings, first.settings);
    COMPARE_BYTES(filesIn(made[0].path).library, first.library);

    // More writes that day make none.
    w->edits().apply(dialogs::CategoryEdit{dialogs::CategoryCommand::Rename, 4, QStringLiteral("改名")});
    QCOMPARE(w->tabs().caption(4), QStringLiteral("改名"));
    QCOMPARE(backups().size(), 1);

    // Nor does a write of another folder's files on the next day.
    m_now = m_now.addDays(1);
    QTemporaryDir other;
    QVERIFY(store::writeValue(other.filePath("set.ini"), "kj", "sun", "1"));
    QCOMPARE(backups().size(), 1);
    QVERIFY(!QFileInfo::exists(other.filePath("backups")));

    // The next day's first write of this library does: closing the window
    // saves its place in set.ini.
    const FilePair second = filesIn(f->dir.path());
    w->close();
    QVERIFY(readBytes(f->path("set.ini")) != second.settings);
    made = backups();
    QCOMPARE(made.size(), 2);
    QCOMPARE(made[0].time.date(), m_now.date());
    COMPARE_BYTES(filesIn(made[0].path).settings, second.settings);
    COMPARE_BYTES(filesIn(made[0].path).library, second.library);
}

void TestWindowBackups::failedDailyBackupLetsWriteGoOn()
{
    QVERIFY(open());
    writeBytes(f->path("backups"), "not a folder");
    w->edits().apply(dialogs::CategoryEdit{dialogs::CategoryCommand::Add, 1, QStringLiteral("新分类")});
    // The category is added and kept; the red line says that the backup failed.
    QCOMPARE(captions(*w), kNames + QStringList{"新分类"});
    QCOMPARE(store::readValue(f->path("set.ini"), "kj", "h4", "-"), QStringLiteral("新分类"));
    QVERIFY(!formtest::statusLine(*w)->isHidden());
    QVERIFY2(formtest::statusLine(*w)->text().startsWith(QStringLiteral("今天的备份失败")),
             qPrintable(formtest::statusLine(*w)->text()));
    // Once a backup can be made again, the next write makes it and the line goes.
    QVERIFY(QFile::remove(f->path("backups")));
    const FilePair before = filesIn(f->dir.path());
    w->edits().apply(dialogs::CategoryEdit{dialogs::CategoryCommand::Add, 1, QStringLiteral("又一个")});
    QCOMPARE(backups().size(), 1);
    COMPARE_BYTES(filesIn(backups()[0].path).settings, before.settings);
    QVERIFY(formtest::statusLine(*w)->isHidden());
}

void TestWindowBackups::anotherWindowLeavesTheBackupsBe()
{
    // Another window on the same folder comes and goes (as a second start
    // does until it hands over): this one still backs up before the day's
    // first write.
    QVERIFY(open());
    const FilePair before = filesIn(f->dir.path());
    {
        mainwin::MainWindow other(f->dir.path(), f->platform);
        other.load();
    }
    w->edits().apply(dialogs::CategoryEdit{dialogs::CategoryCommand::Add, 1, QStringLiteral("新分类")});
    QCOMPARE(captions(*w), kNames + QStringList{"新分类"});
    QCOMPARE(backups().size(), 1);
    COMPARE_BYTES(filesIn(backups()[0].path).settings, before.settings);
}

void TestWindowBackups::undoRestoresFilesAndView_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    // clang-format off
    QTest::newRow("category from the dialog")    << "category dialog" << "已删除「发货」";
    QTest::newRow("category in the reorder list") << "category list"  << "已删除「发货」";
    QTest::newRow("snippet")                      << "snippet"        << "已删除「第一行 第二行」";
    QTest::newRow("long snippet, shortened")      << "long snippet"   << "已删除「这是一条很长很长的回…」";
    // clang-format on
}

void TestWindowBackups::undoRestoresFilesAndView()
{
    QFETCH(QString, command);
    QFETCH(QString, caption);
    QVERIFY(open());
    const FilePair before = filesIn(f->dir.path());
    const QStringList listed = entries(formtest::itemList(*w));
    runDeletion(command);
    QVERIFY(filesIn(f->dir.path()).library != before.library);

    // One line above the list offers the undo for ten seconds; nothing in it
    // takes the focus.
    QVERIFY(w->undoLine().offered());
    QVERIFY(!w->undoLine().isHidden());
    QCOMPARE(undoText(*w)->text(), caption);
    QVERIFY(!undoButton(*w)->isHidden());
    QCOMPARE(undoButton(*w)->text(), QStringLiteral("撤销"));
    QCOMPARE(undoButton(*w)->focusPolicy(), Qt::NoFocus);
    QVERIFY(undoExpiry(*w)->isActive());
    QCOMPARE(undoExpiry(*w)->interval(), 10000);
    // Over the foot of the list; the list itself does not move.
    const QAbstractItemView *list = formtest::categoryOrderList(*w)->isHidden()
                                        ? static_cast<QAbstractItemView *>(formtest::itemList(*w))
                                        : formtest::categoryOrderList(*w);
    const QRect shown = list->viewport()->rect().translated(list->viewport()->mapTo(w, QPoint(0, 0)));
    QVERIFY(w->undoLine().isVisible());
    QCOMPARE(w->undoLine().geometry().bottom(), shown.bottom());
    QCOMPARE(w->undoLine().geometry().left(), shown.left());
    QCOMPARE(w->undoLine().width(), shown.width());
    QCOMPARE(list->geometry(), placeOf(*w, list));

    QTest::mouseClick(undoButton(*w), Qt::LeftButton);
    const FilePair restored = filesIn(f->dir.path());
    COMPARE_BYTES(restored.library, before.library);
    COMPARE_BYTES(restored.settings, before.settings);
    QCOMPARE(captions(*w), kNames);
    if (formtest::categoryOrderList(*w)->isHidden())
        QCOMPARE(entries(formtest::itemList(*w)), listed);
    else
        QCOMPARE(entries(formtest::categoryOrderList(*w)), kNames);
    QVERIFY(w->undoLine().isHidden());
    QVERIFY(!w->undoLine().offered());
    QCOMPARE(list->geometry(), placeOf(*w, list));
    // The backup made before the deletion stays.
    QCOMPARE(backups().size(), 1);
}

void TestWindowBackups::undoRefusedAfterOutsideChange()
{
    QVERIFY(open());
    const FilePair before = filesIn(f->dir.path());
    runDeletion(QStringLiteral("snippet"));
    QVERIFY(w->undoLine().offered());
    // Another program changes kj.ini.
    const QByteArray outside = store::encodeGbk(QStringLiteral("[1]\r\n1=\"别人写的\"\r\n"));
    writeBytes(f->path("kj.ini"), outside);

    QTest::mouseClick(undoButton(*w), Qt::LeftButton);
    COMPARE_BYTES(readBytes(f->path("kj.ini")), outside);
    const QList<backup::BackupEntry> made = backups();
    QCOMPARE(made.size(), 1);
    const QString text = undoText(*w)->text();
    QVERIFY2(text.startsWith(QStringLiteral("文件在删除后又被修改过，未撤销；删除前的备份在 ")), qPrintable(text));
    QVERIFY2(text.endsWith(QDir::toNativeSeparators(made[0].path)), qPrintable(text));
    COMPARE_BYTES(filesIn(made[0].path).library, before.library);
    QVERIFY(!w->undoLine().isHidden());
    QVERIFY(undoButton(*w)->isHidden());
    QVERIFY(!w->undoLine().offered());
}

void TestWindowBackups::offerEnds_data()
{
    QTest::addColumn<QString>("ending");
    // clang-format off
    QTest::newRow("after ten seconds") << "timer";
    QTest::newRow("a write of the window") << "write";
    QTest::newRow("a new deletion") << "deletion";
    // clang-format on
}

void TestWindowBackups::offerEnds()
{
    QFETCH(QString, ending);
    QVERIFY(open());
    runDeletion(QStringLiteral("snippet"));
    QVERIFY(w->undoLine().offered());
    if (ending == QLatin1String("timer")) {
        QCOMPARE(undoExpiry(*w)->interval(), 10000);
        undoExpiry(*w)->start(0); // the ten seconds are up
        QTRY_VERIFY(w->undoLine().isHidden());
    } else if (ending == QLatin1String("write")) {
        w->edits().apply(dialogs::SnippetEdit{dialogs::SnippetCommand::Add, QStringLiteral("新的回复"), QString()});
        QCOMPARE(formtest::itemList(*w)->count(), 3);
        QVERIFY(w->undoLine().isHidden());
    } else {
        formtest::itemList(*w)->setCurrentRow(0);
        const FilePair between = filesIn(f->dir.path());
        w->edits().apply(mainwin::SnippetDeletion{});
        // The line names the new deletion, and undo goes back to just before it.
        QVERIFY(w->undoLine().offered());
        QCOMPARE(undoText(*w)->text(), QStringLiteral("已删除「亲，在的」"));
        QTest::mouseClick(undoButton(*w), Qt::LeftButton);
        COMPARE_BYTES(readBytes(f->path("kj.ini")), between.library);
        QCOMPARE(entries(formtest::itemList(*w)), (QStringList{"亲，在的", kLong}));
        return;
    }
    QVERIFY(!w->undoLine().offered());
    // The deletion stays; an undo now does nothing.
    const FilePair now = filesIn(f->dir.path());
    w->undoLine().undo();
    COMPARE_BYTES(readBytes(f->path("kj.ini")), now.library);
    QVERIFY(w->undoLine().isHidden());
}

void TestWindowBackups::restoreThroughMenu_data()
{
    QTest::addColumn<int>("listRow");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("restored");
    // clang-format off
    QTest::newRow("the older backup") << 1 << int(QMessageBox::Ok) << true;
    QTest::newRow("cancelled at the question") << 1 << int(QMessageBox::Cancel) << false;
    QTest::newRow("cancelled in the list") << -1 << int(QMessageBox::Ok) << false;
    // clang-format on
}

void TestWindowBackups::restoreThroughMenu()
{
    QFETCH(int, listRow);
    QFETCH(int, answer);
    QFETCH(bool, restored);
    d.listRow = listRow;
    d.answer = QMessageBox::StandardButton(answer);
    QVERIFY(open());
    // Backups of two states: the library as made, then with one category
    // less; then one snippet less.
    const FilePair older = filesIn(f->dir.path());
    runDeletion(QStringLiteral("category dialog"));
    const FilePair newer = filesIn(f->dir.path());
    runDeletion(QStringLiteral("snippet"));
    const FilePair current = filesIn(f->dir.path());
    const QList<backup::BackupEntry> made = backups();
    QCOMPARE(made.size(), 2);
    COMPARE_BYTES(filesIn(made[0].path).settings, newer.settings);
    COMPARE_BYTES(filesIn(made[1].path).library, older.library);

    chooseFromHelpMenu(MenuItem::RestoreBackup);
    // Newest first, each with its time and what it holds.
    QCOMPARE(d.backupRows, (QStringList{dialogs::backupListText({backupTimeText(made[0].time), 2, 4}),
                                        dialogs::backupListText({backupTimeText(made[1].time), 3, 6})}));
    QVERIFY2(d.backupRows[1].endsWith(QStringLiteral("3 个分类，6 条回复")), qPrintable(d.backupRows[1]));
    if (listRow < 0)
        QCOMPARE(d.messages, QStringList());
    else
        QCOMPARE(d.messages,
                 QStringList{QStringLiteral("恢复 %1 的备份？当前文件会先备份。").arg(backupTimeText(made[1].time))});

    const FilePair after = filesIn(f->dir.path());
    if (!restored) {
        COMPARE_BYTES(after.library, current.library);
        COMPARE_BYTES(after.settings, current.settings);
        QCOMPARE(backups().size(), 2);
        return;
    }
    COMPARE_BYTES(after.library, older.library);
    COMPARE_BYTES(after.settings, older.settings);
    // The window shows the restored library.
    QCOMPARE(captions(*w), kNames);
    QCOMPARE(entries(formtest::itemList(*w)), (QStringList{"亲，在的", "第一行 第二行", kLong}));
    // The files as they were became a backup first.
    const QList<backup::BackupEntry> now = backups();
    QCOMPARE(now.size(), 3);
    COMPARE_BYTES(filesIn(now[0].path).library, current.library);
    COMPARE_BYTES(filesIn(now[0].path).settings, current.settings);
}

void TestWindowBackups::restoreWithoutBackups()
{
    QVERIFY(open());
    const FilePair before = filesIn(f->dir.path());
    chooseFromHelpMenu(MenuItem::RestoreBackup);
    QCOMPARE(d.kinds, QStringList{"QMessageBox"});
    QCOMPARE(d.messages, QStringList{"还没有备份"});
    COMPARE_BYTES(readBytes(f->path("kj.ini")), before.library);
}

void TestWindowBackups::exportThenImport_data()
{
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("CSV") << "replies.csv";
    QTest::newRow("JSON") << "replies.json";
    // clang-format on
}

void TestWindowBackups::exportThenImport()
{
    QFETCH(QString, name);
    QTemporaryDir scratch;
    m_exportPath = scratch.filePath(name);
    QVERIFY(open());
    QList<QStringList> items;
    for (int c = 1; c <= kNames.size(); ++c)
        items << store::readCategoryItems(f->path("kj.ini"), c);
    chooseFromHelpMenu(MenuItem::ExportLibrary);
    QCOMPARE(d.messages, QStringList{QStringLiteral("已导出 3 个分类、6 条回复到 %1").arg(m_exportPath)});
    const QByteArray exported = readBytes(m_exportPath);
    QVERIFY(name.endsWith(QLatin1String(".json")) ? exported.startsWith("{") : exported.startsWith("\xEF\xBB\xBF"));

    // Into another library that has one of the categories and one of its replies.
    d = Dialogs();
    m_importPath = m_exportPath;
    QVERIFY(open(QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n"), settingsText({"常用"})));
    chooseFromHelpMenu(MenuItem::ImportLibrary);
    QCOMPARE(d.kinds, (QStringList{"dialogs::ImportPreviewDialog", "QMessageBox"}));
    QCOMPARE(d.importSummary, QStringLiteral("将新增 2 个分类、5 条回复；跳过 1 条重复"));
    QCOMPARE(d.importProblems, QString());
    QCOMPARE(d.messages, QStringList{"已导入：新增 2 个分类、5 条回复"});

    // Both libraries now hold the same categories and replies, and the
    // window shows them.
    QCOMPARE(store::readCategoryNames(f->path("set.ini"), store::readCategoryCount(f->path("set.ini"))), kNames);
    for (int c = 1; c <= kNames.size(); ++c)
        QCOMPARE(store::readCategoryItems(f->path("kj.ini"), c), items[c - 1]);
    QCOMPARE(captions(*w), kNames);
    QCOMPARE(entries(formtest::itemList(*w)), (QStringList{"亲，在的", "第一行 第二行", kLong}));
    // With a backup of the library from before.
    QCOMPARE(backups().size(), 1);
    COMPARE_BYTES(filesIn(backups()[0].path).library, store::encodeGbk(QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n")));
}

void TestWindowBackups::firstStartOffersLegacyImport()
{
    // Only a first start, with neither file in the data folder, offers it.
    QVERIFY(open(QString(), settingsText({})));
    QVERIFY(w->items().showsEmptyHint());
    QVERIFY(!w->items().offersLegacyImport());

    // The folder of the Windows version: kj.ini with its set.ini.
    QTemporaryDir legacy;
    writeBytes(legacy.filePath("kj.ini"), store::encodeGbk(libraryText()));
    writeBytes(legacy.filePath("set.ini"), store::encodeGbk(settingsText(kNames)));
    m_importPath = legacy.filePath("kj.ini");
    QVERIFY(open(QString(), QString()));
    QVERIFY(w->items().offersLegacyImport());
    auto *link = childNamed<QLabel>(*w, QStringLiteral("emptyHintLink"));
    QVERIFY(link->text().contains(QStringLiteral("导入旧版的 kj.ini…")));
    // A click on the link's text: the import, its preview, the library shown.
    const QPoint onText(link->width() / 2, link->fontMetrics().height() / 2);
    QTest::mouseClick(link, Qt::LeftButton, {}, onText);
    QCOMPARE(d.kinds, (QStringList{"dialogs::ImportPreviewDialog", "QMessageBox"}));
    QCOMPARE(d.messages, QStringList{"已导入：新增 3 个分类、6 条回复"});
    QCOMPARE(captions(*w), kNames);
    for (int c = 1; c <= kNames.size(); ++c)
        QCOMPARE(store::readCategoryItems(f->path("kj.ini"), c), store::readCategoryItems(m_importPath, c));
    QVERIFY(!w->items().offersLegacyImport());
    QVERIFY(link->isHidden());
}

void TestWindowBackups::importPreviewListsBadRows_data()
{
    QTest::addColumn<bool>("accepted");
    // clang-format off
    QTest::newRow("imported") << true;
    QTest::newRow("cancelled") << false;
    // clang-format on
}

void TestWindowBackups::importPreviewListsBadRows()
{
    QFETCH(bool, accepted);
    QTemporaryDir scratch;
    m_importPath = scratch.filePath("in.csv");
    writeBytes(m_importPath, QStringLiteral("category,number,kind,content\n"
                                            "新品,1,text,欢迎\n"
                                            "新品,2,video,x\n"
                                            "新品,3,text,\n"
                                            "新品,4,text,再见\n")
                                 .toUtf8());
    d.importAccepted = accepted;
    QVERIFY(open());
    const FilePair before = filesIn(f->dir.path());
    chooseFromHelpMenu(MenuItem::ImportLibrary);
    QCOMPARE(d.importSummary, QStringLiteral("将新增 1 个分类、2 条回复；跳过 0 条重复"));
    QVERIFY(d.importEnabled);
    const QStringList problems = d.importProblems.split(QLatin1Char('\n'));
    QCOMPARE(problems.size(), 3);
    QCOMPARE(problems[0], QStringLiteral("以下 2 处有问题，不会导入："));
    QVERIFY2(problems[1].startsWith(QStringLiteral("第 3 行：")), qPrintable(problems[1]));
    QVERIFY2(problems[2].startsWith(QStringLiteral("第 4 行：")), qPrintable(problems[2]));

    if (!accepted) {
        COMPARE_BYTES(readBytes(f->path("kj.ini")), before.library);
        COMPARE_BYTES(readBytes(f->path("set.ini")), before.settings);
        QCOMPARE(backups().size(), 0);
        QCOMPARE(d.messages, QStringList());
        return;
    }
    QCOMPARE(captions(*w), kNames + QStringList{"新品"});
    QCOMPARE(store::readCategoryItems(f->path("kj.ini"), 4), (QStringList{"欢迎", "再见"}));
    QCOMPARE(backups().size(), 1);
}

void TestWindowBackups::exchangeFailuresAreShown_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message"); // how the message starts, empty for none
    // clang-format off
    QTest::newRow("export into a missing folder") << "export"    << "导出失败：";
    QTest::newRow("import of broken JSON")        << "json"      << "无法导入：";
    QTest::newRow("import of nothing new")        << "nothing"   << "";
    QTest::newRow("import without a backup")      << "no backup" << "";
    // clang-format on
}

void TestWindowBackups::exchangeFailuresAreShown()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QTemporaryDir scratch;
    m_exportPath = scratch.filePath("missing/replies.csv");
    m_importPath = scratch.filePath("in.json");
    if (failure == QLatin1String("json"))
        writeBytes(m_importPath, "{\"format\": \"velmora-library\", \"categories\": [");
    else if (failure == QLatin1String("nothing"))
        writeBytes(m_importPath, "{\"format\": \"velmora-library\", \"version\": 1, \"categories\": []}");
    else
        writeBytes(m_importPath, QStringLiteral("{\"format\": \"velmora-library\", \"version\": 1, \"categories\": "
                                                "[{\"name\": \"新品\", \"snippets\": [{\"kind\": \"text\", "
                                                "\"content\": \"欢迎\"}]}]}")
                                     .toUtf8());
    QVERIFY(open());
    if (failure == QLatin1String("no backup"))
        writeBytes(f->path("backups"), "not a folder");
    const FilePair before = filesIn(f->dir.path());
    chooseFromHelpMenu(failure == QLatin1String("export") ? MenuItem::ExportLibrary : MenuItem::ImportLibrary);

    // Nothing is reported as done, and the library is as it was.
    for (const QString &text : d.messages)
        QVERIFY2(!text.startsWith(QStringLiteral("已")), qPrintable(text));
    if (message.isEmpty()) {
        QCOMPARE(d.messages, QStringList());
    } else {
        QCOMPARE(d.messages.size(), 1);
        QVERIFY2(d.messages[0].startsWith(message), qPrintable(d.messages[0]));
    }
    if (failure == QLatin1String("export"))
        QVERIFY(!QFileInfo::exists(m_exportPath));
    if (failure == QLatin1String("nothing")) {
        // The dry run is shown, with nothing to import.
        QCOMPARE(d.importSummary, QStringLiteral("将新增 0 个分类、0 条回复；跳过 0 条重复"));
        QVERIFY(!d.importEnabled);
    }
    if (failure == QLatin1String("no backup")) {
        QVERIFY(!formtest::statusLine(*w)->isHidden());
        QVERIFY2(formtest::statusLine(*w)->text().startsWith(QStringLiteral("备份失败")),
                 qPrintable(formtest::statusLine(*w)->text()));
        QCOMPARE(captions(*w), kNames);
    }
    COMPARE_BYTES(readBytes(f->path("kj.ini")), before.library);
    COMPARE_BYTES(readBytes(f->path("set.ini")), before.settings);
}

QTEST_MAIN(TestWindowBackups)
#include "test_windowbackups.moc"
