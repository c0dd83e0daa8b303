// The reorder modes and the menu commands, driven through the main window's
// own handlers under the offscreen platform: what the window shows after
// each command, and both data files byte for byte.
#include "dialogs/deleteconfirmation.h"
#include "filesizelimit.h"
#include "findchild.h"
#include "formfixture.h"
#include "mainwin/commandmenu.h"
#include "mainwin/commands.h"
#include "mainwin/editcommands.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/reorder.h"
#include "mainwin/snippetsender.h"
#include "mainwin/tabbar.h"
#include "send/clipboardwriter.h"
#include "store/profilefile.h"
#include "store/snippets.h"
#include "testutil.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mainwin;
using namespace formtest;
using testutil::readBytes;

namespace {

// Category names in tab order; the fifth category has no section in kj.ini.
const QStringList kNames = {"常用", "发货", "售后服务", "物流", "投诉"};
// The stored snippets of category 1.
const QStringList kFirst = {"亲，在的", "第一行[fh]第二行", "好的"};
// The sections of kj.ini in file order hold the snippets of categories 1, 3, 2 and 4.
const QStringList kHeaders = {"1", "3", "2", "4"};

// set.ini with the count, names h1.. and the preview flag.
QString settings(const QStringList &names, int count, bool preview = false)
{
    return settingsText(names, count, preview);
}

// kj.ini: four sections in a fixed file order; headers names them (an empty
// name leaves that section out), first holds category 1's values. Category
// 4 starts with a picture in dir.
QString library(const QString &dir, const QStringList &headers = kHeaders, const QStringList &first = kFirst)
{
    // Builds category 1's section body with 1-based keys and quoted values. An empty entry in
    // first still gets its key, so {"a", ""} gives 1="a" and 2="", which is how an emptied last
    // key is expected after a deletion.
    QString one;
    for (int i = 0; i < first.size(); ++i)
        one += QStringLiteral("%1=\"%2\"\r\n").arg(i + 1).arg(first[i]);
    // The bodies keep one fixed order while headers[i] names body i. A category move is therefore
    // expected as the same text under other numbers, not as sections that change places.
    const QStringList bodies = {one, QStringLiteral("1=\"售后一\"\r\n"),
                                QStringLiteral("1=\"发货一\"\r\n2=\"发货二\"\r\n"),
                                QStringLiteral("1=\"`图`：%1/pic.png\"\r\n2=\"物流二\"\r\n").arg(dir)};
    QString text;
    // Indexes headers without a check, so a caller must pass at least four entries. With {"1", "",
    // "2", "3"} the second body is dropped along with its header, and the last body comes out as
    // [3].
    for (int i = 0; i < bodies.size(); ++i)
        if (!headers[i].isEmpty())
            text += QLatin1Char('[') + headers[i] + QStringLiteral("]\r\n") + bodies[i];
    return text;
}

// Whether all four reorder buttons are hidden.
bool modeButtonsHidden(MainWindow &w)
{
    // isHidden() reports a widget's own explicit hidden state and not whether its parents are on
    // screen, so the result doesn't depend on the window being visible.
    return upButton(w)->isHidden() && downButton(w)->isHidden() && deleteButton(w)->isHidden() &&
           leaveButton(w)->isHidden();
}

// What the dialogs shown through the window's runner said.
struct DialogLog {
    QStringList kinds; // class names, in order of opening
    QString text;      // the delete confirmation's prompt or the message box's text
    QString title;     // the message box's caption
    QList<QMessageBox::StandardButton> buttons;
};

// The rows of a snippet move: the button or item, the entry moved, where it
// ends, category 1's stored values after it and the preview.
void snippetMoveColumns()
{
    // The column names and types must match the QFETCH calls. The two snippet move tests fetch
    // "up" and "from" themselves, and checkSnippetMoved() fetches the other three.
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QString>("preview");
}

} // namespace

// Qt Test runs the private slots as tests, takes a test's rows from the slot with the same name
// plus _data, and calls init() before each row. A test starts with open(), gives its commands
// through menu items or button clicks, and then compares the widgets and the raw bytes of the two
// files with expected text built by library() and settings().
class TestReorder : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void enteringCategoryModeListsNames();
    void categoryMove_data();
    void categoryMove();
    void movesAtTheEndsChangeNothing_data();
    void movesAtTheEndsChangeNothing();
    void menuMovesCategory_data();
    void menuMovesCategory();
    void snippetMoveFromMenu_data();
    void snippetMoveFromMenu();
    void snippetMoveInMode_data();
    void snippetMoveInMode();
    void leavingCategoryMode_data();
    void leavingCategoryMode();
    void wayOutOfEachMode_data();
    void wayOutOfEachMode();
    void deleteSnippetInMode();
    void deleteCategoryInMode();
    void deletingEveryCategoryThenDeleteOpensNothing();
    void categoryChangeWithUnwritableLibraryChangesNothing_data();
    void categoryChangeWithUnwritableLibraryChangesNothing();
    void previewToggle_data();
    void previewToggle();
    void addCategoryAtLimit_data();
    void addCategoryAtLimit();
    void resizeEndsMode_data();
    void resizeEndsMode();
    void failedSnippetMoveShowsTheFile_data();
    void failedSnippetMoveShowsTheFile();

