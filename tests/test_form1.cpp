// The main window under the offscreen platform: start-up, tabs, the item
// list and the preview.
#include "dialogs/pendingcommands.h"
#include "formfixture.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/tabbar.h"
#include "testutil.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>

#include <cstdio>

using namespace mainwin;
using formtest::captions;
using formtest::entries;

namespace {

// Three categories with the preview switched on. The matching library text has sections only for
// categories 1 and 2, so tab 3 stands for a category with no snippets.
const QString kSettings = QStringLiteral("[kj]\r\nsun=\"3\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\nh3=\"售后\"\r\n"
                                         "showTxt=\"True\"\r\n");

// Builds a snippet file whose pictures live in `dir`. In category 1 the empty key 7 ends the list,
// so six entries are shown and key 8 never appears. Keys 5 and 6 sit on either side of the list's
// 200-character limit. The three-argument arg() fills all places in one pass, so a percent sign in
// `dir` is not taken for a place marker.
QString library(const QString &dir)
{
    return QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"第一行[fh]第二行\"\r\n3=\"`图`：%1/pic.png\"\r\n"
                          "4=\"`图`：%1/gone.png\"\r\n5=\"%2\"\r\n6=\"%3\"\r\n7=\"\"\r\n8=\"not listed\"\r\n"
                          "[2]\r\n1=\"好的，马上发货\"\r\n")
        .arg(dir, QString(200, QChar(0x597D)), QString(201, QChar(0x597D)));
}

// Asks `widget` for its tool tip at `pos`, as Qt does when the pointer
// rests there; returns the text shown, "" when none is.
QString showToolTip(QWidget *widget, const QPoint &pos)
{
    // The tool tip is one object shared by the whole application and may stay up briefly after
    // hideText(). Without the wait, a tip left from an earlier call could be read as the answer to
    // this one.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible() && QToolTip::text().isEmpty(); }, 5000))
        return QStringLiteral("(the last tool tip stayed)");
    // The event carries the position twice, relative to the widget and to the screen. sendEvent()
    // delivers it before returning, so the tip can be read straight afterwards.
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Every test builds its own FormFixture and writes its files before load(),
// so no test depends on what another left on disk.
class TestForm1 : public QObject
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
    void tabClickInReorderModes();
    void previewHiddenStillSetsText();
    void cutOffEntriesShowFullText_data();
    void cutOffEntriesShowFullText();
    void cutOffTabCaptionShowsFullText();
    void closeSavesWindowSettings();
    void failedWriteIsShownUntilNextSuccess();
    void storedGeometryFitsScreen_data();
    void storedGeometryFitsScreen();
    void maximisedCloseSavesNormalGeometry();
    void bringForwardShowsMinimisedWindow();
    void outsideEditsAreShown_data();
    void outsideEditsAreShown();
    void unreadableFileIsSaidAndKept_data();
    void unreadableFileIsSaidAndKept();
    void badCategoryCountShowsNamedCategories_data();
    void badCategoryCountShowsNamedCategories();
};

void TestForm1::firstStartWithoutSettings()
{
    // The braces matter: with round brackets, this line would declare a function taking two
    // function parameters instead of creating a fixture.
    FormFixture f{QString(), QString()};
    f.form->load();
    Form1 &w = *f.form;
    // Whole pixels: 4000 twips are 266.7 pixels, shown as 267.
    QCOMPARE(w.outerWidth(), toTwips(toPixels(4000)));
    // 8000 twips at 15 to the pixel are 533.3 pixels, which become 533, so the height read back is
    // 7995.
    QCOMPARE(w.outerHeight(), toTwips(toPixels(8000)));
    // Centring can end between two pixels, so the position may be off by up to one pixel's worth
    // of twips.
    QVERIFY(qAbs(w.leftTwips() - (w.screenWidth() - 4000) / 2) <= kTwipsPerPixel);
    QVERIFY(qAbs(w.topTwips() - (w.screenHeight() - 8000) / 2) <= kTwipsPerPixel);
    // With no settings there are no categories, and the Help tab at index 0 is the only one.
    QCOMPARE(w.zqButtons_H1->count(), 1);
    QCOMPARE(w.zqButtons_H1->at(0)->caption(), QStringLiteral("帮助"));
    QCOMPARE(w.tabs().tabLeft(0), 0);
    QCOMPARE(w.items().list1.top, 350);
    QCOMPARE(w.List1->count(), 0);
    QVERIFY(w.Text1->isHidden());
    QVERIFY(w.Image2->isHidden());
    QCOMPARE(w.windowTitle(), QStringLiteral("Velmora"));
    QVERIFY(!QFile::exists(f.path("set.ini"))); // nothing written before close
}

