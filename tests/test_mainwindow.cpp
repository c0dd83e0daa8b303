// The main window under the offscreen platform: start-up, tabs, the item
// list and the preview.
#include "formfixture.h"
#include "mainwin/commandmenu.h"
#include "mainwin/commands.h"
#include "mainwin/disksync.h"
#include "mainwin/editcommands.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/reorder.h"
#include "mainwin/tabbar.h"
#include "platform/null/nullrecording.h"
#include "store/profilefile.h"
#include "testutil.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <cstdio>

using namespace mainwin;
using namespace formtest;

namespace {

// Drives a real main window and checks what it shows, what it keeps in its state and what it
// writes back. FormFixture takes the text of kj.ini (the snippets, one section per category) and
// of set.ini (the settings), and load() reads both, so the files have to be in place before it.
// The tests then act through tabs, lists, menu commands or sent events and read the result from
// the widgets. Effects that arrive through the event loop, such as painting, window state changes
// and edits made to the files from outside, are awaited with the QTRY macros. This settings text
// gives three categories and a shown preview.
const QString kSettings = QStringLiteral("[kj]\r\nsun=\"3\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\nh3=\"售后\"\r\n"
                                         "showTxt=\"True\"\r\n");

// Category 1 has one entry for each case the tests need: plain text, a line break written as [fh],
// two pictures under `dir`, and texts of 200 and 201 characters on either side of the length at
// which the list shortens an entry. The empty entry 7 ends the list, so entry 8 must not appear.
// Category 2 has one entry, and there is no section for category 3.
QString library(const QString &dir)
{
    // The three texts go in with a single arg() call, so a percent sign inside `dir` is not taken
    // for a place marker.
    return QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"第一行[fh]第二行\"\r\n3=\"`图`：%1/pic.png\"\r\n"
                          "4=\"`图`：%1/gone.png\"\r\n5=\"%2\"\r\n6=\"%3\"\r\n7=\"\"\r\n8=\"not listed\"\r\n"
                          "[2]\r\n1=\"好的，马上发货\"\r\n")
        .arg(dir, QString(200, QChar(0x597D)), QString(201, QChar(0x597D)));
}

// Asks `widget` for its tool tip at `pos`, as Qt does when the pointer
// rests there; returns the text shown, "" when none is.
QString showToolTip(QWidget *widget, const QPoint &pos)
{
    // Hiding takes effect after a delay, and the tool tip is shared by the whole process. Without
    // the wait, a tip left from an earlier call could be read as the answer to this one.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible() && QToolTip::text().isEmpty(); }, 5000))
        return QStringLiteral("(the last tool tip stayed)");
    // The event carries the position both in the widget and on the screen. sendEvent returns only
    // after it has been handled, so the result can be read at once.
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Whether anything but the background is painted in a list's viewport.
bool paintsInViewport(const QAbstractItemView *list)
{
    const QImage image = list->viewport()->grab().toImage();
    const QRgb background = list->palette().color(QPalette::Base).rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void firstStartWithoutSettings();
    void missingNameGivesTabZero();
    void lowerCaseTrueHidesPreview();
    void storedPlace_data();
    void storedPlace();
    void narrowStoredWidthIsWidened();
    void listsCategoryOne();
    void textPreviewHasRealLineBreaks();
    void picturePreview();
    void missingPictureShowsNotice();
    void tabClickShowsItsCategory();
    void longCategoryListsEveryEntry();
    void tabClickInReorderModes();
    void tabClickRepaintsOnlyTheTwoTabs();
    void previewHiddenStillSetsText();
    void cutOffEntriesShowFullText_data();
    void cutOffEntriesShowFullText();
    void cutOffTabCaptionShowsFullText();
    void manyTabsScrollAndLeaveTheListRoom();
    void closeSavesWindowSettings();
    void failedWriteIsShownUntilNextSuccess();
    void storedGeometryFitsScreen_data();
    void storedGeometryFitsScreen();
    void maximisedCloseSavesNormalGeometry();
    void bringForwardShowsMinimisedWindow();
    void outsideEditsAreShown_data();
    void outsideEditsAreShown();
    void outsideEditElsewhereKeepsTheListAndDropsTheOldCopy();
    void largeLibraryKeepsOnlyTheShownSection();
    void unreadableFileIsSaidAndKept_data();
    void unreadableFileIsSaidAndKept();
    void badCategoryCountShowsNamedCategories_data();
    void badCategoryCountShowsNamedCategories();
    void emptyListHint_data();
    void emptyListHint();
    void emptyListHintTakesNoClick();
};

void TestMainWindow::firstStartWithoutSettings()
{
    FormFixture f{QString(), QString()};
    f.form->load();
    MainWindow &w = *f.form;
    // Whole pixels: 4000 twips are 266.7 pixels, shown as 267.
    QCOMPARE(w.outerWidth(), toTwips(toPixels(4000)));
    QCOMPARE(w.outerHeight(), toTwips(toPixels(8000)));
    QVERIFY(qAbs(w.leftTwips() - (w.screenWidth() - 4000) / 2) <= kTwipsPerPixel);
    QVERIFY(qAbs(w.topTwips() - (w.screenHeight() - 8000) / 2) <= kTwipsPerPixel);
    QCOMPARE(w.tabs().categoryTabCount(), 0);
    QCOMPARE(tab(w, 0)->caption(), QStringLiteral("帮助"));
    QCOMPARE(w.tabs().tabLeft(0), 0);
    // Under the search field, one row of tabs and the 20 twips below it.
    QCOMPARE(w.items().listArea().top, kTabsTop + 350);
    QCOMPARE(itemList(w)->count(), 0);
    QVERIFY(previewEdit(w)->isHidden());
    QVERIFY(previewPicture(w)->isHidden());
    QCOMPARE(w.windowTitle(), QStringLiteral("Velmora"));
    QVERIFY(!QFile::exists(f.path("set.ini"))); // nothing written before close
}

void TestMainWindow::missingNameGivesTabZero()
{
    // The count says two, but only h1 is there; the second tab still appears, with the caption
    // "0".
    FormFixture f(QString(), QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"客服\"\r\n"));
    f.form->load();
    QCOMPARE(f.form->tabs().categoryTabCount(), 2);
    QCOMPARE(f.form->tabs().caption(1), QStringLiteral("客服"));
    QCOMPARE(f.form->tabs().caption(2), QStringLiteral("0"));
    QCOMPARE(tab(*f.form, 1)->look(), ButtonLook::Selected);
    QCOMPARE(tab(*f.form, 2)->look(), ButtonLook::Normal);
    // Tab width rule: the caption's width plus 160 twips.
    QCOMPARE(f.form->tabs().tabWidth(1), f.form->tabs().measure(QStringLiteral("客服")));
    // Keeps the comparison above from passing with two empty widths.
    QVERIFY(f.form->tabs().tabWidth(1) > 160);
    // Tab 2 starts after tab 1 and a gap of 5 twips.
    QCOMPARE(f.form->tabs().tabLeft(2), f.form->tabs().tabWidth(1) + 5);
}