private:
    // Starts a window on the test library (or on kj when given) with a
    // picture pic.png; dialogs are answered by answer().
    bool open(const QString &set, const QByteArray &kj = QByteArray());
    // The returned value is what the window's dialog runner gets back as the dialog's outcome.
    int answer(QDialog &dialog);
    // Both files, the list, the selection and the preview after a snippet
    // move of the current table row (columns "to", "first", "preview").
    void checkSnippetMoved(const QByteArray &set);
    // Both path helpers go through f, so they can be used only after open() has created the
    // fixture.
    QString kjPath() const { return f->path(QStringLiteral("kj.ini")); }
    QString setPath() const { return f->path(QStringLiteral("set.ini")); }

    // Owns the temporary directory and the window. It is created by open() and dropped by the next
    // init().
    std::unique_ptr<FormFixture> f;
    // Borrowed from f->form, so it is valid only as long as f holds that fixture.
    MainWindow *w = nullptr;
    DialogLog log;
};

void TestReorder::init()
{
    // w points into the fixture and is cleared before the fixture goes. The log is emptied too,
    // because tests compare the whole list of opened dialogs and an entry from an earlier row
    // would make them fail.
    w = nullptr;
    f.reset();
    log = DialogLog();
}

// Writes both files and the picture before load(), so the window reads a complete data directory.
// Returns false if the picture can't be saved or the window isn't exposed in time, which is why
// callers wrap it in QVERIFY.
bool TestReorder::open(const QString &set, const QByteArray &kj)
{
    f = std::make_unique<FormFixture>(QString(), set);
    // isNull() tells "no library given" from a library that is given but empty: a default
    // QByteArray() selects the standard library, while other bytes are written exactly as passed.
    if (kj.isNull())
        f->write(QStringLiteral("kj.ini"), library(f->dir.path()));
    else
        testutil::writeBytes(kjPath(), kj);
    // The 40 by 30 size is checked again in leavingCategoryMode(), where the preview has to hold
    // this very image.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    if (!picture.save(f->path("pic.png")))
        return false;
    w = f->form.get();
    // Set before load(), so that dialogs opened through the runner from here on reach answer()
    // rather than wait for a user.
    w->setDialogRunner([this](QDialog &d) { return answer(d); });
    w->load();
    return QTest::qWaitForWindowExposed(w);
}

int TestReorder::answer(QDialog &dialog)
{
    log.kinds << QString::fromLatin1(dialog.metaObject()->className());
    if (auto *confirm = qobject_cast<dialogs::DeleteConfirmation *>(&dialog)) {
        log.text = childNamed<QLabel>(*confirm, QStringLiteral("promptLabel"))->text();
        confirm->show();
        QTest::mouseClick(childNamed<GradientButton>(*confirm, QStringLiteral("okButton")), Qt::LeftButton);
    } else if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
        log.text = box->text();
        log.title = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            log.buttons << box->standardButton(b);
        return QMessageBox::Ok;
    }
    return dialog.result();
}

void TestReorder::enteringCategoryModeListsNames()
{
    QVERIFY(open(settings(kNames, 5, true)));
    w->showCategory(2);
    w->commands().choose(MenuItem::ReorderCategories);
    QVERIFY(!categoryOrderList(*w)->isHidden());
    QVERIFY(!upButton(*w)->isHidden() && !leaveButton(*w)->isHidden());
    QCOMPARE(entries(categoryOrderList(*w)), kNames);
    QCOMPARE(categoryOrderList(*w)->currentRow(), 1);
    QCOMPARE(w->state().currentCategory, 2);
    QCOMPARE(selectedTabs(*w), QList<int>{2});
    // Laid exactly over the item list, with the preview out of the way.
    QCOMPARE(categoryOrderList(*w)->geometry().topLeft(), itemList(*w)->geometry().topLeft());
    QCOMPARE(categoryOrderList(*w)->width(), itemList(*w)->width());
    QVERIFY(previewEdit(*w)->isHidden());
    QVERIFY(previewPicture(*w)->isHidden());
}

