// Copying, pasting, the list's right-click and drag, and the menu's
// openings and closings, through the main window's own mouse handlers
// (offscreen, with the null platform recording the keys it would press).
#include "formfixture.h"
#include "mainwin/commandmenu.h"
#include "mainwin/commands.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/sendhandlers.h"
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

namespace {

const QString kSettings =
    QStringLiteral("[kj]\r\nsun=\"3\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\nh3=\"售后\"\r\nshowTxt=\"True\"\r\n");

QString library(const QString &dir)
{
    return QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"第一行[fh]第二行\"\r\n3=\"`图`：%1/pic.png\"\r\n"
                          "4=\"`图`：%1/gone.png\"\r\n[2]\r\n1=\"好的\"\r\n")
        .arg(dir);
}

QPoint entryPoint(QListWidget *list, int row)
{
    const QRect r = list->visualItemRect(list->item(row));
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

private:
    std::unique_ptr<FormFixture> f;
    Form1 *w = nullptr;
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
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, entryPoint(w->List1, 1));
    QCOMPARE(w->List1->currentRow(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\r\n第二行"));
}

void TestSending::pictureEntriesCopyThePicture()
{
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, entryPoint(w->List1, 2));
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(40, 30));
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
    // A picture whose file is gone leaves nothing to paste.
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, entryPoint(w->List1, 3));
    QVERIFY(QGuiApplication::clipboard()->image().isNull());
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
}