void TestMainWindow::lowerCaseTrueHidesPreview()
{
    // Only the spelling "True" switches the preview on. The list then gets the whole height below
    // its top.
    FormFixture f(QString(), QStringLiteral("[kj]\r\nshowTxt=\"true\"\r\n"));
    f.form->load();
    QVERIFY(!f.form->items().previewShown());
    QVERIFY(previewEdit(*f.form)->isHidden());
    QCOMPARE(f.form->items().listArea().height, f.form->clientHeight() - f.form->items().listArea().top);
}

void TestMainWindow::storedPlace_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("centredX");
    QTest::addColumn<bool>("centredY");
    // "0" is a valid stored place and must not be read as a missing one.
    QTest::newRow("at the origin") << "0"
                                   << "0" << false << false;
    QTest::newRow("beyond the screen") << "999999"
                                       << "30" << true << false;
    QTest::newRow("negative top") << "45"
                                  << "-300" << false << true;
    QTest::newRow("not a number") << "abc"
                                  << "" << true << true;
}

void TestMainWindow::storedPlace()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(bool, centredX);
    QFETCH(bool, centredY);
    FormFixture f(QString(), QStringLiteral("[kj]\r\nleft=\"%1\"\r\ntop=\"%2\"\r\n").arg(left, top));
    f.form->load();
    // Each axis is decided by itself, so a bad left does not disturb a good top. The centre is
    // worked out for the default size of 4000 x 8000, as no size is stored.
    const int x = centredX ? (f.form->screenWidth() - 4000) / 2 : left.toInt();
    const int y = centredY ? (f.form->screenHeight() - 8000) / 2 : top.toInt();
    QVERIFY2(qAbs(f.form->leftTwips() - x) <= kTwipsPerPixel, qPrintable(QString::number(f.form->leftTwips())));
    QVERIFY2(qAbs(f.form->topTwips() - y) <= kTwipsPerPixel, qPrintable(QString::number(f.form->topTwips())));
}

void TestMainWindow::narrowStoredWidthIsWidened()
{
    // Both values are below the smallest size. 3000 and 6000 are 200 and 400 whole pixels, so they
    // can be compared exactly.
    FormFixture f(QString(), QStringLiteral("[kj]\r\nwidth=\"2000\"\r\nheight=\"3000\"\r\n"));
    f.form->load();
    QCOMPARE(f.form->outerWidth(), 3000);
    QCOMPARE(f.form->outerHeight(), 6000);
}

void TestMainWindow::listsCategoryOne()
{
    QTemporaryDir pics;
    FormFixture f(library(QStringLiteral("D:\\pics")), kSettings);
    f.form->load();
    // In the list [fh] turns into a space, and a picture is shown as its file name followed by its
    // path. 200 characters stay whole, while 201 are cut to the first 200 with "……" after them.
    QCOMPARE(entries(itemList(*f.form)),
             (QStringList{QStringLiteral("亲，在的"), QStringLiteral("第一行 第二行"),
                          QStringLiteral("{图}:pic.png {地址}：D:\\pics/pic.png"),
                          QStringLiteral("{图}:gone.png {地址}：D:\\pics/gone.png"), QString(200, QChar(0x597D)),
                          QString(200, QChar(0x597D)) + QStringLiteral("……")}));
    // Loading selects the first row, and the preview follows it.
    QCOMPARE(itemList(*f.form)->currentRow(), 0);
    QCOMPARE(f.form->items().previewText(), QStringLiteral("亲，在的"));
    QCOMPARE(f.form->state().currentCategory, 1);
}

void TestMainWindow::textPreviewHasRealLineBreaks()
{
    FormFixture f(library(QStringLiteral("/nowhere")), kSettings);
    f.form->load();
    itemList(*f.form)->setCurrentRow(1);
    QCOMPARE(f.form->items().previewText(), QStringLiteral("第一行\r\n第二行"));
    // Two blocks prove that the break reached the text box as a real line break and not as the
    // characters [fh].
    QCOMPARE(previewEdit(*f.form)->document()->blockCount(), 2);
    QVERIFY(!previewEdit(*f.form)->isHidden());
    QVERIFY(previewPicture(*f.form)->isHidden());
}