void TestReorder::categoryMove_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shown");
    // Names expected after the swap of categories 2 and 3, and below it after the swap of 4 and 5.
    // Each pair is reached from both sides, moving one entry up or the other down.
    const QStringList swapped23 = {"常用", "售后服务", "发货", "物流", "投诉"};
    const QStringList swapped45 = {"常用", "发货", "售后服务", "投诉", "物流"};
    // Moving category 3 up turns the file's header order 1, 3, 2, 4 into 1, 2, 3, 4. The moved
    // category owns 售后一, so that is what the list must show after leaving the mode.
    QTest::newRow("3 up") << true << 2 << 1 << QStringList{"1", "2", "3", "4"} << swapped23 << QStringList{"售后一"};
    QTest::newRow("2 down") << false << 1 << 2 << QStringList{"1", "2", "3", "4"} << swapped23
                            << QStringList{"发货一", "发货二"};
    // Category 5 has no section: only [4] changes, and becomes [5].
    QTest::newRow("5 without section up")
        << true << 4 << 3 << QStringList{"1", "3", "2", "5"} << swapped45 << QStringList();
    // The same swap of 4 and 5 from the other side. The files end up identical to the row above,
    // but the moved category is now the one that owns the picture section, so its two snippets are
    // expected instead of an empty list.
    QTest::newRow("4 down onto one without section")
        << false << 3 << 4 << QStringList{"1", "3", "2", "5"} << swapped45 << QStringList{"{图}:pic.png", "物流二"};
}

void TestReorder::categoryMove()
{
    QFETCH(bool, up);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);
    QVERIFY(open(settings(kNames, 5)));
    w->commands().choose(MenuItem::ReorderCategories);
    categoryOrderList(*w)->setCurrentRow(from);
    QTest::mouseClick(up ? upButton(*w) : downButton(*w), Qt::LeftButton);

    COMPARE_BYTES(readBytes(kjPath()), gbk(library(f->dir.path(), headers)));
    COMPARE_BYTES(readBytes(setPath()), gbk(settings(names, 5)));
    QCOMPARE(captions(*w), names);
    // The moved category stays selected, current under its new number.
    QCOMPARE(entries(categoryOrderList(*w)), names);
    QCOMPARE(categoryOrderList(*w)->currentRow(), to);
    QCOMPARE(w->state().currentCategory, to + 1);
    QCOMPARE(selectedTabs(*w), QList<int>{to + 1});
    QVERIFY(!categoryOrderList(*w)->isHidden());
    QVERIFY(!upButton(*w)->isHidden());
    // Leaving shows the moved category with its own snippets.
    QTest::mouseClick(leaveButton(*w), Qt::LeftButton);
    QCOMPARE(w->state().currentCategory, to + 1);
    QCOMPARE(itemList(*w)->count(), shown.size());
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(itemList(*w)->entryText(i).startsWith(shown[i]), qPrintable(itemList(*w)->entryText(i)));
}

void TestReorder::movesAtTheEndsChangeNothing_data()
{
    QTest::addColumn<bool>("categories");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("row");
    // The end rows follow from the test data: five categories make row 4 the last one, and
    // category 1's three snippets make row 2 the last one.
    QTest::newRow("first category up") << true << true << 0;
    QTest::newRow("last category down") << true << false << 4;
    QTest::newRow("first snippet up") << false << true << 0;
    QTest::newRow("last snippet down") << false << false << 2;
}

void TestReorder::movesAtTheEndsChangeNothing()
{
    QFETCH(bool, categories);
    QFETCH(bool, up);
    QFETCH(int, row);
    QVERIFY(open(settings(kNames, 5)));
    w->commands().choose(categories ? MenuItem::ReorderCategories : MenuItem::ReorderSnippets);
    QAbstractItemView *list = categories ? static_cast<QAbstractItemView *>(categoryOrderList(*w)) : itemList(*w);
    list->setCurrentIndex(entryIndex(list, row));
    const QByteArray kj = readBytes(kjPath()), set = readBytes(setPath());
    const QStringList before = entries(list);
    QTest::mouseClick(up ? upButton(*w) : downButton(*w), Qt::LeftButton);
    COMPARE_BYTES(readBytes(kjPath()), kj);
    COMPARE_BYTES(readBytes(setPath()), set);
    QCOMPARE(entries(list), before);
    QCOMPARE(list->currentIndex().row(), row);
    QCOMPARE(captions(*w), kNames);
}

void TestReorder::menuMovesCategory_data()
{
    QTest::addColumn<MenuItem>("item");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("current");
    const QByteArray plain("[1]\r\n1=\"a\"\r\n[3]\r\n1=\"c\"\r\n[2]\r\n1=\"b\"\r\n[4]\r\n1=\"d\"\r\n");
    const QByteArray moved("[1]\r\n1=\"a\"\r\n[2]\r\n1=\"c\"\r\n[3]\r\n1=\"b\"\r\n[4]\r\n1=\"d\"\r\n");
    QTest::newRow("left from tab 3") << MenuItem::MoveCategoryLeft << 3 << plain << moved << 2;
    QTest::newRow("right from tab 2") << MenuItem::MoveCategoryRight << 2 << plain << moved << 3;
    // "[ 3 ]" is category 3 to every read, so it moves with it.
    QTest::newRow("header with blanks moved")
        << MenuItem::MoveCategoryLeft << 3 << QByteArray("[2]\r\n1=\"b\"\r\n[ 3 ]\r\n1=\"c\"\r\n")
        << QByteArray("[3]\r\n1=\"b\"\r\n[2]\r\n1=\"c\"\r\n") << 2;
}