void TestForm1::missingNameGivesTabZero()
{
    // `sun` promises two categories but h2 is absent. The tab is still made, and its caption is
    // the text "0".
    FormFixture f(QString(), QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"客服\"\r\n"));
    f.form->load();
    QCOMPARE(f.form->zqButtons_H1->count(), 3);
    QCOMPARE(f.form->tabs().caption(1), QStringLiteral("客服"));
    QCOMPARE(f.form->tabs().caption(2), QStringLiteral("0"));
    // Category 1 is selected after loading, which is why its button alone has the selected look.
    QCOMPARE(f.form->zqButtons_H1->at(1)->look(), ButtonLook::Selected);
    QCOMPARE(f.form->zqButtons_H1->at(2)->look(), ButtonLook::Normal);
    // Tab width rule: the caption's width plus 160 twips.
    QCOMPARE(f.form->tabs().tabWidth(1), f.form->tabs().measure(QStringLiteral("客服")));
    QVERIFY(f.form->tabs().tabWidth(1) > 160);
    // Neighbouring tabs are 5 twips apart, so the left edge of tab 2 follows from the measured
    // width of tab 1.
    QCOMPARE(f.form->tabs().tabLeft(2), f.form->tabs().tabWidth(1) + 5);
}

void TestForm1::lowerCaseTrueHidesPreview()
{
    // The comparison with "True" is case-sensitive: "true" counts as off, just as a missing key
    // does.
    FormFixture f(QString(), QStringLiteral("[kj]\r\nshowTxt=\"true\"\r\n"));
    f.form->load();
    QVERIFY(!f.form->state().previewShown);
    QVERIFY(f.form->Text1->isHidden());
    // With the preview hidden, the list takes all the height from its top edge down to the bottom
    // of the client area.
    QCOMPARE(f.form->items().list1.height, f.form->clientHeight() - f.form->items().list1.top);
}

// Each axis is judged alone: a coordinate that is off the screen, negative or not a number is
// replaced by the centred one, while a good value on the other axis is kept.
void TestForm1::storedPlace_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("centredX");
    QTest::addColumn<bool>("centredY");
    QTest::newRow("at the origin") << "0"
                                   << "0" << false << false;
    QTest::newRow("beyond the screen") << "999999"
                                       << "30" << true << false;
    // The left value of 45 twips is exactly 3 pixels and stays, although the top value beside it
    // is rejected.
    QTest::newRow("negative top") << "45"
                                  << "-300" << false << true;
    QTest::newRow("not a number") << "abc"
                                  << "" << true << true;
}

void TestForm1::storedPlace()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(bool, centredX);
    QFETCH(bool, centredY);
    FormFixture f(QString(), QStringLiteral("[kj]\r\nleft=\"%1\"\r\ntop=\"%2\"\r\n").arg(left, top));
    f.form->load();
    // No size is stored in these rows, so the window has the default 4000 by 8000 twips and the
    // centre is worked out from those numbers.
    const int x = centredX ? (f.form->screenWidth() - 4000) / 2 : left.toInt();
    const int y = centredY ? (f.form->screenHeight() - 8000) / 2 : top.toInt();
    QVERIFY2(qAbs(f.form->leftTwips() - x) <= kTwipsPerPixel, qPrintable(QString::number(f.form->leftTwips())));
    QVERIFY2(qAbs(f.form->topTwips() - y) <= kTwipsPerPixel, qPrintable(QString::number(f.form->topTwips())));
}