void TestMainWindow::picturePreview()
{
    FormFixture f(QString(), kSettings);
    // The picture paths need the fixture's own folder, so the fixture is made first and kj.ini is
    // written afterwards, still before load().
    f.write(QStringLiteral("kj.ini"), library(f.dir.path()));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(f.path("pic.png")));
    f.form->load();
    // Rows count from 0 and entries from 1, so row 2 is entry 3, pic.png.
    itemList(*f.form)->setCurrentRow(2);
    QVERIFY(!previewPicture(*f.form)->isHidden());
    QVERIFY(previewEdit(*f.form)->isHidden());
    QVERIFY(pictureNotice(*f.form)->isHidden());
    // The tag holds the path of the picture on show; it is empty while a notice stands in its
    // place.
    QCOMPARE(previewPicture(*f.form)->tag(), f.path("pic.png"));
    QCOMPARE(previewPicture(*f.form)->image().size(), QSize(40, 30));
    // The picture box has exactly the preview text box's rectangle.
    QCOMPARE(previewPicture(*f.form)->geometry(), previewEdit(*f.form)->geometry());
}

void TestMainWindow::missingPictureShowsNotice()
{
    FormFixture f(QString(), kSettings);
    f.write(QStringLiteral("kj.ini"), library(f.dir.path()));
    // A file that is no picture at all gets a notice that says so.
    QFile bad(f.path("pic.png"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    // Closed before load() so that the text is really in the file when the window reads it.
    bad.close();
    f.form->load();
    // Row 3 names a file that is not there; row 2 names one that exists but holds plain text.
    // Going straight from one to the other also checks that the first notice's text and tool tip
    // are replaced.
    for (int row : {3, 2}) {
        itemList(*f.form)->setCurrentRow(row);
        const bool gone = row == 3;
        const QString path = f.path(gone ? "gone.png" : "pic.png");
        QVERIFY(!pictureNotice(*f.form)->isHidden());
        QVERIFY(!previewPicture(*f.form)->isHidden());
        QVERIFY(previewPicture(*f.form)->image().isNull());
        QCOMPARE(previewPicture(*f.form)->tag(), QString());
        QCOMPARE(pictureNoticeText(*f.form)->toolTip(), gone ? QStringLiteral("丢失图片原地址:") + path : path);
        QCOMPARE(pictureNoticeText(*f.form)->text(),
                 gone ? QStringLiteral("此图片的文件已丢失!") : QStringLiteral("不是图片文件"));
        const ItemView &v = f.form->items();
        // The notice is centred in the picture area, its top counted from the top of that area.
        QCOMPARE(v.noticeArea().top, (v.pictureArea().height - ItemView::kNoticeHeight) / 2 + v.pictureArea().top);
        QCOMPARE(v.noticeArea().left, (v.previewArea().width - ItemView::kNoticeWidth) / 2);
    }
    // Back to a text: the notice goes.
    itemList(*f.form)->setCurrentRow(0);
    QVERIFY(pictureNotice(*f.form)->isHidden());
    QVERIFY(!previewEdit(*f.form)->isHidden());
}

void TestMainWindow::tabClickShowsItsCategory()
{
    FormFixture f(library(QStringLiteral("/x")), kSettings);
    f.form->load();
    f.form->showCategory(2);
    QCOMPARE(f.form->state().currentCategory, 2);
    QCOMPARE(entries(itemList(*f.form)), QStringList{QStringLiteral("好的，马上发货")});
    QCOMPARE(f.form->items().previewText(), QStringLiteral("好的，马上发货"));
    QCOMPARE(tab(*f.form, 1)->look(), ButtonLook::Normal);
    QCOMPARE(tab(*f.form, 2)->look(), ButtonLook::Selected);
    // A category without a section: an empty list and preview.
    f.form->showCategory(3);
    QCOMPARE(itemList(*f.form)->count(), 0);
    QCOMPARE(f.form->items().previewText(), QString());
    // The Help tab's click does nothing.
    f.form->showCategory(0);
    QCOMPARE(f.form->state().currentCategory, 3);
}

void TestMainWindow::longCategoryListsEveryEntry()
{
    // Far more entries than the list shows: each one still reads as its
    // snippet, is selected by a click where it is drawn and previews its own
    // snippet; the next category shown starts at its top.
    constexpr int kCount = 2000;
    QString kj = QStringLiteral("[1]\r\n");
    QStringList expected;
    for (int n = 1; n <= kCount; ++n) {
        if (n % 100 == 0) {
            kj += QStringLiteral("%1=\"`图`：/p/%1.png\"\r\n").arg(n);
            expected << QStringLiteral("{图}:%1.png {地址}：/p/%1.png").arg(n);
        } else {
            kj += QStringLiteral("%1=\"第%1条[fh]尾\"\r\n").arg(n);
            expected << QStringLiteral("第%1条 尾").arg(n);
        }
    }
    kj += QStringLiteral("[2]\r\n1=\"好的\"\r\n2=\"在的\"\r\n");
    FormFixture f(kj, kSettings);
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    EmptyHintList *list = itemList(*f.form);
    QCOMPARE(entries(list), expected);
    for (int row : {kCount - 2, kCount - 1}) {
        list->scrollTo(entryIndex(list, row));
        const QPoint at(10, entryRect(list, row).center().y());
        QVERIFY(list->viewport()->rect().contains(at));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(list->currentRow(), row);
        QCOMPARE(f.form->items().currentEntryText(), expected[row]);
    }
    QCOMPARE(f.form->items().previewText(), QStringLiteral("`图`：/p/2000.png"));
    list->setCurrentRow(kCount - 2);
    QCOMPARE(f.form->items().previewText(), QStringLiteral("第1999条\r\n尾"));
    f.form->showCategory(2);
    QCOMPARE(entries(list), (QStringList{QStringLiteral("好的"), QStringLiteral("在的")}));
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    QCOMPARE(entryRect(list, 0).top(), 0);
    QCOMPARE(f.form->items().previewText(), QStringLiteral("好的"));
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject
{
public:
    // Keyed by the watched widget. A widget that was not painted has no entry, so the keys alone
    // tell which ones were.
    QMap<QObject *, int> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++painted[watched];
        // False lets the event go on to the widget, which still has to paint itself.
        return false;
    }
};

void TestMainWindow::tabClickRepaintsOnlyTheTwoTabs()
{
    FormFixture f(library(QStringLiteral("/x")), kSettings);
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    PaintCounter counter;
    for (int n = 0; n <= 3; ++n)
        tab(*f.form, n)->installEventFilter(&counter);
    QCoreApplication::processEvents();
    counter.painted.clear();

    // Only the tab that loses the selected look and the one that gets it.
    f.form->showCategory(3);
    QTRY_VERIFY(counter.painted.contains(tab(*f.form, 3)));
    QCoreApplication::processEvents();
    const QList<QObject *> painted = counter.painted.keys();
    QCOMPARE(QSet<QObject *>(painted.begin(), painted.end()), (QSet<QObject *>{tab(*f.form, 1), tab(*f.form, 3)}));

    // The current tab clicked again: no tab changes its look.
    counter.painted.clear();
    f.form->showCategory(3);
    QCoreApplication::processEvents();
    QCOMPARE(itemList(*f.form)->count(), 0);
    QVERIFY(counter.painted.isEmpty());
}

void TestMainWindow::tabClickInReorderModes()
{
    FormFixture f(library(QStringLiteral("/x")), kSettings);
    f.form->load();
    // Snippet reorder mode: nothing changes.
    f.form->commands().choose(MenuItem::ReorderSnippets);
    QCOMPARE(f.form->reorder().mode(), ReorderMode::Mode::Snippets);
    f.form->showCategory(2);
    QCOMPARE(f.form->state().currentCategory, 1);
    QCOMPARE(itemList(*f.form)->count(), 6);
    f.form->commands().choose(MenuItem::ReorderSnippets); // its way out
    QCOMPARE(f.form->reorder().mode(), ReorderMode::Mode::Off);
    // Category reorder mode: only the selection moves.
    f.form->commands().choose(MenuItem::ReorderCategories);
    QCOMPARE(f.form->reorder().mode(), ReorderMode::Mode::Categories);
    f.form->showCategory(3);
    QCOMPARE(f.form->state().currentCategory, 3);
    QCOMPARE(categoryOrderList(*f.form)->currentRow(), 2);
    QCOMPARE(itemList(*f.form)->count(), 6);
    // A resize ends the mode and shows the category selected in the category order list.
    f.form->resize(f.form->size() + QSize(20, 20));
    QTRY_COMPARE(f.form->reorder().mode(), ReorderMode::Mode::Off);
    QVERIFY(categoryOrderList(*f.form)->isHidden());
    QVERIFY(upButton(*f.form)->isHidden());
    QCOMPARE(itemList(*f.form)->count(), 0); // category 3 has no snippets
}

void TestMainWindow::previewHiddenStillSetsText()
{
    // Hidden preview: the picture box stays hidden, but a picture that
    // can't be sent has its notice at the foot of the list.
    FormFixture f(library(QStringLiteral("/x")), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"a\"\r\n"));
    // The settings have no showTxt, so the preview is off. Row 3, selected next, is the picture
    // whose file is missing.
    f.form->load();
    itemList(*f.form)->setCurrentRow(3);
    // The preview text follows the selection even while nothing shows it.
    QCOMPARE(f.form->items().previewText(), QStringLiteral("`图`：/x/gone.png"));
    QVERIFY(previewPicture(*f.form)->isHidden());
    QVERIFY(previewEdit(*f.form)->isHidden());
    QVERIFY(!pictureNotice(*f.form)->isHidden());
    QVERIFY(itemList(*f.form)->geometry().contains(pictureNotice(*f.form)->geometry()));
    itemList(*f.form)->setCurrentRow(0);
    QVERIFY(pictureNotice(*f.form)->isHidden());
}

void TestMainWindow::cutOffEntriesShowFullText_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("tip"); // "" for none

    // clang-format off
    QTest::newRow("fits") << 0 << QString();
    QTest::newRow("two lines that fit as one") << 1 << QString();
    // This entry is listed in full but is too wide to be seen whole, whereas the next one is
    // already shortened in the list. Both must give the complete text.
    QTest::newRow("wider than the list") << 4 << QString(200, QChar(0x597D));
    QTest::newRow("shortened when listed") << 5 << QString(201, QChar(0x597D));
    // clang-format on
}