// Moves a category through its tab's context menu, with no reorder mode involved, and checks the
// tab geometry as well as the files.
void TestReorder::menuMovesCategory()
{
    QFETCH(MenuItem, item);
    QFETCH(int, tab);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, current);
    QVERIFY(open(settings(kNames, 5), before));
    const int other = item == MenuItem::MoveCategoryLeft ? tab - 1 : tab + 1;
    // a is the left tab of the pair and b the right one, whichever way the move goes. Moving left
    // from tab 3 gives other = 2, a = 2 and b = 3.
    const int a = qMin(tab, other), b = a + 1;
    // Taken before the move, because the pair's left edge is the one position that has to survive
    // the change of widths.
    const int leftOfA = w->tabs().tabLeft(a);
    // The right click does two things the command relies on: it makes the tab current and records
    // it as the menu's tab.
    QTest::mouseClick(formtest::tab(*w, tab), Qt::RightButton);
    QCOMPARE(w->state().menuTab, tab);
    QCOMPARE(w->state().currentCategory, tab);
    QVERIFY(w->menu().isOpen());
    QVERIFY(!menuItem(*w, item)->isHidden());
    // Kept for the end of the test: the current category follows the moved tab, so the visible
    // snippets must not change even though their category number does.
    const QStringList listed = entries(itemList(*w));

    w->commands().choose(item);
    COMPARE_BYTES(readBytes(kjPath()), after);
    QStringList names = kNames;
    // Tab numbers start at 1 and list indexes at 0. For tab 3 moving left this swaps indexes 2 and
    // 1.
    names.swapItemsAt(tab - 1, other - 1);
    COMPARE_BYTES(readBytes(setPath()), gbk(settings(names, 5)));
    QCOMPARE(captions(*w), names);
    QCOMPARE(w->state().currentCategory, current);
    QCOMPARE(selectedTabs(*w), QList<int>{current});
    // Each tab is sized for its new caption; only the pair's second one moves.
    QCOMPARE(w->tabs().tabWidth(tab), w->tabs().measure(names[tab - 1]));
    QCOMPARE(w->tabs().tabWidth(other), w->tabs().measure(names[other - 1]));
    QCOMPARE(w->tabs().tabLeft(a), leftOfA);
    // Neighbouring tabs are 5 apart, so b's position depends on a's new width and must be laid out
    // after a has been resized.
    QCOMPARE(w->tabs().tabLeft(b), leftOfA + w->tabs().tabWidth(a) + 5);
    // The list keeps the same snippets, which now belong to the new number.
    QCOMPARE(entries(itemList(*w)), listed);
    QVERIFY(!w->menu().isOpen());
}

void TestReorder::snippetMoveFromMenu_data()
{
    snippetMoveColumns();
    const QStringList top = {"第一行[fh]第二行", "亲，在的", "好的"};
    // clang-format off
    QTest::newRow("up") << true << 1 << 0 << top << QStringLiteral("第一行\r\n第二行");
    // Moving row 0 down gives the same file as moving row 1 up. The rows differ in which entry
    // stays selected, and so in the expected preview: here it is the one-line snippet, now on row
    // 1.
    QTest::newRow("down") << false << 0 << 1 << top << QStringLiteral("亲，在的");
    // clang-format on
}

// Outside the modes the menu item acts on the list's current row. It is a single move: the mode
// must still be off afterwards and its buttons hidden.
void TestReorder::snippetMoveFromMenu()
{
    QFETCH(bool, up);
    QFETCH(int, from);
    QVERIFY(open(settings(kNames, 5, true)));
    // A snippet move concerns kj.ini alone, so set.ini is compared with this copy at the end.
    const QByteArray set = readBytes(setPath());
    itemList(*w)->setCurrentRow(from);
    w->commands().choose(up ? MenuItem::MoveSnippetUp : MenuItem::MoveSnippetDown);
    QCOMPARE(w->reorder().mode(), ReorderMode::Mode::Off);
    QVERIFY(upButton(*w)->isHidden());
    checkSnippetMoved(set);
}

void TestReorder::snippetMoveInMode_data()
{
    snippetMoveColumns();
    const QString twoLines = QStringLiteral("第一行\r\n第二行");
    // clang-format off
    QTest::newRow("up") << true << 1 << 0 << QStringList{"第一行[fh]第二行", "亲，在的", "好的"} << twoLines;
    // Both rows move the two-line snippet from the middle, so the expected preview is the same and
    // only its final row differs, 0 or 2.
    QTest::newRow("down") << false << 1 << 2 << QStringList{"亲，在的", "好的", "第一行[fh]第二行"} << twoLines;
    // clang-format on
}