void TestForm1::narrowStoredWidthIsWidened()
{
    FormFixture f(QString(), QStringLiteral("[kj]\r\nwidth=\"2000\"\r\nheight=\"3000\"\r\n"));
    f.form->load();
    // Sizes below the minimum are raised to it, 2000 to 3000 and 3000 to 6000. Both minimums are
    // whole pixels, 200 and 400, so the comparison can be exact.
    QCOMPARE(f.form->outerWidth(), 3000);
    QCOMPARE(f.form->outerHeight(), 6000);
}

void TestForm1::listsCategoryOne()
{
    QTemporaryDir pics;
    FormFixture f(library(QStringLiteral("D:\\pics")), kSettings);
    f.form->load();
    // List entries are display forms of the stored text: [fh] becomes a space, a picture entry
    // becomes its file name followed by its full path, and a text over 200 characters is cut to
    // 200 with "……" added. The text of exactly 200 characters is left whole.
    QCOMPARE(entries(f.form->List1),
             (QStringList{QStringLiteral("亲，在的"), QStringLiteral("第一行 第二行"),
                          QStringLiteral("{图}:pic.png {地址}：D:\\pics/pic.png"),
                          QStringLiteral("{图}:gone.png {地址}：D:\\pics/gone.png"), QString(200, QChar(0x597D)),
                          QString(200, QChar(0x597D)) + QStringLiteral("……")}));
    // Loading selects the first row, and that selection is what fills the preview.
    QCOMPARE(f.form->List1->currentRow(), 0);
    QCOMPARE(f.form->items().previewText(), QStringLiteral("亲，在的"));
    QCOMPARE(f.form->state().currentCategory, 1);
}

void TestForm1::textPreviewHasRealLineBreaks()
{
    FormFixture f(library(QStringLiteral("/nowhere")), kSettings);
    f.form->load();
    // Rows count from 0 and file keys from 1, so row 1 is key 2, the text with [fh] in it.
    f.form->List1->setCurrentRow(1);
    // The same [fh] that the list shows as a space is a CR LF pair in the preview text, which the
    // text box turns into two blocks.
    QCOMPARE(f.form->items().previewText(), QStringLiteral("第一行\r\n第二行"));
    QCOMPARE(f.form->Text1->document()->blockCount(), 2);
    QVERIFY(!f.form->Text1->isHidden());
    QVERIFY(f.form->Image2->isHidden());
}

void TestForm1::picturePreview()
{
    FormFixture f(QString(), kSettings);
    // The library needs the path of the fixture's folder, which exists only once the fixture is
    // built. So kj.ini is written here, still ahead of load().
    f.write(QStringLiteral("kj.ini"), library(f.dir.path()));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(f.path("pic.png")));
    f.form->load();
    f.form->List1->setCurrentRow(2);
    QVERIFY(!f.form->Image2->isHidden());
    QVERIFY(f.form->Text1->isHidden());
    QVERIFY(f.form->Frame1->isHidden());
    // The tag holds the path of the picture on show. It is empty when the picture could not be
    // loaded, as the next test checks.
    QCOMPARE(f.form->Image2->tag(), f.path("pic.png"));
    QCOMPARE(f.form->Image2->image().size(), QSize(40, 30));
    // The picture box has exactly the preview text box's rectangle.
    QCOMPARE(f.form->Image2->geometry(), f.form->Text1->geometry());
}

void TestForm1::missingPictureShowsNotice()
{
    FormFixture f(QString(), kSettings);
    f.write(QStringLiteral("kj.ini"), library(f.dir.path()));
    // A file that is no picture at all gets a notice that says so.
    QFile bad(f.path("pic.png"));
    // The file must be closed before the form reads it, or the bytes could still be sitting in the
    // buffer.
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    f.form->load();
    // Row 3 names a file that does not exist and row 2 one that is not an image. Going straight
    // from one to the other also checks that the first notice's text and tool tip are replaced.
    for (int row : {3, 2}) {
        f.form->List1->setCurrentRow(row);
        const bool gone = row == 3;
        const QString path = f.path(gone ? "gone.png" : "pic.png");
        QVERIFY(!f.form->Frame1->isHidden());
        // The picture box stays visible but empty, as the background on which the notice is
        // centred.
        QVERIFY(!f.form->Image2->isHidden());
        QVERIFY(f.form->Image2->image().isNull());
        QCOMPARE(f.form->Image2->tag(), QString());
        QCOMPARE(f.form->Label1->toolTip(), gone ? QStringLiteral("丢失图片原地址:") + path : path);
        QCOMPARE(f.form->Label1->text(), gone ? QStringLiteral("此图片的文件已丢失!") : QStringLiteral("不是图片文件"));
        const ItemView &v = f.form->items();
        // The notice is centred in the picture box: half the spare height, plus the box's own top
        // because both are placed in the same coordinates.
        QCOMPARE(v.frame1.top, (v.image2.height - ItemView::kFrame1Height) / 2 + v.image2.top);
        QCOMPARE(v.frame1.left, (v.text1.width - ItemView::kFrame1Width) / 2);
    }
    // Back to a text: the notice goes.
    f.form->List1->setCurrentRow(0);
    QVERIFY(f.form->Frame1->isHidden());
    QVERIFY(!f.form->Text1->isHidden());
}

