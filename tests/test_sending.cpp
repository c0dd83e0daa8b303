// Copying, pasting, the list's right-click and drag, and the menu's
// openings and closings, through the main window's own mouse handlers
// (offscreen, with the null platform recording the keys it would press).
#include "clipboardpicture.h"
#include "formfixture.h"
#include "mainwin/commandmenu.h"
#include "mainwin/commands.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/reorder.h"
#include "mainwin/snippetsender.h"
#include "mainwin/tabbar.h"
#include "picturefiles.h"
#include "platform/null/nullrecording.h"
#include "testutil.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace mainwin;
using namespace formtest;

namespace {

const QString kSettings =
    QStringLiteral("[kj]\r\nsun=\"3\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\nh3=\"售后\"\r\nshowTxt=\"True\"\r\n");

QString library(const QString &dir)
{
    return QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"第一行[fh]第二行\"\r\n3=\"`图`：%1/pic.png\"\r\n"
                          "4=\"`图`：%1/gone.png\"\r\n[2]\r\n1=\"好的\"\r\n")
        .arg(dir);
}

QPoint entryPoint(const QAbstractItemView *list, int row)
{
    const QRect r = entryRect(list, row);
    return QPoint(r.left() + 10, r.center().y());
}

QStringList pasteKeys()
{
    return {"LeftControl down", "V down", "V up", "LeftControl up"};
}

// How the picture tests reach the entry they send.
enum class PreviewHistory {
    Shown,        // the preview area shown throughout
    Hidden,       // hidden from the start (a new library's default)
    ChangedHidden // b.gif previewed, the preview switched off, c.bmp selected
};

// Picture snippets of every kind, each row a different file.
QString pictureLibrary(const QString &dir)
{
    return QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"`图`：%1/a.jpg\"\r\n3=\"`图`：%1/b.gif\"\r\n"
                          "4=\"`图`：%1/c.bmp\"\r\n5=\"`图`：%1/gone.png\"\r\n6=\"`图`：%1/words.png\"\r\n"
                          "7=\"`图`：%1/huge.jpg\"\r\n")
        .arg(dir);
}

// Writes the files of pictureLibrary: a.jpg 40 x 30 red, b.gif 1 x 1 black,
// c.bmp 20 x 10 blue, words.png text, huge.jpg a header of 10001 x 10000.
void writePictures(const FormFixture &f)
{
    using namespace testfiles;
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    testutil::writeBytes(f.path("a.jpg"), jpegBytes(red));
    testutil::writeBytes(f.path("b.gif"), gifClaiming(1, 1));
    QImage blue(20, 10, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(f.path("c.bmp")));
    testutil::writeBytes(f.path("words.png"), QByteArray("no picture"));
    testutil::writeBytes(f.path("huge.jpg"), withJpegSize(jpegBytes(red), 10001, 10000));
}

} // namespace

Q_DECLARE_METATYPE(PreviewHistory)

class TestSending : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void releaseOverListCopiesPreview();
    void pictureEntriesCopyThePicture();
    void previewBoxesCopy();
    void doubleClickPastesOnce();
    void nothingPastedInReorderModeOrFromEmptyList();
    void rightClickSelectsEntryThenOpensMenu();
    void dragOnListMovesWindow();
    void menuOpeningsAndClosings();
    void sendsTheSelectedPicture_data();
    void sendsTheSelectedPicture();
    void unreadablePictureSendsNothing_data();
    void unreadablePictureSendsNothing();

private:
    // Starts a window on the picture library as `history` says, then
    // double-clicks entry `row`: the paste keystroke is sent.
    void doubleClickPictureEntry(PreviewHistory history, int row);

    std::unique_ptr<FormFixture> f;
    MainWindow *w = nullptr;
};

void TestSending::init()
{
    f = std::make_unique<FormFixture>(QString(), kSettings);
    f->write(QStringLiteral("kj.ini"), library(f->dir.path()));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(f->path("pic.png")));
    f->form->load();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
    w = f->form.get();
    QGuiApplication::clipboard()->clear();
}