void TestSending::previewBoxesCopy()
{
    w->List1->setCurrentRow(1);
    QGuiApplication::clipboard()->clear();
    QTest::mousePress(w->Text1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\r\n第二行"));
    QTest::mouseRelease(w->Text1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(f->platform.recording->openedPaths().isEmpty()); // a text opens nothing

    w->List1->setCurrentRow(2);
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(w->Image2, Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(40, 30));
    QCOMPARE(f->platform.recording->openedPaths(), QStringList{f->path("pic.png")});

    // With the missing-picture notice, the picture box does nothing.
    w->List1->setCurrentRow(3);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(w->Image2, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

void TestSending::doubleClickPastesOnce()
{
    const QPoint at = entryPoint(w->List1, 1);
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->List1->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(w->sending().pasting());
    // A second double-click while the keystroke runs is ignored.
    QTest::mouseDClick(w->List1->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!w->sending().pasting());
    QCOMPARE(f->platform.recording->keyEvents(), pasteKeys());
    // The full text stays on the clipboard, not the list's one-line form.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\r\n第二行"));
    // The preview text box pastes too.
    f->platform.recording->clear();
    QTest::mouseDClick(w->Text1->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_COMPARE(f->platform.recording->keyEvents(), pasteKeys());
}

void TestSending::nothingPastedInReorderModeOrFromEmptyList()
{
    w->Command1->show();
    const QString preview = w->items().previewText();
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, entryPoint(w->List1, 1));
    QTest::mouseDClick(w->List1->viewport(), Qt::LeftButton, {}, entryPoint(w->List1, 1));
    QTest::qWait(300);
    QVERIFY(f->platform.recording->keyEvents().isEmpty());
    // Selecting no longer previews, but the release still copies the preview.
    QCOMPARE(w->items().previewText(), preview);
    QCOMPARE(QGuiApplication::clipboard()->text(), preview);
    w->Command1->hide();

    w->tabs().click(3); // a category without snippets
    QCOMPARE(w->List1->count(), 0);
    QTest::mouseDClick(w->List1->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::qWait(300);
    QVERIFY(f->platform.recording->keyEvents().isEmpty());
}

void TestSending::rightClickSelectsEntryThenOpensMenu()
{
    QCOMPARE(w->List1->currentRow(), 0);
    const QPoint at = entryPoint(w->List1, 1);
    QTest::mousePress(w->List1->viewport(), Qt::RightButton, {}, at);
    QCOMPARE(w->List1->currentRow(), 1);
    QCOMPARE(w->items().previewText(), QStringLiteral("第一行\r\n第二行"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("第一行\r\n第二行"));
    QVERIFY(!w->menu().isOpen());
    QTest::mouseRelease(w->List1->viewport(), Qt::RightButton, {}, at);
    QVERIFY(w->menu().isOpen());
    // The item-list opening: "上移↑" and "下移↓" for the second of four.
    QVERIFY(!w->menu().zqButtons_H2->at(9)->isHidden());
    QVERIFY(!w->menu().zqButtons_H2->at(10)->isHidden());
    QVERIFY(w->menu().zqButtons_H2->at(0)->isHidden());
    // A left release on the list closes it.
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(!w->menu().isOpen());
}

void TestSending::dragOnListMovesWindow()
{
    w->moveTo(1500, 1500);
    const QPoint before = w->frameGeometry().topLeft();
    const QPoint at = entryPoint(w->List1, 0);
    QTest::mousePress(w->List1->viewport(), Qt::LeftButton, {}, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(30, 20)),
                     w->List1->viewport()->mapToGlobal(QPointF(at + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w->List1->viewport(), &move);
    QCOMPARE(w->frameGeometry().topLeft(), before + QPoint(30, 20));
    QTest::mouseRelease(w->List1->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(!w->state().dragging);
}

void TestSending::menuOpeningsAndClosings()
{
    // Right-click on tab 3: it becomes current, its snippets are listed and
    // the menu opens under it.
    GradientButton *tab3 = w->zqButtons_H1->at(3);
    QTest::mouseClick(tab3, Qt::RightButton);
    QCOMPARE(w->state().menuTab, 3);
    QCOMPARE(w->state().currentCategory, 3);
    QVERIFY(w->menu().isOpen());
    QCOMPARE(w->menu().left(), qMin(w->tabs().tabLeft(3), w->outerWidth() - 1650));
    QCOMPARE(w->menu().top(), w->tabs().tabTop(3) + kHelpTabHeight);
    // A click on a tab closes it (the category is loaded again).
    QTest::mouseClick(w->zqButtons_H1->at(1), Qt::LeftButton);
    QVERIFY(!w->menu().isOpen());
    QCOMPARE(w->List1->count(), 4);
    // A left click on the Help tab opens the general menu and keeps the list.
    QTest::mouseClick(w->zqButtons_H1->at(0), Qt::LeftButton);
    QVERIFY(w->menu().isOpen());
    QVERIFY(!w->menu().zqButtons_H2->at(0)->isHidden());
    QCOMPARE(w->menu().zqButtons_H2->at(2)->caption(), QStringLiteral("√显示预览框"));
    QCOMPARE(w->List1->count(), 4);
    QCOMPARE(w->state().menuTab, 3);
    // A left release on the background closes it; a right one opens it there.
    const QPoint background(w->width() - 3, w->height() - 3);
    QTest::mouseClick(w, Qt::LeftButton, {}, background);
    QVERIFY(!w->menu().isOpen());
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(20, 10));
    QVERIFY(w->menu().isOpen());
    QVERIFY(!w->menu().zqButtons_H2->at(5)->isHidden());
    // Resizing closes it.
    w->setOuterSize(w->outerWidth() + 150, w->outerHeight());
    QVERIFY(!w->menu().isOpen());
}

void TestSending::sendsTheSelectedPicture_data()
{
    QTest::addColumn<PreviewHistory>("history");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("notice"); // "" when the picture is sent

    const QString gone = QStringLiteral("此图片的文件已丢失!");
    const QString words = QStringLiteral("不是图片文件");
    const QString huge = QStringLiteral("图片太大");
    // clang-format off
    QTest::newRow("shown: a.jpg") << PreviewHistory::Shown << 1 << QString();
    QTest::newRow("hidden: a.jpg") << PreviewHistory::Hidden << 1 << QString();
    QTest::newRow("changed while hidden: a.jpg") << PreviewHistory::ChangedHidden << 1 << QString();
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

void TestSending::sendsTheSelectedPicture()
{
    // A double-click on a picture entry leaves that entry's picture on the
    // clipboard, whether or not the preview shows it; a file that can't be
    // read leaves nothing, and a notice says why.
    QFETCH(PreviewHistory, history);
    QFETCH(int, row);
    QFETCH(QString, notice);
    const bool startShown = history != PreviewHistory::Hidden;
    f = std::make_unique<FormFixture>(QString(), QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\n") +
                                                     (startShown ? QStringLiteral("showTxt=\"True\"\r\n") : QString()));
    f->write(QStringLiteral("kj.ini"), pictureLibrary(f->dir.path()));
    writePictures(*f);
    w = f->form.get();
    w->load();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (history == PreviewHistory::ChangedHidden) {
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, entryPoint(w->List1, 2));
        QCOMPARE(w->Image2->image().size(), QSize(1, 1));
        w->commands().zqButtons_H2_Click(2); // "显示预览框": off
        QVERIFY(!w->state().previewShown);
        QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, entryPoint(w->List1, 3));
    }
    QCOMPARE(w->state().previewShown, history == PreviewHistory::Shown);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    const QPoint at = entryPoint(w->List1, row);
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->List1->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!w->sending().pasting());
    QCOMPARE(f->platform.recording->keyEvents(), pasteKeys());

    const QImage copied = QGuiApplication::clipboard()->image();
    const QImage editorPicture = w->previewPicture();
    if (notice.isEmpty()) {
        QCOMPARE(copied.size(), QSize(40, 30));
        const QColor colour = copied.pixelColor(20, 15);
        QVERIFY2(colour.red() > 230 && colour.green() < 25 && colour.blue() < 25, qPrintable(colour.name()));
        // The item editor starts from the same picture.
        QVERIFY(!editorPicture.isNull());
        QVERIFY(editorPicture.pixelColor(0, 0).red() > 230);
        QVERIFY(w->Frame1->isHidden());
    } else {
        QVERIFY(copied.isNull());
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        QVERIFY(editorPicture.isNull());
        QVERIFY(w->Frame1->isVisible());
        QCOMPARE(w->Label1->text(), notice);
        // Over the list while the preview is hidden, over the picture box
        // when it is shown.
        const QWidget *under =
            history == PreviewHistory::Shown ? static_cast<QWidget *>(w->Image2) : static_cast<QWidget *>(w->List1);
        QVERIFY(under->geometry().contains(w->Frame1->geometry().center()));
    }
    QCOMPARE(w->Image2->isVisible(), history == PreviewHistory::Shown);
}

QTEST_MAIN(TestSending)
#include "test_sending.moc"