void TestForm1::tabClickShowsItsCategory()
{
    FormFixture f(library(QStringLiteral("/x")), kSettings);
    f.form->load();
    // Tab 0 is Help, so a tab's index is also its category number.
    f.form->tabs().click(2);
    QCOMPARE(f.form->state().currentCategory, 2);
    QCOMPARE(entries(f.form->List1), QStringList{QStringLiteral("好的，马上发货")});
    QCOMPARE(f.form->items().previewText(), QStringLiteral("好的，马上发货"));
    QCOMPARE(f.form->zqButtons_H1->at(1)->look(), ButtonLook::Normal);
    QCOMPARE(f.form->zqButtons_H1->at(2)->look(), ButtonLook::Selected);
    // A category without a section: an empty list and preview.
    f.form->tabs().click(3);
    QCOMPARE(f.form->List1->count(), 0);
    QCOMPARE(f.form->items().previewText(), QString());
    // The Help tab's click does nothing.
    f.form->tabs().click(0);
    // Category 3 is still current, because a click on Help leaves the selection where it was.
    QCOMPARE(f.form->state().currentCategory, 3);
}

void TestForm1::tabClickInReorderModes()
{
    FormFixture f(library(QStringLiteral("/x")), kSettings);
    f.form->load();
    // Snippet reorder mode: nothing changes.
    f.form->Command1->show();
    // Whether Command1 is visible is what tells the form that snippets are being reordered, so
    // showing the button is enough to enter the mode.
    f.form->tabs().click(2);
    QCOMPARE(f.form->state().currentCategory, 1);
    QCOMPARE(f.form->List1->count(), 6);
    // Category reorder mode: only the selection moves.
    f.form->List2->addItems({"a", "b", "c"});
    // Command1 is still visible here, so this also shows that a visible List2 takes precedence:
    // the click now moves the selection.
    f.form->List2->show();
    f.form->tabs().click(3);
    QCOMPARE(f.form->state().currentCategory, 3);
    // Category 3 is row 2 of List2, since categories count from 1 and rows from 0.
    QCOMPARE(f.form->List2->currentRow(), 2);
    // List1 still holds the six snippets of category 1. It is refilled only when the mode ends.
    QCOMPARE(f.form->List1->count(), 6);
    // A resize ends the mode and shows the category selected in List2.
    f.form->items().buju3();
    QVERIFY(f.form->List2->isHidden());
    QVERIFY(f.form->Command1->isHidden());
    QCOMPARE(f.form->List1->count(), 0); // category 3 has no snippets
}

void TestForm1::previewHiddenStillSetsText()
{
    // Hidden preview: the picture box stays hidden, but a picture that
    // can't be sent has its notice at the foot of the list.
    FormFixture f(library(QStringLiteral("/x")), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"a\"\r\n"));
    // The settings have no showTxt key, which leaves the preview hidden.
    f.form->load();
    f.form->List1->setCurrentRow(3);
    // The preview text is kept up to date even when it can't be seen, and for this picture entry
    // it is the stored text with its marker.
    QCOMPARE(f.form->items().previewText(), QStringLiteral("`图`：/x/gone.png"));
    QVERIFY(f.form->Image2->isHidden());
    QVERIFY(f.form->Text1->isHidden());
    QVERIFY(!f.form->Frame1->isHidden());
    QVERIFY(f.form->List1->geometry().contains(f.form->Frame1->geometry()));
    f.form->List1->setCurrentRow(0);
    QVERIFY(f.form->Frame1->isHidden());
}