// Unlike the menu command, a move by button keeps the mode on. Selecting a row leaves the preview
// alone here, but the move itself must bring the preview to the moved entry, which
// checkSnippetMoved() verifies.
void TestReorder::snippetMoveInMode()
{
    QFETCH(bool, up);
    QFETCH(int, from);
    QVERIFY(open(settings(kNames, 5, true)));
    const QByteArray set = readBytes(setPath());
    w->commands().choose(MenuItem::ReorderSnippets);
    QCOMPARE(w->reorder().mode(), ReorderMode::Mode::Snippets);
    QVERIFY(!upButton(*w)->isHidden());
    QVERIFY(categoryOrderList(*w)->isHidden());
    // Selecting an entry in the mode leaves the preview as it was.
    const QString shown = w->items().previewText();
    itemList(*w)->setCurrentRow(from);
    QCOMPARE(w->items().previewText(), shown);
    QTest::mouseClick(up ? upButton(*w) : downButton(*w), Qt::LeftButton);
    QCOMPARE(w->reorder().mode(), ReorderMode::Mode::Snippets);
    QVERIFY(!upButton(*w)->isHidden());
    checkSnippetMoved(set);
}

// QFETCH reads the data row of the test that is running, so this helper works only when called
// from a test whose data function used snippetMoveColumns().
void TestReorder::checkSnippetMoved(const QByteArray &set)
{
    QFETCH(int, to);
    QFETCH(QStringList, first);
    QFETCH(QString, preview);
    COMPARE_BYTES(readBytes(kjPath()), gbk(library(f->dir.path(), kHeaders, first)));
    COMPARE_BYTES(readBytes(setPath()), set);
    QStringList listed;
    // The list shows a stored [fh] as a single blank, so "第一行[fh]第二行" is listed as "第一行 第二行". The
    // value is copied first because QString::replace() changes the string in place.
    for (const QString &value : first)
        listed << QString(value).replace(QStringLiteral("[fh]"), QStringLiteral(" "));
    QCOMPARE(entries(itemList(*w)), listed);
    QCOMPARE(itemList(*w)->currentRow(), to);
    QCOMPARE(w->items().previewText(), preview);
    // previewText() keeps CRLF line ends, while QPlainTextEdit::toPlainText() returns a bare \n,
    // so the expected text is converted before it is compared with the box.
    QCOMPARE(previewEdit(*w)->toPlainText(), QString(preview).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestReorder::leavingCategoryMode_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("preview shown") << true;
    QTest::newRow("preview hidden") << false;
}

void TestReorder::leavingCategoryMode()
{
    QFETCH(bool, preview);
    QVERIFY(open(settings(kNames, 5, preview)));
    w->commands().choose(MenuItem::ReorderCategories);
    categoryOrderList(*w)->setCurrentRow(3);
    QTest::mouseClick(leaveButton(*w), Qt::LeftButton);

    QVERIFY(categoryOrderList(*w)->isHidden());
    QVERIFY(modeButtonsHidden(*w));
    QCOMPARE(w->state().currentCategory, 4);
    QCOMPARE(selectedTabs(*w), QList<int>{4});
    QCOMPARE(itemList(*w)->count(), 2);
    QCOMPARE(itemList(*w)->entryText(1), QStringLiteral("物流二"));
    QCOMPARE(itemList(*w)->currentRow(), 0);
    QCOMPARE(w->items().previewText(), QStringLiteral("`图`：%1/pic.png").arg(f->dir.path()));
    QCOMPARE(w->items().listArea().width, w->clientWidth() - 50);
    // Its first snippet is a picture: the picture preview, not the text box.
    QCOMPARE(previewPicture(*w)->isHidden(), !preview);
    QVERIFY(previewEdit(*w)->isHidden());
    if (preview) {
        QCOMPARE(previewPicture(*w)->image().size(), QSize(40, 30));
        QCOMPARE(w->items().previewArea().top, w->items().listArea().top + w->items().listArea().height);
    } else {
        QCOMPARE(w->items().listArea().height, w->clientHeight() - w->items().listArea().top);
    }
}

void TestReorder::wayOutOfEachMode_data()
{
    QTest::addColumn<MenuItem>("item");
    QTest::newRow("categories") << MenuItem::ReorderCategories;
    QTest::newRow("snippets") << MenuItem::ReorderSnippets;
}

void TestReorder::wayOutOfEachMode()
{
    // While a mode is on, the Help tab's menu offers the item that entered it
    // as the way out, and choosing it leaves the mode as "→" does.
    QFETCH(MenuItem, item);
    QVERIFY(open(settings(kNames, 5, true)));
    w->showCategory(2);
    w->commands().choose(item);
    QVERIFY(!upButton(*w)->isHidden());
    itemList(*w)->setCurrentRow(1);
    QTest::mouseClick(tab(*w, 0), Qt::LeftButton);
    QVERIFY(w->menu().isOpen());
    QVERIFY(!menuItem(*w, item)->isHidden());
    w->commands().choose(item);

    QVERIFY(modeButtonsHidden(*w));
    QVERIFY(categoryOrderList(*w)->isHidden());
    QCOMPARE(w->state().currentCategory, 2);
    QCOMPARE(entries(itemList(*w)), (QStringList{"发货一", "发货二"}));
    QCOMPARE(itemList(*w)->currentRow(), 0);
    QCOMPARE(w->items().listArea().width, w->clientWidth() - 50);
    QVERIFY(!previewEdit(*w)->isHidden());
    QVERIFY(!w->menu().isOpen());
}

void TestReorder::deleteSnippetInMode()
{
    QVERIFY(open(settings(kNames, 5)));
    w->commands().choose(MenuItem::ReorderSnippets);
    itemList(*w)->setCurrentRow(1);
    QTest::mouseClick(deleteButton(*w), Qt::LeftButton);

    QCOMPARE(log.kinds, QStringList{"dialogs::DeleteConfirmation"});
    // The dialog names the reply by its first line.
    QCOMPARE(log.text, QStringLiteral("将删除这条回复：「第一行」"));
    // Its OK deletes the selected snippet, once it has closed.
    QCOMPARE(queuedEdits(*w), QStringList{"snippet deletion"});
    QTRY_VERIFY(!w->edits().busy());

    // The later snippet moves up a key; the last key is left empty.
    COMPARE_BYTES(readBytes(kjPath()), gbk(library(f->dir.path(), kHeaders, {"亲，在的", "好的", ""})));
    COMPARE_BYTES(readBytes(setPath()), gbk(settings(kNames, 5)));
    QCOMPARE(entries(itemList(*w)), (QStringList{"亲，在的", "好的"}));
    QCOMPARE(itemList(*w)->currentRow(), 0);
    // The mode stays on.
    QCOMPARE(w->reorder().mode(), ReorderMode::Mode::Snippets);
    QVERIFY(!upButton(*w)->isHidden());
    QVERIFY(categoryOrderList(*w)->isHidden());
}

void TestReorder::deleteCategoryInMode()
{
    QVERIFY(open(settings(kNames, 5)));
    w->commands().choose(MenuItem::ReorderCategories);
    categoryOrderList(*w)->setCurrentRow(2);
    QTest::mouseClick(deleteButton(*w), Qt::LeftButton);

    QCOMPARE(log.kinds, QStringList{"dialogs::DeleteConfirmation"});
    // The dialog names the category chosen in the list and its reply count.
    QCOMPARE(log.text, QStringLiteral("将删除分类「售后服务」及其中的 1 条回复"));
    // Its OK deletes the category selected in the list, once it has closed.
    QCOMPARE(queuedEdits(*w), QStringList{"category deletion"});
    QTRY_VERIFY(!w->edits().busy());

    // Category 3: its section goes, [4] becomes [3]; h5 stays behind.
    const QStringList left = {"常用", "发货", "物流", "投诉"};
    COMPARE_BYTES(readBytes(kjPath()), gbk(library(f->dir.path(), {"1", "", "2", "3"})));
    COMPARE_BYTES(readBytes(setPath()), gbk(settings(left + QStringList{"投诉"}, 4)));
    QCOMPARE(entries(categoryOrderList(*w)), left);
    QCOMPARE(categoryOrderList(*w)->currentRow(), 1);
    QCOMPARE(captions(*w), left);
    QCOMPARE(w->state().currentCategory, 2);
    QCOMPARE(selectedTabs(*w), QList<int>{2});
    // The mode stays on.
    QCOMPARE(w->reorder().mode(), ReorderMode::Mode::Categories);
    QVERIFY(!upButton(*w)->isHidden());
    QVERIFY(!categoryOrderList(*w)->isHidden());
}

void TestReorder::deletingEveryCategoryThenDeleteOpensNothing()
{
    QVERIFY(open(settings({"常用"}, 1), QByteArray("[1]\r\n1=\"a\"\r\n")));
    w->commands().choose(MenuItem::ReorderCategories);
    QTest::mouseClick(deleteButton(*w), Qt::LeftButton);
    QCOMPARE(queuedEdits(*w), QStringList{"category deletion"});
    QTRY_VERIFY(!w->edits().busy());
    QVERIFY(readBytes(kjPath()).trimmed().isEmpty());
    COMPARE_BYTES(readBytes(setPath()), gbk(settings({"常用"}, 0)));
    QCOMPARE(categoryOrderList(*w)->count(), 0);
    QVERIFY(!categoryOrderList(*w)->isHidden());

    // With the list empty, "删除" asks nothing.
    const QByteArray set = readBytes(setPath());
    QTest::mouseClick(deleteButton(*w), Qt::LeftButton);
    QCOMPARE(log.kinds, QStringList{"dialogs::DeleteConfirmation"});
    QVERIFY(!w->edits().busy());
    COMPARE_BYTES(readBytes(setPath()), set);

    // Leaving keeps category 1 as the current number, with nothing to list.
    QTest::mouseClick(leaveButton(*w), Qt::LeftButton);
    QVERIFY(categoryOrderList(*w)->isHidden());
    QCOMPARE(w->state().currentCategory, 1);
    QCOMPARE(itemList(*w)->count(), 0);
}

void TestReorder::categoryChangeWithUnwritableLibraryChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("at"); // the tab right-clicked, or the row chosen in the category list
    // clang-format off
    QTest::newRow("menu: move left")           << "left"   << 3;
    QTest::newRow("menu: move right")          << "right"  << 2;
    QTest::newRow("category list: move up")    << "up"     << 2;
    QTest::newRow("category list: move down")  << "down"   << 1;
    QTest::newRow("category list: delete")     << "delete" << 2;
    // clang-format on
}