void TestMainWindow::cutOffEntriesShowFullText()
{
    QFETCH(int, row);
    QFETCH(QString, tip);
    FormFixture f(library(QStringLiteral("/x")), kSettings);
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    EmptyHintList *list = itemList(*f.form);
    list->scrollTo(entryIndex(list, row));
    const QPoint at(10, entryRect(list, row).center().y());
    QCOMPARE(showToolTip(list->viewport(), at), tip);
}

void TestMainWindow::cutOffTabCaptionShowsFullText()
{
    // A tab is as wide as its caption plus 160 twips, so 40 wide characters run past the default
    // window of 4000 twips.
    const QString longName(40, QChar(0x957F));
    FormFixture f(QString(), QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"%1\"\r\nh2=\"短\"\r\n").arg(longName));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    GradientButton *cut = tab(*f.form, 1);
    GradientButton *whole = tab(*f.form, 2);
    QVERIFY(cut->geometry().right() > f.form->width()); // runs past the window
    QCOMPARE(showToolTip(cut, QPoint(5, 5)), longName);
    QCOMPARE(showToolTip(whole, QPoint(5, 5)), QString());
    // Drawn cut at a whole character, with "…".
    QVERIFY(cut->shownCaption().endsWith(QChar(0x2026)));
    // Without the final "…" the drawn text must be an exact beginning of the name.
    QVERIFY(longName.startsWith(cut->shownCaption().chopped(1)));
    // The drawn text has to end before the window does, measured from the left of the tab.
    QVERIFY(cut->fontMetrics().horizontalAdvance(cut->shownCaption()) <= f.form->width() - cut->x());
    QCOMPARE(whole->shownCaption(), QStringLiteral("短"));
    // The picture box keeps its own tool tip.
    QCOMPARE(previewPicture(*f.form)->toolTip(), QStringLiteral("鼠标双击发送，右键单击用默认程序打开图片"));
}