void TestForm1::cutOffEntriesShowFullText_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("tip"); // "" for none

    // clang-format off
    QTest::newRow("fits") << 0 << QString();
    // This entry is stored as two lines but listed as one with a space. The tip depends on whether
    // that listed line fits.
    QTest::newRow("two lines that fit as one") << 1 << QString();
    QTest::newRow("wider than the list") << 4 << QString(200, QChar(0x597D));
    // The tip gives the stored text with all 201 characters, not the shortened entry ending in
    // "……".
    QTest::newRow("shortened when listed") << 5 << QString(201, QChar(0x597D));
    // clang-format on
}

void TestForm1::cutOffEntriesShowFullText()
{
    QFETCH(int, row);
    QFETCH(QString, tip);
    FormFixture f(library(QStringLiteral("/x")), kSettings);
    f.form->load();
    // Item rectangles and tip positions mean something only once the window is on screen and laid
    // out.
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QListWidget *list = f.form->List1;
    // The row may lie below the visible part of the list. Scrolling to it first puts the point
    // asked about inside the viewport.
    list->scrollToItem(list->item(row));
    const QPoint at(10, list->visualItemRect(list->item(row)).center().y());
    // Item views receive tool tip events through their viewport, and visualItemRect() uses the
    // viewport's coordinates, so the event goes there and not to the list itself.
    QCOMPARE(showToolTip(list->viewport(), at), tip);
}

void TestForm1::cutOffTabCaptionShowsFullText()
{
    const QString longName(40, QChar(0x957F));
    FormFixture f(QString(), QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"%1\"\r\nh2=\"短\"\r\n").arg(longName));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    GradientButton *cut = f.form->zqButtons_H1->at(1);
    GradientButton *whole = f.form->zqButtons_H1->at(2);
    QVERIFY(cut->geometry().right() > f.form->width()); // runs past the window
    QCOMPARE(showToolTip(cut, QPoint(5, 5)), longName);
    QCOMPARE(showToolTip(whole, QPoint(5, 5)), QString());
    // The picture box keeps its own tool tip.
    QCOMPARE(f.form->Image2->toolTip(), QStringLiteral("鼠标双击发送，右键单击用默认程序打开图片"));
}

void TestForm1::closeSavesWindowSettings()
{
    // The stored values are whole pixels (150, 300 and 4500 twips are 10, 20 and 300 pixels), so
    // they come back unchanged. The missing height takes the default.
    FormFixture f(QString(), QStringLiteral("[kj]\r\nleft=\"150\"\r\ntop=\"300\"\r\nwidth=\"4500\"\r\n"));
    f.form->load();
    f.form->close();
    // 8000 twips are 533.3 pixels: the window is 533 pixels, 7995 twips, high.
    COMPARE_BYTES(testutil::readBytes(f.path("set.ini")),
                  "[kj]\r\nleft=\"150\"\r\ntop=\"300\"\r\nwidth=\"4500\"\r\nheight=\"7995\"\r\n"
                  "showTxt=\"False\"\r\n");
}

void TestForm1::failedWriteIsShownUntilNextSuccess()
{
    FormFixture f{QString(), QString()};
    f.form->load();
    QVERIFY(f.form->writeErrorBar->isHidden());
    // The result is reported directly, so no full disk is needed. The fields are success, file and
    // error text, and the form has reacted by the time the call returns.
    store::reportWrite({false, f.path("kj.ini"), QStringLiteral("No space left on device")});
    QVERIFY(!f.form->writeErrorBar->isHidden());
    QVERIFY(f.form->writeErrorBar->text().contains(QStringLiteral("No space left on device")));
    // However narrow the line, its tool tip has all of it and the file.
    QVERIFY(f.form->writeErrorBar->toolTip().startsWith(f.form->writeErrorBar->text()));
    QVERIFY(f.form->writeErrorBar->toolTip().contains(f.path("kj.ini")));
    // The list makes room for it.
    QCOMPARE(f.form->List1->y(), f.form->writeErrorBar->geometry().bottom() + 1);
    // A later success for the same file clears the line.
    store::reportWrite({true, f.path("kj.ini"), {}});
    QVERIFY(f.form->writeErrorBar->isHidden());
}