void TestReorder::categoryChangeWithUnwritableLibraryChangesNothing()
{
    QFETCH(QString, command);
    QFETCH(int, at);
    QVERIFY(open(settings(kNames, 5)));
    const QByteArray set = readBytes(setPath());
    // kj.ini can't be written (a folder in its place, which stops root too).
    QVERIFY(QFile::remove(kjPath()));
    QVERIFY(QDir().mkpath(kjPath()));
    if (command == QLatin1String("left") || command == QLatin1String("right")) {
        QTest::mouseClick(tab(*w, at), Qt::RightButton);
        w->commands().choose(command == QLatin1String("left") ? MenuItem::MoveCategoryLeft
                                                              : MenuItem::MoveCategoryRight);
    } else {
        w->commands().choose(MenuItem::ReorderCategories);
        categoryOrderList(*w)->setCurrentRow(at);
        QPushButton *button = command == QLatin1String("up")     ? upButton(*w)
                              : command == QLatin1String("down") ? downButton(*w)
                                                                 : deleteButton(*w);
        QTest::mouseClick(button, Qt::LeftButton);
        if (command == QLatin1String("delete"))
            QTRY_VERIFY(!w->edits().busy());
        QCOMPARE(entries(categoryOrderList(*w)), kNames);
    }
    // set.ini is as it was, the failure is reported and the tabs are unchanged.
    // The backup that comes first can't read kj.ini, so nothing is written.
    COMPARE_BYTES(readBytes(setPath()), set);
    QVERIFY(!statusLine(*w)->isHidden());
    QVERIFY2(statusLine(*w)->text().contains(QStringLiteral("备份失败")) && statusLine(*w)->text().contains(kjPath()),
             qPrintable(statusLine(*w)->text()));
    QVERIFY(QFileInfo(kjPath()).isDir());
    QCOMPARE(captions(*w), kNames);
}