void TestMainWindow::manyTabsScrollAndLeaveTheListRoom()
{
    // 255 categories and no stored size: the default window.
    QStringList names;
    for (int n = 1; n <= 255; ++n)
        names << QStringLiteral("分类%1").arg(n);
    FormFixture f(QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n"), settingsText(names, 255));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    MainWindow &w = *f.form;
    TabBar &tabs = w.tabs();
    QVERIFY(tabs.scrolls());
    QCOMPARE(tabs.firstShownRow(), 0);
    // The list keeps room for five entries, and it is inside the window.
    QVERIFY(w.items().listArea().height >= w.items().minimumListRoom());
    QVERIFY(itemList(w)->geometry().bottom() < w.height());
    QVERIFY(itemList(w)->isVisible());
    QVERIFY(tab(w, 1)->isVisible());
    QVERIFY(!tab(w, 255)->isVisible());
    QVERIFY(!tab(w, 0)->isVisible());
    // Tabs of the rows shown lie above the list.
    for (int n = 1; n <= 255; ++n)
        if (tab(w, n)->isVisible())
            QVERIFY(tab(w, n)->geometry().bottom() < itemList(w)->y());

    // A wheel turn over the tabs scrolls a row; the up arrow scrolls back.
    auto *up = widget<GradientButton>(w, QStringLiteral("tabsUpArrow"));
    auto *down = widget<GradientButton>(w, QStringLiteral("tabsDownArrow"));
    QVERIFY(up->isVisible() && down->isVisible() && !up->isEnabled());
    const QPoint overTabs = tab(w, 1)->geometry().center();
    QWheelEvent turn(overTabs, w.mapToGlobal(overTabs), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Sent to the window, where a turn over a tab arrives (Qt passes only
    // the turns of the real wheel on from the tab to its window).
    QApplication::sendEvent(&w, &turn);
    QCOMPARE(tabs.firstShownRow(), 1);
    QVERIFY(!tab(w, 1)->isVisible());
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(tabs.firstShownRow(), 0);

    // Down to the last row: the Help tab is there and opens the menu.
    while (down->isEnabled())
        QTest::mouseClick(down, Qt::LeftButton);
    QVERIFY(tab(w, 0)->isVisible() && tab(w, 255)->isVisible());
    QVERIFY(tab(w, 0)->geometry().bottom() < itemList(w)->y());
    QTest::mouseClick(tab(w, 0), Qt::LeftButton);
    QVERIFY(w.menu().isOpen());

    // A category made current elsewhere is scrolled into view.
    w.showCategory(255);
    tabs.markSelected(2);
    QVERIFY(tabs.isTabShown(2));
    QVERIFY(tab(w, 2)->isVisible());
}

void TestMainWindow::closeSavesWindowSettings()
{
    // 150, 300 and 4500 twips are 10, 20 and 300 whole pixels, so they come back unchanged.
    FormFixture f(QString(), QStringLiteral("[kj]\r\nleft=\"150\"\r\ntop=\"300\"\r\nwidth=\"4500\"\r\n"));
    f.form->load();
    f.form->close();
    // 8000 twips are 533.3 pixels: the window is 533 pixels, 7995 twips, high.
    COMPARE_BYTES(testutil::readBytes(f.path("set.ini")),
                  "[kj]\r\nleft=\"150\"\r\ntop=\"300\"\r\nwidth=\"4500\"\r\nheight=\"7995\"\r\n"
                  "showTxt=\"False\"\r\n");
}

void TestMainWindow::failedWriteIsShownUntilNextSuccess()
{
    FormFixture f{QString(), QString()};
    f.form->load();
    QVERIFY(statusLine(*f.form)->isHidden());
    // The result of a write is reported directly, so no disk has to fail for the test.
    store::reportWrite({false, f.path("kj.ini"), QStringLiteral("No space left on device")});
    QVERIFY(!statusLine(*f.form)->isHidden());
    QVERIFY(statusLine(*f.form)->text().contains(QStringLiteral("No space left on device")));
    // However narrow the line, its tool tip has all of it and the file.
    QVERIFY(statusLine(*f.form)->toolTip().startsWith(statusLine(*f.form)->text()));
    QVERIFY(statusLine(*f.form)->toolTip().contains(f.path("kj.ini")));
    // The list makes room for it.
    QCOMPARE(itemList(*f.form)->y(), statusLine(*f.form)->geometry().bottom() + 1);
    store::reportWrite({true, f.path("kj.ini"), {}});
    QVERIFY(statusLine(*f.form)->isHidden());
}

void TestMainWindow::storedGeometryFitsScreen_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("fillsWidth");  // as wide as the available area
    QTest::addColumn<bool>("fillsHeight"); // as high as the available area
    // The table also runs on a 1280x800 screen scaled by 2 (640x400 in
    // device-independent pixels), where the default height does not fit.
    // clang-format off
    QTest::newRow("defaults") << "" << false << false;
    QTest::newRow("a billion twips") << "width=\"1000000000\"\r\nheight=\"1000000000\"" << true << true;
    QTest::newRow("1e300") << "width=\"1e300\"\r\nheight=\"1e300\"\r\nleft=\"1e300\"\r\ntop=\"-1e300\"" << true << true;
    QTest::newRow("negative size") << "width=\"-5000\"\r\nheight=\"-1\"" << false << false;
    // None of these texts counts as a number, not even "0x20", so size and place fall back to the
    // defaults.
    QTest::newRow("garbage") << "width=\"wide\"\r\nheight=\"0x20\"\r\nleft=\"?\"\r\ntop=\"\"" << false << false;
    QTest::newRow("past the bottom right") << "left=\"11000\"\r\ntop=\"11500\"" << false << false;
    // clang-format on
}

void TestMainWindow::storedGeometryFitsScreen()
{
    QFETCH(QString, settings);
    QFETCH(bool, fillsWidth);
    QFETCH(bool, fillsHeight);
    FormFixture f(QString(), QStringLiteral("[kj]\r\n") + settings + QStringLiteral("\r\n"));
    f.form->load();
    // The width of the window frame is known only after the window has been shown.
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // Once the frame is known the outer size is applied again; it stays inside.
    QTRY_VERIFY2(room.contains(f.form->frameGeometry()), qPrintable(QStringLiteral("frame %1,%2 %3x%4 outside %5x%6")
                                                                        .arg(f.form->frameGeometry().x())
                                                                        .arg(f.form->frameGeometry().y())
                                                                        .arg(f.form->frameGeometry().width())
                                                                        .arg(f.form->frameGeometry().height())
                                                                        .arg(room.width())
                                                                        .arg(room.height())));
    QVERIFY(f.form->geometry().top() >= room.top()); // the title bar is on the screen
    // One pixel is allowed for the rounding between twips and pixels.
    if (fillsWidth)
        QVERIFY(f.form->frameGeometry().width() >= room.width() - 1);
    if (fillsHeight)
        QVERIFY(f.form->frameGeometry().height() >= room.height() - 1);
    // On a screen smaller than the smallest window, the screen sets the limit.
    QVERIFY(f.form->outerWidth() >= qMin(kMinWindowWidth, toTwips(room.width())));
    QVERIFY(f.form->outerHeight() >= qMin(kMinWindowHeight, toTwips(room.height())) - kTwipsPerPixel);
}

void TestMainWindow::maximisedCloseSavesNormalGeometry()
{
    FormFixture f(QString(),
                  QStringLiteral("[kj]\r\nleft=\"150\"\r\ntop=\"300\"\r\nwidth=\"4500\"\r\nheight=\"6600\"\r\n"));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // Waits until the height has settled with the frame counted in, so that maximising starts from
    // the stored size.
    QTRY_COMPARE(f.form->outerHeight(), 6600);
    f.form->showMaximized();
    QTRY_VERIFY(f.form->isMaximized());
    // The flag alone is not enough: if the window had not grown yet, closing it would save 4500
    // anyway and the test would prove nothing.
    QTRY_VERIFY(f.form->outerWidth() > 4500);
    f.form->close();
    COMPARE_BYTES(testutil::readBytes(f.path("set.ini")),
                  "[kj]\r\nleft=\"150\"\r\ntop=\"300\"\r\nwidth=\"4500\"\r\nheight=\"6600\"\r\n"
                  "showTxt=\"False\"\r\n");
}

void TestMainWindow::bringForwardShowsMinimisedWindow()
{
    FormFixture f{QString(), QString()};
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.form->showMinimized();
    QTRY_VERIFY(f.form->isMinimized());
    f.form->bringForward();
    QTRY_VERIFY(!f.form->isMinimized());
    QVERIFY(f.form->isVisible());
}

void TestMainWindow::outsideEditsAreShown_data()
{
    QTest::addColumn<bool>("replace"); // written beside and renamed over, as sync tools do
    QTest::newRow("edited in place") << false;
    QTest::newRow("replaced by rename") << true;
}

void TestMainWindow::outsideEditsAreShown()
{
    QFETCH(bool, replace);
    FormFixture f(QStringLiteral("[1]\r\n1=\"甲\"\r\n2=\"乙\"\r\n3=\"丙\"\r\n[2]\r\n1=\"丁\"\r\n"),
                  QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\nshowTxt=\"True\"\r\n"));
    f.form->load();
    MainWindow &w = *f.form;
    itemList(w)->setCurrentRow(1);
    QCOMPARE(w.items().previewText(), QStringLiteral("乙"));
    const auto edit = [&](const QString &name, const QString &text) {
        if (!replace) {
            f.write(name, text);
            return;
        }
        f.write(name + QStringLiteral(".new"), text);
        QVERIFY(::rename(QFile::encodeName(f.path(name + ".new")).constData(),
                         QFile::encodeName(f.path(name)).constData()) == 0);
    };

    // A snippet put in front: the selected one stays selected where it went.
    edit(QStringLiteral("kj.ini"), QStringLiteral("[1]\r\n1=\"新\"\r\n2=\"甲\"\r\n3=\"乙\"\r\n4=\"丙\"\r\n"
                                                  "[2]\r\n1=\"丁\"\r\n"));
    QTRY_COMPARE(entries(itemList(w)), (QStringList{"新", "甲", "乙", "丙"}));
    QCOMPARE(itemList(w)->currentRow(), 2);
    QCOMPARE(w.items().previewText(), QStringLiteral("乙"));

    // The selected snippet changed: the preview shows what the file holds.
    edit(QStringLiteral("kj.ini"), QStringLiteral("[1]\r\n1=\"新\"\r\n2=\"甲\"\r\n3=\"乙[fh]改\"\r\n4=\"丙\"\r\n"
                                                  "[2]\r\n1=\"丁\"\r\n"));
    QTRY_COMPARE(w.items().previewText(), QStringLiteral("乙\r\n改"));
    QCOMPARE(entries(itemList(w)), (QStringList{"新", "甲", "乙 改", "丙"}));
    QCOMPARE(itemList(w)->currentRow(), 2);
    QCOMPARE(previewEdit(w)->toPlainText(), QStringLiteral("乙\n改"));

    // A category renamed and one added; the file is watched after every
    // replacement, so later edits are seen too.
    edit(QStringLiteral("set.ini"), QStringLiteral("[kj]\r\nsun=\"3\"\r\nh1=\"常用\"\r\nh2=\"售后\"\r\nh3=\"新类\"\r\n"
                                                   "showTxt=\"True\"\r\n"));
    QTRY_COMPARE(captions(w), (QStringList{"常用", "售后", "新类"}));
    QCOMPARE(w.state().categoryCount, 3);
    QVERIFY(!tab(w, 3)->isHidden());
    QCOMPARE(w.state().currentCategory, 1);

    // The selected snippet removed: the row stays, showing the next one.
    edit(QStringLiteral("kj.ini"), QStringLiteral("[1]\r\n1=\"新\"\r\n2=\"甲\"\r\n3=\"丙\"\r\n"));
    QTRY_COMPARE(entries(itemList(w)), (QStringList{"新", "甲", "丙"}));
    QCOMPARE(itemList(w)->currentRow(), 2);
    QCOMPARE(w.items().previewText(), QStringLiteral("丙"));

    // The current category gone: the last one left is shown.
    w.showCategory(3);
    edit(QStringLiteral("set.ini"), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nshowTxt=\"True\"\r\n"));
    QTRY_COMPARE(captions(w), QStringList{"常用"});
    QCOMPARE(w.state().currentCategory, 1);
    QCOMPARE(entries(itemList(w)), (QStringList{"新", "甲", "丙"}));
}