// The rows hold raw lines for the [kj] section. The flags are true only where the stored size is
// too large and must be cut down to the available area.
void TestForm1::storedGeometryFitsScreen_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("fillsWidth");  // as wide as the available area
    QTest::addColumn<bool>("fillsHeight"); // as high as the available area
    // The table also runs on a 1280x800 screen scaled by 2 (640x400 in
    // device-independent pixels), where the default height does not fit.
    // clang-format off
    QTest::newRow("defaults") << "" << false << false;
    QTest::newRow("a billion twips") << "width=\"1000000000\"\r\nheight=\"1000000000\"" << true << true;
    // 1e300 is a valid number but far outside the range of int, so it has to be limited before it
    // is converted. As a size it fills the screen like any other value that is too large.
    QTest::newRow("1e300") << "width=\"1e300\"\r\nheight=\"1e300\"\r\nleft=\"1e300\"\r\ntop=\"-1e300\"" << true << true;
    QTest::newRow("negative size") << "width=\"-5000\"\r\nheight=\"-1\"" << false << false;
    QTest::newRow("garbage") << "width=\"wide\"\r\nheight=\"0x20\"\r\nleft=\"?\"\r\ntop=\"\"" << false << false;
    // The two values are about 733 and 767 pixels. The default window of 267 by 533 pixels placed
    // there would reach to about 1000 across and 1300 down.
    QTest::newRow("past the bottom right") << "left=\"11000\"\r\ntop=\"11500\"" << false << false;
    // clang-format on
}

void TestForm1::storedGeometryFitsScreen()
{
    QFETCH(QString, settings);
    QFETCH(bool, fillsWidth);
    QFETCH(bool, fillsHeight);
    FormFixture f(QString(), QStringLiteral("[kj]\r\n") + settings + QStringLiteral("\r\n"));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // The available geometry leaves out panels and docks, so it can be smaller than the screen.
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
    // One pixel of slack allows for rounding between twips and pixels.
    if (fillsWidth)
        QVERIFY(f.form->frameGeometry().width() >= room.width() - 1);
    if (fillsHeight)
        QVERIFY(f.form->frameGeometry().height() >= room.height() - 1);
    // The minimum size gives way on a small screen: 640x400 pixels are 9600 by 6000 twips at most,
    // and the window need be no larger than the room there is.
    QVERIFY(f.form->outerWidth() >= qMin(kMinWindowWidth, toTwips(room.width())));
    QVERIFY(f.form->outerHeight() >= qMin(kMinWindowHeight, toTwips(room.height())) - kTwipsPerPixel);
}

void TestForm1::maximisedCloseSavesNormalGeometry()
{
    FormFixture f(QString(),
                  QStringLiteral("[kj]\r\nleft=\"150\"\r\ntop=\"300\"\r\nwidth=\"4500\"\r\nheight=\"6600\"\r\n"));
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // The outer size settles only after the frame is known. Maximising earlier could record a
    // normal size that is not yet the stored 6600.
    QTRY_COMPARE(f.form->outerHeight(), 6600);
    f.form->showMaximized();
    QTRY_VERIFY(f.form->isMaximized());
    // Being flagged as maximised is not enough: the wider size must have arrived, or the check on
    // the saved width would prove nothing.
    QTRY_VERIFY(f.form->outerWidth() > 4500);
    f.form->close();
    COMPARE_BYTES(testutil::readBytes(f.path("set.ini")),
                  "[kj]\r\nleft=\"150\"\r\ntop=\"300\"\r\nwidth=\"4500\"\r\nheight=\"6600\"\r\n"
                  "showTxt=\"False\"\r\n");
}

void TestForm1::bringForwardShowsMinimisedWindow()
{
    FormFixture f{QString(), QString()};
    f.form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.form->showMinimized();
    QTRY_VERIFY(f.form->isMinimized());
    f.form->bringForward();
    // Window state changes can arrive through the event loop, so the test waits for them instead
    // of checking once.
    QTRY_VERIFY(!f.form->isMinimized());
    QVERIFY(f.form->isVisible());
}