void TestReorder::previewToggle_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("categories");
    QTest::addColumn<bool>("expected");
    QTest::newRow("show") << false << false << true;
    QTest::newRow("hide") << true << false << false;
    // In category mode the command has no effect: the preview setting stays true although the mode
    // hides the preview box.
    QTest::newRow("ignored in category mode") << true << true << true;
}

void TestReorder::previewToggle()
{
    QFETCH(bool, shown);
    QFETCH(bool, categories);
    QFETCH(bool, expected);
    QVERIFY(open(settings(kNames, 5, shown)));
    const QByteArray set = readBytes(setPath());
    if (categories)
        w->commands().choose(MenuItem::ReorderCategories);
    w->commands().choose(MenuItem::TogglePreview);

    QCOMPARE(w->items().previewShown(), expected);
    // The box is hidden for two separate reasons, the setting being off or the category mode being
    // on, so the setting alone doesn't predict it.
    QCOMPARE(previewEdit(*w)->isHidden(), !expected || categories);
    // Category 1 starts with a text snippet, so the picture widget stays hidden in all three rows.
    QVERIFY(previewPicture(*w)->isHidden());
    QCOMPARE(categoryOrderList(*w)->isHidden(), !categories);
    const ItemView &v = w->items();
    if (!categories && expected)
        QCOMPARE(v.previewArea().top, v.listArea().top + v.listArea().height);
    if (!categories && !expected)
        QCOMPARE(v.listArea().height, w->clientHeight() - v.listArea().top);
    COMPARE_BYTES(readBytes(setPath()), set); // saved only on close
    // The check mark follows at the next opening.
    QTest::mouseClick(tab(*w, 0), Qt::LeftButton);
    QCOMPARE(menuItem(*w, MenuItem::TogglePreview)->caption(),
             expected ? QStringLiteral("√显示预览框") : QStringLiteral("显示预览框"));
}

void TestReorder::addCategoryAtLimit_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("dialog");
    // 254 is the largest count that still allows another category and opens the dialog for its
    // name; at 255 the message box takes its place.
    QTest::newRow("254 categories") << 254 << "dialogs::CategoryDialog";
    QTest::newRow("255 categories") << 255 << "QMessageBox";
}