void TestMainWindow::outsideEditElsewhereKeepsTheListAndDropsTheOldCopy()
{
    // Another program changes only category 2 while category 1 is shown,
    // scrolled down with an entry selected: the list stays as it is, and
    // the copy of kj.ini it was listed from is not kept beside the new one.
    QString kj = QStringLiteral("[1]\r\n");
    for (int n = 1; n <= 300; ++n)
        kj += QStringLiteral("%1=\"第%1条\"\r\n").arg(n);
    FormFixture f(kj + QStringLiteral("[2]\r\n1=\"丁\"\r\n"),
                  QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\n"));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    EmptyHintList *list = itemList(*f.form);
    list->setCurrentRow(250);
    list->scrollTo(entryIndex(list, 250));
    const int scrolled = list->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    const QStringList listed = entries(list);
    // The section the list reads from, and the whole file as the store
    // keeps it (a small one; a large one is not kept while a section of it
    // is all that is shown).
    const std::weak_ptr<const store::ProfileDocument> shown = store::loadProfileSection(f.path("kj.ini"), "1").doc;
    QVERIFY(!shown.expired());
    const std::weak_ptr<const store::ProfileDocument> before = store::loadProfile(f.path("kj.ini")).doc;
    QCOMPARE(!before.expired(), QFileInfo(f.path("kj.ini")).size() <= store::profileCacheLimits().strongBytes);

    f.write(QStringLiteral("kj.ini"), kj + QStringLiteral("[2]\r\n1=\"丁\"\r\n2=\"戊\"\r\n"));
    QTRY_VERIFY(shown.expired());
    QVERIFY(before.expired());
    QCOMPARE(entries(list), listed);
    QCOMPARE(list->currentRow(), 250);
    QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    QCOMPARE(f.form->items().previewText(), QStringLiteral("第251条"));
    f.form->showCategory(2);
    QCOMPARE(entries(list), (QStringList{QStringLiteral("丁"), QStringLiteral("戊")}));
}

void TestMainWindow::largeLibraryKeepsOnlyTheShownSection()
{
    // kj.ini read as a large library is: by sections, the whole document
    // kept only while someone holds it. Every step runs without the event
    // loop, so nothing but the step itself loads anything.
    struct ReadBySections {
        const store::ProfileCacheLimits before = store::profileCacheLimits();
        ReadBySections() { store::setProfileCacheLimits({0, 64}); }
        ~ReadBySections() { store::setProfileCacheLimits(before); }
    } bySections;
    const QString kj = QStringLiteral("[1]\r\n1=\"甲\"\r\n2=\"乙\"\r\n[2]\r\n1=\"丙\"\r\n[3]\r\n1=\"丁\"\r\n");
    FormFixture f(kj, QStringLiteral("[kj]\r\nsun=\"3\"\r\nh1=\"a\"\r\nh2=\"b\"\r\nh3=\"c\"\r\n"));
    const QString path = f.path(QStringLiteral("kj.ini"));
    // Whether anyone but the caller holds the whole file's document.
    const auto wholeFileHeld = [&path] { return store::loadProfile(path).doc.use_count() > 1; };
    EmptyHintList *list = itemList(*f.form);

    f.form->load();
    QCOMPARE(entries(list), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    QCOMPARE(f.form->items().previewText(), QStringLiteral("甲"));
    QVERIFY(!wholeFileHeld());
    const std::weak_ptr<const store::ProfileDocument> first = store::loadProfileSection(path, "1").doc;
    QVERIFY(!first.expired()); // the list's

    f.form->showCategory(3);
    QCOMPARE(entries(list), QStringList{QStringLiteral("丁")});
    QCOMPARE(f.form->items().entryFullText(0), QStringLiteral("丁"));
    QVERIFY(!wholeFileHeld());
    QVERIFY(first.expired());

    // Changed by another program: section 3 moved and grew.
    f.write(QStringLiteral("kj.ini"), QStringLiteral("[3]\r\n1=\"丁\"\r\n2=\"戊\"\r\n") + kj.left(kj.indexOf("[3]")));
    f.form->disk().reload();
    QCOMPARE(entries(list), (QStringList{QStringLiteral("丁"), QStringLiteral("戊")}));
    f.form->items().selectRow(1);
    QCOMPARE(f.form->items().previewText(), QStringLiteral("戊"));
    QVERIFY(!wholeFileHeld());
}

void TestMainWindow::unreadableFileIsSaidAndKept_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("kj.ini") << "kj.ini";
    QTest::newRow("set.ini") << "set.ini";
}

void TestMainWindow::unreadableFileIsSaidAndKept()
{
    QFETCH(QString, file);
    FormFixture f(QStringLiteral("[1]\r\n1=\"甲\"\r\n"), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\n"));
    QFile::remove(f.path(file));
    QVERIFY(QDir(f.dir.path()).mkdir(file)); // a folder where the file should be
    f.form->load();
    MainWindow &w = *f.form;
    QVERIFY(!statusLine(w)->isHidden());
    QVERIFY2(statusLine(w)->text().contains(file), qPrintable(statusLine(w)->text()));
    QCOMPARE(itemList(w)->y(), statusLine(w)->geometry().bottom() + 1);

    // A snippet added, then the window closed: nothing is written over the
    // file that could not be read, and the line stays.
    w.edits().apply(dialogs::SnippetEdit{dialogs::SnippetCommand::Add, QStringLiteral("新的"), QString()});
    w.close();
    QVERIFY(QFileInfo(f.path(file)).isDir());
    QVERIFY(!statusLine(w)->isHidden());
    QVERIFY2(statusLine(w)->text().contains(file), qPrintable(statusLine(w)->text()));
}

void TestMainWindow::badCategoryCountShowsNamedCategories_data()
{
    QTest::addColumn<QString>("sun");
    QTest::newRow("above 255") << "300";
    QTest::newRow("negative") << "-2";
    QTest::newRow("not a number") << "abc";
    QTest::newRow("empty") << "";
}

void TestMainWindow::badCategoryCountShowsNamedCategories()
{
    QFETCH(QString, sun);
    FormFixture f(QStringLiteral("[1]\r\n1=\"甲\"\r\n[2]\r\n1=\"乙\"\r\n"),
                  QStringLiteral("[kj]\r\nsun=\"%1\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\nh4=\"隔开的\"\r\n").arg(sun));
    f.form->load();
    MainWindow &w = *f.form;
    QCOMPARE(captions(w), (QStringList{"常用", "发货"}));
    QCOMPARE(w.state().categoryCount, 2);
    QCOMPARE(entries(itemList(w)), QStringList{"甲"});
    QVERIFY(!statusLine(w)->isHidden());
    QVERIFY2(statusLine(w)->text().contains(QStringLiteral("sun=\"%1\"").arg(sun)), qPrintable(statusLine(w)->text()));
    w.showCategory(2);
    QCOMPARE(entries(itemList(w)), QStringList{"乙"});
}

void TestMainWindow::emptyListHint_data()
{
    QTest::addColumn<QString>("kj");
    QTest::addColumn<QString>("set");
    QTest::addColumn<int>("tab");      // category tab clicked, 0 for none
    QTest::addColumn<bool>("reorder"); // the categories reordered then
    QTest::addColumn<bool>("hint");

    const QString lib = library(QStringLiteral("/x"));
    // clang-format off
    QTest::newRow("empty folder") << QString() << QString() << 0 << false << true;
    QTest::newRow("categories, no snippets") << QString() << kSettings << 0 << false << true;
    QTest::newRow("category with snippets") << lib << kSettings << 0 << false << false;
    QTest::newRow("empty category") << lib << kSettings << 3 << false << true;
    QTest::newRow("back to a category with snippets") << lib << kSettings << 2 << false << false;
    // The category is empty here as well, but the hint does not belong in the reorder mode.
    QTest::newRow("empty category, categories reordered") << lib << kSettings << 3 << true << false;
    // clang-format on
}

void TestMainWindow::emptyListHint()
{
    QFETCH(QString, kj);
    QFETCH(QString, set);
    QFETCH(int, tab);
    QFETCH(bool, reorder);
    QFETCH(bool, hint);
    FormFixture f(kj, set);
    f.form->load();
    if (tab > 0) {
        f.form->showCategory(3);
        f.form->showCategory(tab);
    }
    if (reorder)
        f.form->commands().choose(MenuItem::ReorderCategories);
    QCOMPARE(f.form->items().showsEmptyHint(), hint);
    EmptyHintList *list = itemList(*f.form);
    if (hint)
        QCOMPARE(list->count(), 0); // painted, not listed
    if (list->count() == 0)
        QCOMPARE(paintsInViewport(list), hint);
    QCOMPARE(ItemView::emptyListHint(), QStringLiteral("右键单击这里或点击「帮助」，添加分类和回复"));
}

void TestMainWindow::emptyListHintTakesNoClick()
{
    // Clicks on the hint are clicks on an empty list: a right-click opens
    // the menu, a double-click pastes nothing, nothing is stored.
    FormFixture f{QString(), QString()};
    f.form->load();
    QVERIFY(f.form->items().showsEmptyHint());
    EmptyHintList *list = itemList(*f.form);
    const QPoint onHint(list->viewport()->width() / 2, 12);
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, onHint);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, onHint);
    QVERIFY(f.form->menu().isOpen());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onHint);
    QVERIFY(!f.form->menu().isOpen());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, onHint);
    QCOMPARE(list->count(), 0);
    QCOMPARE(list->currentRow(), -1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    QVERIFY(f.platform.recording->keyEvents().isEmpty());
    QVERIFY(!QFile::exists(f.path(QStringLiteral("kj.ini"))));
    QVERIFY(f.form->items().showsEmptyHint());
}

// Widgets need an application object, which this macro creates before the tests run.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