void TestForm1::outsideEditsAreShown_data()
{
    QTest::addColumn<bool>("replace"); // written beside and renamed over, as sync tools do
    QTest::newRow("edited in place") << false;
    QTest::newRow("replaced by rename") << true;
}

void TestForm1::outsideEditsAreShown()
{
    QFETCH(bool, replace);
    FormFixture f(QStringLiteral("[1]\r\n1=\"甲\"\r\n2=\"乙\"\r\n3=\"丙\"\r\n[2]\r\n1=\"丁\"\r\n"),
                  QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\nshowTxt=\"True\"\r\n"));
    f.form->load();
    Form1 &w = *f.form;
    w.List1->setCurrentRow(1);
    QCOMPARE(w.items().previewText(), QStringLiteral("乙"));
    // A QVERIFY that fails inside this lambda returns from the lambda only. The failure is
    // recorded, but the test body carries on.
    const auto edit = [&](const QString &name, const QString &text) {
        if (!replace) {
            f.write(name, text);
            return;
        }
        f.write(name + QStringLiteral(".new"), text);
        // The system's rename() replaces an existing target in one step, while QFile::rename()
        // refuses when the target exists. The new file is written in the same folder, so the
        // rename stays within one file system.
        QVERIFY(::rename(QFile::encodeName(f.path(name + ".new")).constData(),
                         QFile::encodeName(f.path(name)).constData()) == 0);
    };

    // A snippet put in front: the selected one stays selected where it went.
    edit(QStringLiteral("kj.ini"), QStringLiteral("[1]\r\n1=\"新\"\r\n2=\"甲\"\r\n3=\"乙\"\r\n4=\"丙\"\r\n"
                                                  "[2]\r\n1=\"丁\"\r\n"));
    // The change is noticed through the event loop, so each edit is followed by a wait on
    // something that only the new file content can produce.
    QTRY_COMPARE(entries(w.List1), (QStringList{"新", "甲", "乙", "丙"}));
    // "乙" was row 1 and is now row 2: the selection follows the text, not the row number.
    QCOMPARE(w.List1->currentRow(), 2);
    QCOMPARE(w.items().previewText(), QStringLiteral("乙"));

    // The selected snippet changed: the preview shows what the file holds.
    edit(QStringLiteral("kj.ini"), QStringLiteral("[1]\r\n1=\"新\"\r\n2=\"甲\"\r\n3=\"乙[fh]改\"\r\n4=\"丙\"\r\n"
                                                  "[2]\r\n1=\"丁\"\r\n"));
    QTRY_COMPARE(w.items().previewText(), QStringLiteral("乙\r\n改"));
    QCOMPARE(entries(w.List1), (QStringList{"新", "甲", "乙 改", "丙"}));
    QCOMPARE(w.List1->currentRow(), 2);
    // The text box separates lines with a single line feed, whereas previewText() gives CR LF.
    QCOMPARE(w.Text1->toPlainText(), QStringLiteral("乙\n改"));

    // A category renamed and one added; the file is watched after every
    // replacement, so later edits are seen too.
    edit(QStringLiteral("set.ini"), QStringLiteral("[kj]\r\nsun=\"3\"\r\nh1=\"常用\"\r\nh2=\"售后\"\r\nh3=\"新类\"\r\n"
                                                   "showTxt=\"True\"\r\n"));
    QTRY_COMPARE(captions(w), (QStringList{"常用", "售后", "新类"}));
    QCOMPARE(w.state().categoryCount, 3);
    // A child widget created after its window was shown stays hidden until it is shown itself, so
    // the new tab's button is checked for that.
    QVERIFY(!w.zqButtons_H1->at(3)->isHidden());
    QCOMPARE(w.state().currentCategory, 1);

    // The selected snippet removed: the row stays, showing the next one.
    edit(QStringLiteral("kj.ini"), QStringLiteral("[1]\r\n1=\"新\"\r\n2=\"甲\"\r\n3=\"丙\"\r\n"));
    // "乙" was in row 2. With it gone, "丙" moves up into that row and becomes the selected snippet.
    QTRY_COMPARE(entries(w.List1), (QStringList{"新", "甲", "丙"}));
    QCOMPARE(w.List1->currentRow(), 2);
    QCOMPARE(w.items().previewText(), QStringLiteral("丙"));

    // The current category gone: the last one left is shown.
    w.tabs().click(3);
    // Category 3 is current when the count drops to 1, so the current category must be brought
    // back into range before its list is shown.
    edit(QStringLiteral("set.ini"), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nshowTxt=\"True\"\r\n"));
    QTRY_COMPARE(captions(w), QStringList{"常用"});
    QCOMPARE(w.state().currentCategory, 1);
    QCOMPARE(entries(w.List1), (QStringList{"新", "甲", "丙"}));
}