void TestReorder::addCategoryAtLimit()
{
    QFETCH(int, count);
    QFETCH(QString, dialog);
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("分类%1").arg(i);
    QVERIFY(open(settings(names, count)));
    const QByteArray set = readBytes(setPath());
    w->commands().choose(MenuItem::AddCategory);

    QCOMPARE(log.kinds, QStringList{dialog});
    if (count == 255) {
        QCOMPARE(log.text, QStringLiteral("目前只支持255个分类，你已经创建了255个分类了。"));
        QCOMPARE(log.title, QStringLiteral("Velmora"));
        QCOMPARE(log.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    }
    QVERIFY(!w->edits().busy());
    QCOMPARE(w->state().categoryCount, count);
    COMPARE_BYTES(readBytes(setPath()), set);
}

void TestReorder::resizeEndsMode_data()
{
    QTest::addColumn<bool>("categories");
    QTest::newRow("category mode") << true;
    QTest::newRow("snippet mode") << false;
}

void TestReorder::resizeEndsMode()
{
    QFETCH(bool, categories);
    QVERIFY(open(settings(kNames, 5, true)));
    w->commands().choose(categories ? MenuItem::ReorderCategories : MenuItem::ReorderSnippets);
    if (categories)
        categoryOrderList(*w)->setCurrentRow(3);
    // Large enough in both directions to force a new layout. The expected list width is then
    // computed from the new client width by listWidths().
    w->setOuterSize(w->outerWidth() + 600, w->outerHeight() + 600);
    // Polls instead of checking once, because the mode may end only after the resize has been
    // handled by the event loop.
    QTRY_VERIFY(modeButtonsHidden(*w));

    QVERIFY(categoryOrderList(*w)->isHidden());
    QCOMPARE(w->items().listArea().width, listWidths(w->clientWidth()).listWidth);
    // The category chosen in the order list carries over when the resize ends the mode: row 3
    // gives category 4 with two snippets. In snippet mode category 1 stays open with its three.
    QCOMPARE(w->state().currentCategory, categories ? 4 : 1);
    QCOMPARE(selectedTabs(*w), QList<int>{categories ? 4 : 1});
    QCOMPARE(itemList(*w)->count(), categories ? 2 : 3);
    QCOMPARE(itemList(*w)->currentRow(), 0);
    // The preview comes back: category 4 starts with a picture.
    QCOMPARE(previewPicture(*w)->isHidden(), !categories);
    // Exactly one of the two preview widgets is expected: the picture for category 4, the text box
    // for category 1.
    QCOMPARE(previewEdit(*w)->isHidden(), categories);
}

void TestReorder::failedSnippetMoveShowsTheFile_data()
{
    QTest::addColumn<bool>("inMode");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("from");
    QTest::newRow("menu up") << false << true << 1;
    QTest::newRow("menu down") << false << false << 0;
    QTest::newRow("mode down") << true << false << 1;
}

void TestReorder::failedSnippetMoveShowsTheFile()
{
    QFETCH(bool, inMode);
    QFETCH(bool, up);
    QFETCH(int, from);
    // Over 16 KiB, so the save fails at a 4 KiB file size limit.
    const QByteArray kj =
        gbk(library(QStringLiteral("/x")) + QStringLiteral("[9]\r\n1=\"%1\"\r\n").arg(QString(20000, 'x')));
    QVERIFY(open(settings(kNames, 5, true), kj));
    if (inMode)
        w->commands().choose(MenuItem::ReorderSnippets);
    itemList(*w)->setCurrentRow(from);
    {
        const FileSizeLimit limit(4096);
        if (inMode)
            QTest::mouseClick(up ? upButton(*w) : downButton(*w), Qt::LeftButton);
        else
            w->commands().choose(up ? MenuItem::MoveSnippetUp : MenuItem::MoveSnippetDown);
    }
    COMPARE_BYTES(readBytes(kjPath()), kj);
    QVERIFY(!statusLine(*w)->isHidden());
    QVERIFY(statusLine(*w)->text().startsWith(QStringLiteral("保存失败")));

    // The list, the selected entry, the preview and what a click copies are
    // what the file holds.
    QTRY_COMPARE(entries(itemList(*w)), (QStringList{"亲，在的", "第一行 第二行", "好的"}));
    if (inMode)
        w->commands().choose(MenuItem::ReorderSnippets); // leave the mode: the preview follows the selection again
    const int row = itemList(*w)->currentRow();
    QVERIFY(row >= 0);
    const QString stored = store::toMemoryForm(kFirst[row]);
    QTRY_COMPARE(w->items().previewText(), stored);
    QGuiApplication::clipboard()->clear();
    w->sending().copyPreview();
    QCOMPARE(QGuiApplication::clipboard()->text(), send::withLineBreaks(stored, send::systemLineBreaks()));
    QVERIFY(!statusLine(*w)->isHidden());
}

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestReorder)
#include "test_reorder.moc"