void TestSending::releaseOverListCopiesPreview()
{
    QTest::mouseClick(itemList(*w)->viewport(), Qt::LeftButton, {}, entryPoint(itemList(*w), 1));
    QCOMPARE(itemList(*w)->currentRow(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\n第二行"));
}

void TestSending::pictureEntriesCopyThePicture()
{
    QTest::mouseClick(itemList(*w)->viewport(), Qt::LeftButton, {}, entryPoint(itemList(*w), 2));
    // Once its PNG is made, on another thread.
    QTRY_COMPARE(clipboardPicture().size(), QSize(40, 30));
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(send::kClipboardPngType));
    // A picture whose file is gone leaves nothing to paste.
    QTest::mouseClick(itemList(*w)->viewport(), Qt::LeftButton, {}, entryPoint(itemList(*w), 3));
    QVERIFY(clipboardPicture().isNull());
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
}

void TestSending::previewBoxesCopy()
{
    itemList(*w)->setCurrentRow(1);
    QGuiApplication::clipboard()->clear();
    QTest::mousePress(previewEdit(*w)->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\n第二行"));
    QTest::mouseRelease(previewEdit(*w)->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(f->platform.recording->openedPaths().isEmpty()); // a text opens nothing

    itemList(*w)->setCurrentRow(2);
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(previewPicture(*w), Qt::RightButton, {}, QPoint(3, 3));
    QTRY_COMPARE(clipboardPicture().size(), QSize(40, 30));
    QCOMPARE(f->platform.recording->openedPaths(), QStringList{f->path("pic.png")});

    // With the missing-picture notice, the picture box does nothing.
    itemList(*w)->setCurrentRow(3);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(previewPicture(*w), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestSending::doubleClickPastesOnce()
{
    const QPoint at = entryPoint(itemList(*w), 1);
    QTest::mouseClick(itemList(*w)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(itemList(*w)->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(w->sending().pasting());
    // A second double-click while the keystroke runs is ignored.
    QTest::mouseDClick(itemList(*w)->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!w->sending().pasting());
    QCOMPARE(f->platform.recording->keyEvents(), pasteKeys());
    // The full text stays on the clipboard, not the list's one-line form.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\n第二行"));
    // The preview text box pastes too.
    f->platform.recording->clear();
    QTest::mouseDClick(previewEdit(*w)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE(f->platform.recording->keyEvents(), pasteKeys());
}

void TestSending::nothingPastedInReorderModeOrFromEmptyList()
{
    w->commands().choose(MenuItem::ReorderSnippets); // the snippet reorder mode
    QCOMPARE(w->reorder().mode(), ReorderMode::Mode::Snippets);
    const QString preview = w->items().previewText();
    QTest::mouseClick(itemList(*w)->viewport(), Qt::LeftButton, {}, entryPoint(itemList(*w), 1));
    QTest::mouseDClick(itemList(*w)->viewport(), Qt::LeftButton, {}, entryPoint(itemList(*w), 1));
    QTest::qWait(300);
    QVERIFY(f->platform.recording->keyEvents().isEmpty());
    // Selecting no longer previews, but the release still copies the preview.
    QCOMPARE(w->items().previewText(), preview);
    QCOMPARE(QGuiApplication::clipboard()->text(), preview);
    w->commands().choose(MenuItem::ReorderSnippets); // out of it

    w->showCategory(3); // a category without snippets
    QCOMPARE(itemList(*w)->count(), 0);
    QTest::mouseDClick(itemList(*w)->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::qWait(300);
    QVERIFY(f->platform.recording->keyEvents().isEmpty());
}

void TestSending::rightClickSelectsEntryThenOpensMenu()
{
    QCOMPARE(itemList(*w)->currentRow(), 0);
    const QPoint at = entryPoint(itemList(*w), 1);
    QTest::mousePress(itemList(*w)->viewport(), Qt::RightButton, {}, at);
    QCOMPARE(itemList(*w)->currentRow(), 1);
    QCOMPARE(w->items().previewText(), QStringLiteral("第一行\r\n第二行"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\n第二行"));
    QVERIFY(!w->menu().isOpen());
    QTest::mouseRelease(itemList(*w)->viewport(), Qt::RightButton, {}, at);
    QVERIFY(w->menu().isOpen());
    // The item-list opening: "上移↑" and "下移↓" for the second of four.
    QVERIFY(!menuItem(*w, MenuItem::MoveSnippetUp)->isHidden());
    QVERIFY(!menuItem(*w, MenuItem::MoveSnippetDown)->isHidden());
    QVERIFY(menuItem(*w, MenuItem::About)->isHidden());
    // A left release on the list closes it.
    QTest::mouseClick(itemList(*w)->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(!w->menu().isOpen());
}

void TestSending::dragOnListMovesWindow()
{
    // A move with the left button down over `widget`, `by` pixels from `at`.
    const auto moveOver = [](QWidget *widget, const QPoint &at, const QPoint &by) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at + by), widget->mapToGlobal(QPointF(at + by)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    };
    w->moveTo(1500, 1500);
    const QPoint before = w->frameGeometry().topLeft();
    QWidget *list = itemList(*w)->viewport();
    const QPoint at = entryPoint(itemList(*w), 0);
    QTest::mousePress(list, Qt::LeftButton, {}, at);
    moveOver(list, at, QPoint(30, 20));
    QCOMPARE(w->frameGeometry().topLeft(), before + QPoint(30, 20));
    QTest::mouseRelease(list, Qt::LeftButton, {}, at);
    // Released: a move no longer drags.
    moveOver(list, at, QPoint(60, 40));
    QCOMPARE(w->frameGeometry().topLeft(), before + QPoint(30, 20));

    // The window's background drags it the same way.
    const QPoint background(w->width() - 3, w->height() - 3);
    QTest::mousePress(w, Qt::LeftButton, {}, background);
    moveOver(w, background, QPoint(-10, 15));
    QCOMPARE(w->frameGeometry().topLeft(), before + QPoint(20, 35));
    QTest::mouseRelease(w, Qt::LeftButton, {}, background);
    moveOver(w, background, QPoint(-40, 40));
    QCOMPARE(w->frameGeometry().topLeft(), before + QPoint(20, 35));
}

void TestSending::menuOpeningsAndClosings()
{
    // Right-click on tab 3: it becomes current, its snippets are listed and
    // the menu opens under it.
    GradientButton *tab3 = tab(*w, 3);
    QTest::mouseClick(tab3, Qt::RightButton);
    QCOMPARE(w->state().menuTab, 3);
    QCOMPARE(w->state().currentCategory, 3);
    QVERIFY(w->menu().isOpen());
    QCOMPARE(w->menu().left(), qMin(w->tabs().tabLeft(3), w->outerWidth() - 1650));
    QCOMPARE(w->menu().top(), w->tabs().tabTop(3) + kHelpTabHeight);
    // A click on a tab closes it (the category is loaded again).
    QTest::mouseClick(tab(*w, 1), Qt::LeftButton);
    QVERIFY(!w->menu().isOpen());
    QCOMPARE(itemList(*w)->count(), 4);
    // A left click on the Help tab opens the general menu and keeps the list.
    QTest::mouseClick(tab(*w, 0), Qt::LeftButton);
    QVERIFY(w->menu().isOpen());
    QVERIFY(!menuItem(*w, MenuItem::About)->isHidden());
    QCOMPARE(menuItem(*w, MenuItem::TogglePreview)->caption(), QStringLiteral("√显示预览框"));
    QCOMPARE(itemList(*w)->count(), 4);
    QCOMPARE(w->state().menuTab, 3);
    // A left release on the background closes it; a right one opens it there.
    const QPoint background(w->width() - 3, w->height() - 3);
    QTest::mouseClick(w, Qt::LeftButton, {}, background);
    QVERIFY(!w->menu().isOpen());
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(20, 10));
    QVERIFY(w->menu().isOpen());
    QVERIFY(!menuItem(*w, MenuItem::AddCategory)->isHidden());
    // Resizing closes it.
    w->setOuterSize(w->outerWidth() + 150, w->outerHeight());
    QVERIFY(!w->menu().isOpen());
}

void TestSending::doubleClickPictureEntry(PreviewHistory history, int row)
{
    const bool startShown = history != PreviewHistory::Hidden;
    f = std::make_unique<FormFixture>(QString(), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\n") +
                                                     (startShown ? QStringLiteral("showTxt=\"True\"\r\n") : QString()));
    f->write(QStringLiteral("kj.ini"), pictureLibrary(f->dir.path()));
    writePictures(*f);
    w = f->form.get();
    w->load();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (history == PreviewHistory::ChangedHidden) {
        QTest::mouseClick(itemList(*w)->viewport(), Qt::LeftButton, {}, entryPoint(itemList(*w), 2));
        QCOMPARE(previewPicture(*w)->image().size(), QSize(1, 1));
        w->commands().choose(MenuItem::TogglePreview); // "显示预览框": off
        QVERIFY(!w->items().previewShown());
        QTest::mouseClick(itemList(*w)->viewport(), Qt::LeftButton, {}, entryPoint(itemList(*w), 3));
    }
    QCOMPARE(w->items().previewShown(), history == PreviewHistory::Shown);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    const QPoint at = entryPoint(itemList(*w), row);
    QTest::mouseClick(itemList(*w)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(itemList(*w)->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!w->sending().pasting());
    QCOMPARE(f->platform.recording->keyEvents(), pasteKeys());
}

void TestSending::sendsTheSelectedPicture_data()
{
    QTest::addColumn<PreviewHistory>("history");
    // clang-format off
    QTest::newRow("shown") << PreviewHistory::Shown;
    QTest::newRow("hidden") << PreviewHistory::Hidden;
    QTest::newRow("changed while hidden") << PreviewHistory::ChangedHidden;
    // clang-format on
}

void TestSending::sendsTheSelectedPicture()
{
    // A double-click on a picture entry leaves that entry's picture (a.jpg)
    // on the clipboard, whether or not the preview shows it.
    QFETCH(PreviewHistory, history);
    doubleClickPictureEntry(history, 1);
    if (QTest::currentTestFailed())
        return;

    const QImage copied = clipboardPicture();
    QCOMPARE(copied.size(), QSize(40, 30));
    const QColor colour = copied.pixelColor(20, 15);
    QVERIFY2(colour.red() > 230 && colour.green() < 25 && colour.blue() < 25, qPrintable(colour.name()));
    // The item editor starts from the same picture.
    const QImage editorPicture = w->items().previewImage();
    QVERIFY(!editorPicture.isNull());
    QVERIFY(editorPicture.pixelColor(0, 0).red() > 230);
    QVERIFY(pictureNotice(*w)->isHidden());
    QCOMPARE(previewPicture(*w)->isVisible(), history == PreviewHistory::Shown);
}

void TestSending::unreadablePictureSendsNothing_data()
{
    QTest::addColumn<PreviewHistory>("history");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("notice");

    const QString gone = QStringLiteral("此图片的文件已丢失!");
    const QString words = QStringLiteral("不是图片文件");
    const QString huge = QStringLiteral("图片太大");
    // clang-format off
    QTest::newRow("shown: missing") << PreviewHistory::Shown << 4 << gone;
    QTest::newRow("hidden: missing") << PreviewHistory::Hidden << 4 << gone;
    QTest::newRow("changed while hidden: missing") << PreviewHistory::ChangedHidden << 4 << gone;
    QTest::newRow("shown: not a picture") << PreviewHistory::Shown << 5 << words;
    QTest::newRow("hidden: not a picture") << PreviewHistory::Hidden << 5 << words;
    QTest::newRow("changed while hidden: not a picture") << PreviewHistory::ChangedHidden << 5 << words;
    QTest::newRow("shown: too big") << PreviewHistory::Shown << 6 << huge;
    QTest::newRow("hidden: too big") << PreviewHistory::Hidden << 6 << huge;
    QTest::newRow("changed while hidden: too big") << PreviewHistory::ChangedHidden << 6 << huge;
    // clang-format on
}

void TestSending::unreadablePictureSendsNothing()
{
    // A picture entry whose file can't be read leaves nothing on the
    // clipboard, whether or not the preview shows it, and a notice says why.
    QFETCH(PreviewHistory, history);
    QFETCH(int, row);
    QFETCH(QString, notice);
    doubleClickPictureEntry(history, row);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(clipboardPicture().isNull());
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    QVERIFY(w->items().previewImage().isNull()); // nothing for the item editor either
    QVERIFY(pictureNotice(*w)->isVisible());
    QCOMPARE(pictureNoticeText(*w)->text(), notice);
    // Over the list while the preview is hidden, over the picture box when it
    // is shown.
    const QWidget *under = history == PreviewHistory::Shown ? static_cast<QWidget *>(previewPicture(*w))
                                                            : static_cast<QWidget *>(itemList(*w));
    QVERIFY(under->geometry().contains(pictureNotice(*w)->geometry().center()));
    QCOMPARE(previewPicture(*w)->isVisible(), history == PreviewHistory::Shown);
}

QTEST_MAIN(TestSending)
#include "test_sending.moc"