void TestForm1::unreadableFileIsSaidAndKept_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("kj.ini") << "kj.ini";
    QTest::newRow("set.ini") << "set.ini";
}

void TestForm1::unreadableFileIsSaidAndKept()
{
    QFETCH(QString, file);
    FormFixture f(QStringLiteral("[1]\r\n1=\"甲\"\r\n"), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\n"));
    // The fixture has already written the file, and mkdir() fails while something of that name
    // exists.
    QFile::remove(f.path(file));
    // A folder can't be read as a file by any user, whereas removed permissions would not stop a
    // test run as root.
    QVERIFY(QDir(f.dir.path()).mkdir(file)); // a folder where the file should be
    f.form->load();
    Form1 &w = *f.form;
    QVERIFY(!w.writeErrorBar->isHidden());
    QVERIFY2(w.writeErrorBar->text().contains(file), qPrintable(w.writeErrorBar->text()));
    QCOMPARE(w.List1->y(), w.writeErrorBar->geometry().bottom() + 1);

    // A snippet added, then the window closed: nothing is written over the
    // file that could not be read, and the line stays.
    w.pending().Timer1Tag = QStringLiteral("add");
    w.setPreviewText(QStringLiteral("新的"));
    // Calling the timer's handler directly runs the command named in Timer1Tag at once, with the
    // preview text as the new snippet, and no timer has to fire.
    w.pendingCommands().Timer1_Timer();
    w.close();
    // Adding would write kj.ini and closing would write set.ini, so between them the two rows
    // cover both files. The folder must still be there afterwards.
    QVERIFY(QFileInfo(f.path(file)).isDir());
    QVERIFY(!w.writeErrorBar->isHidden());
    QVERIFY2(w.writeErrorBar->text().contains(file), qPrintable(w.writeErrorBar->text()));
}

// Each row is a count that can't be used: out of range on either side, not numeric, or blank.
void TestForm1::badCategoryCountShowsNamedCategories_data()
{
    QTest::addColumn<QString>("sun");
    QTest::newRow("above 255") << "300";
    QTest::newRow("negative") << "-2";
    QTest::newRow("not a number") << "abc";
    QTest::newRow("empty") << "";
}

void TestForm1::badCategoryCountShowsNamedCategories()
{
    QFETCH(QString, sun);
    FormFixture f(QStringLiteral("[1]\r\n1=\"甲\"\r\n[2]\r\n1=\"乙\"\r\n"),
                  QStringLiteral("[kj]\r\nsun=\"%1\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\nh4=\"隔开的\"\r\n").arg(sun));
    f.form->load();
    Form1 &w = *f.form;
    // The count is taken from the names instead, up to the first gap: h1 and h2 are found, h3 is
    // missing, and so h4 is not reached.
    QCOMPARE(captions(w), (QStringList{"常用", "发货"}));
    QCOMPARE(w.state().categoryCount, 2);
    QCOMPARE(entries(w.List1), QStringList{"甲"});
    QVERIFY(!w.writeErrorBar->isHidden());
    // The line quotes the setting as it stands in the file, for example sun="300", so the user can
    // find it.
    QVERIFY2(w.writeErrorBar->text().contains(QStringLiteral("sun=\"%1\"").arg(sun)),
             qPrintable(w.writeErrorBar->text()));
    // The recovered count must give working tabs, not just captions: tab 2 lists its own section.
    w.tabs().click(2);
    QCOMPARE(entries(w.List1), QStringList{"乙"});
}

// QTEST_MAIN supplies main() with the application object that widgets need. The .moc include after
// it is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestForm1)
#include "test_form1.moc"
