// The item editor under the offscreen platform: loading, modes, the picture
// chooser, the hand-over on OK, Cancel, layout and minimum size.
#include "dialogs/clicklabel.h"
#include "dialogs/dialoggeometry.h"
#include "dialogs/form2.h"
#include "dialogs/form2layout.h"
#include "fakedialoghost.h"
#include "gradientbutton.h"
#include "picturebox.h"
#include "picturefiles.h"
#include "safetextedit.h"
#include "testutil.h"
#include "typetext.h"
#include "ui/twips.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using dialogs::Form2;
using dialogs::PendingTimer;
using ui::TwipsRect;

// Lets the layout rows carry a TwipsRect through QVariant. The macro specialises a Qt template, so
// it has to stay outside the unnamed namespace.
Q_DECLARE_METATYPE(TwipsRect)

namespace {

// The marker, with its full-width colon, followed by a path. The file need not exist: tests that
// look at the image supply it through m_host->picture.
const QString kPictureSnippet = QStringLiteral("`图`：/pics/a.jpg");

// Runs the steps of a table row on an open editor: "text" and "picture"
// click an option button, "type:T" types T into the text box, "pick:P"
// clicks the picture box and answers the chooser with P ("" cancels).
void runSteps(Form2 &dialog, FakePicturePicker &picker, const QStringList &steps)
{
    // The steps act on the real controls in order, so a row that starts in text mode needs
    // "picture" before its first "pick:".
    for (const QString &step : steps) {
        if (step == QLatin1String("text"))
            QTest::mouseClick(dialog.Option1, Qt::LeftButton);
        else if (step == QLatin1String("picture"))
            QTest::mouseClick(dialog.Option2, Qt::LeftButton);
        else if (step.startsWith(QLatin1String("type:")))
            typeText(dialog.Text1, step.mid(5));
        else if (step.startsWith(QLatin1String("pick:"))) {
            // Both prefixes are five characters long, so mid(5) leaves the argument: "pick:/p.png"
            // gives "/p.png", and "pick:" gives the empty answer that cancels. The answer must be
            // set before the click that asks for it.
            picker.answer = step.mid(5);
            QTest::mouseClick(dialog.Image1, Qt::LeftButton);
        } else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

} // namespace

// Qt Test calls init() and cleanup() around every data row, so each row gets a new host and
// picker. The editor is made by open(), because some tests, such as layout(), need none.
class TestForm2 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensForAdd();
    void opensPictureSnippetInPictureMode();
    void okHandsOver_data();
    void okHandsOver();
    void cancelHandsNothing();
    void cancelledChooserKeepsPicture();
    void modesSwitchControls();
    void hintHidesAfterThreeSeconds();
    void focusFollowsMode();
    void chooserRequest();
    void chosenPictureShown_data();
    void chosenPictureShown();
    void pictureFilter_data();
    void pictureFilter();
    void layout_data();
    void layout();
    void neverSmallerThanMinimum();

private:
    // A new editor for `verb`, started from `preview`, and shown.
    Form2 &open(const QString &verb, const QString &preview = QString());

    // Shared by all tests and filled once in initTestCase(); the directory is removed when the
    // test object goes.
    QTemporaryDir m_dir;
    FakeDialogHost *m_host = nullptr;
    FakePicturePicker *m_picker = nullptr;
    // Owned here, and null while no editor is open.
    Form2 *m_dialog = nullptr;
};

void TestForm2::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A real picture, whose 24 by 24 size chosenPictureShown() expects to find in the picture box.
    testutil::writeBytes(m_dir.filePath(QStringLiteral("pic.png")),
                         testfiles::pngBytes(testfiles::solidImage(24, Qt::green)));
    // The name has a picture's extension but the bytes are no picture, so loading must fail on the
    // content.
    testutil::writeBytes(m_dir.filePath(QStringLiteral("words.png")), QByteArray("no picture"));
}

void TestForm2::init()
{
    m_host = new FakeDialogHost;
    // chooserRequest() expects the chooser to start in this directory.
    m_host->dir = m_dir.path();
    m_picker = new FakePicturePicker;
}

void TestForm2::cleanup()
{
    // The editor goes first because it was built on references to the picker and the host.
    // Deleting null is harmless, so tests that never called open() pass through here too.
    delete m_dialog;
    // Reset so that the next cleanup() doesn't delete the same editor again if its test opens
    // none. The other two pointers are assigned anew by init().
    m_dialog = nullptr;
    delete m_picker;
    delete m_host;
}

// Overwrites m_dialog without deleting the old editor, so a test that opens a second one must
// delete the first itself.
Form2 &TestForm2::open(const QString &verb, const QString &preview)
{
    // The verb and the preview reach the editor through the host and not as arguments, so they
    // must be in place before it is built.
    m_host->pendingSlots.Timer1Tag = verb;
    m_host->preview = preview;
    m_dialog = new Form2(*m_host, *m_picker);
    m_dialog->show();
    // QVERIFY returns without a value on failure, which a function returning a reference can't do,
    // so a window that isn't exposed gives a warning.
    if (!QTest::qWaitForWindowExposed(m_dialog))
        qWarning("editor not exposed");
    return *m_dialog;
}

void TestForm2::opensForAdd()
{
    // "add" ignores the preview: an empty text box in text mode.
    Form2 &d = open(QStringLiteral("add"), QStringLiteral("selected snippet"));
    QCOMPARE(d.windowTitle(), QStringLiteral("新增或修改快捷发送内容"));
    QVERIFY(d.isTextMode());
    QVERIFY(d.Text1->toPlainText().isEmpty());
    QVERIFY(d.Text1->isVisible());
    QVERIFY(!d.Image1->isVisible());
    QVERIFY(!d.Frame1->isVisible());
    QCOMPARE(d.Option1->text(), QStringLiteral("发送内容为文本"));
    QCOMPARE(d.Option2->text(), QStringLiteral("发送内容为图片"));
    QCOMPARE(d.Command1->caption(), QStringLiteral("确定"));
    QCOMPARE(d.Command2->caption(), QStringLiteral("放弃"));
    // The tool tip and the hint label below differ by one comma; the two texts are not
    // interchangeable.
    QCOMPARE(d.Image1->toolTip(), QStringLiteral("点击图片框，选择新的图片"));
    QCOMPARE(d.Label1->text(), QStringLiteral("点击图片框选择新的图片"));
}

void TestForm2::opensPictureSnippetInPictureMode()
{
    // Set before open(), since the editor fetches the snippet's picture from the host while
    // opening.
    m_host->picture = testfiles::solidImage(10, Qt::red);
    Form2 &d = open(QStringLiteral("edit"), kPictureSnippet);
    QVERIFY(!d.isTextMode());
    QVERIFY(d.Option2->isChecked());
    // For a loaded snippet the picture value is the whole text with its marker. After a choice it
    // is the bare path, as cancelledChooserKeepsPicture() shows.
    QCOMPARE(d.pictureValue(), kPictureSnippet);
    QVERIFY(d.Text1->toPlainText().isEmpty());
    QVERIFY(d.Image1->isVisible());
    QVERIFY(!d.Text1->isVisible());
    QVERIFY(d.Frame1->isVisible());
    QCOMPARE(d.Image1->image(), m_host->picture);
}

void TestForm2::okHandsOver_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QStringList>("steps");
    // The test asks isNull(), not isEmpty(), so a row that expects no hand-over must use QString()
    // and not "".
    QTest::addColumn<QString>("expected"); // null: nothing handed over

    const QString text = QStringLiteral("亲，在的\r\n请稍等");
    QTest::newRow("add text") << "add" << QString() << QStringList{"type:hello"} << "hello";
    QTest::newRow("add empty text") << "add" << QString() << QStringList{} << QString();
    QTest::newRow("blanks are not empty") << "add" << QString() << QStringList{"type:   "} << "   ";
    QTest::newRow("typed line break as CR LF") << "add" << QString() << QStringList{"type:a\nb"} << "a\r\nb";
    // The mode decides what is handed over, not the content: text that looks like a marker gets no
    // path and no second marker.
    QTest::newRow("typed marker stays text") << "add" << QString() << QStringList{"type:`图`x"} << "`图`x";
    QTest::newRow("edit text unchanged") << "edit" << text << QStringList{} << text;
    // QTextDocument::toPlainText() turns U+00A0 into an ordinary blank, so this row fails if the
    // text is taken from there unchanged.
    QTest::newRow("edit keeps blanks and no-break spaces")
        << "edit" << QStringLiteral(" a\u00a0b ") << QStringList{} << QStringLiteral(" a\u00a0b ");
    // The cursor stands before the loaded text, so "c" typed into "ab" gives "cab".
    QTest::newRow("edit text: typing starts at the front")
        << "edit" << QStringLiteral("ab") << QStringList{"type:c"} << "cab";
    // The loaded value already has its marker, so OK must not put another in front of it.
    QTest::newRow("edit picture unchanged: one marker")
        << "edit" << kPictureSnippet << QStringList{} << kPictureSnippet;
    QTest::newRow("edit picture becomes text") << "edit" << kPictureSnippet << QStringList{"text", "type:hi"} << "hi";
    QTest::newRow("edit picture, chooser cancelled")
        << "edit" << kPictureSnippet << QStringList{"pick:"} << kPictureSnippet;
    // The empty second answer must not wipe out the first choice.
    QTest::newRow("add picture, second choice cancelled")
        << "add" << QString() << QStringList{"picture", "pick:/pics/b.png", "pick:"} << "`图`：/pics/b.png";
    // The old text is not used as a fallback: picture mode without a picture hands over nothing.
    QTest::newRow("edit text, picture mode without picture") << "edit" << text << QStringList{"picture"} << QString();
    QTest::newRow("add picture") << "add" << QString() << QStringList{"picture", "pick:/pics/b.png"}
                                 << "`图`：/pics/b.png";
    // The mode at the moment of OK counts. The chosen picture is ignored, and the text box is
    // empty, so nothing is handed over.
    QTest::newRow("add picture, then back to text")
        << "add" << QString() << QStringList{"picture", "pick:/p.png", "text"} << QString();
    // The new path replaces the old value as a whole, and the marker is added to it once.
    QTest::newRow("edit picture, another chosen")
        << "edit" << kPictureSnippet << QStringList{"pick:/pics/c.gif"} << "`图`：/pics/c.gif";
}

void TestForm2::okHandsOver()
{
    QFETCH(QString, verb);
    QFETCH(QString, preview);
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);

    Form2 &d = open(verb, preview);
    runSteps(d, *m_picker, steps);
    QTest::mouseClick(d.Command1, Qt::LeftButton);

    // OK closes the editor even when there is nothing to hand over.
    QVERIFY(!d.isVisible());
    if (expected.isNull()) {
        QVERIFY(m_host->handedOver.isEmpty());
        QVERIFY(m_host->timers.isEmpty());
        // Without a hand-over, the host's preview must also be what it was before the editor
        // opened.
        QCOMPARE(m_host->preview, preview);
    } else {
        // Comparing whole lists here and below also catches a second hand-over or an extra timer.
        QCOMPARE(m_host->handedOver, QStringList{expected});
        QCOMPARE(m_host->timers, QList<PendingTimer>{PendingTimer::Timer1});
    }
}

void TestForm2::cancelHandsNothing()
{
    // Cancel, and the close box, after changing both the text and the picture.
    for (const bool closeBox : {false, true}) {
        Form2 &d = open(QStringLiteral("edit"), QStringLiteral("old"));
        runSteps(d, *m_picker, {"type:new", "picture", "pick:/p.png"});
        if (closeBox)
            QVERIFY(d.close());
        else
            QTest::mouseClick(d.Command2, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(m_host->handedOver.isEmpty());
        QVERIFY(m_host->timers.isEmpty());
        QCOMPARE(m_host->preview, QStringLiteral("old"));
        // open() would overwrite the pointer in the next round, so the editor is deleted here, and
        // the pointer is cleared for cleanup(). The host stays the same for both rounds.
        delete m_dialog;
        m_dialog = nullptr;
    }
}

void TestForm2::cancelledChooserKeepsPicture()
{
    // Cancelling the chooser leaves the picture box and the picture value as
    // they were: the edited snippet's, then a picture chosen here.
    m_host->picture = testfiles::solidImage(20, Qt::blue);
    Form2 &d = open(QStringLiteral("edit"), kPictureSnippet);
    runSteps(d, *m_picker, {"pick:"});
    QCOMPARE(d.Image1->image(), m_host->picture);
    QCOMPARE(d.pictureValue(), kPictureSnippet);
    const QString chosen = m_dir.filePath(QStringLiteral("pic.png"));
    runSteps(d, *m_picker, {"pick:" + chosen});
    const QImage shown = d.Image1->image();
    QVERIFY(!shown.isNull());
    // Proves that the choice really changed the box, from blue at 20 pixels to green at 24.
    // Without this, the check after the second cancel could pass on the old picture.
    QVERIFY(shown != m_host->picture);
    runSteps(d, *m_picker, {"pick:"});
    QCOMPARE(d.Image1->image(), shown);
    // The bare path, without the marker that the loaded snippet's value had.
    QCOMPARE(d.pictureValue(), chosen);
}

void TestForm2::modesSwitchControls()
{
    Form2 &d = open(QStringLiteral("add"));
    QTest::mouseClick(d.Option2, Qt::LeftButton);
    QVERIFY(!d.isTextMode());
    QVERIFY(!d.Text1->isVisible());
    QVERIFY(d.Image1->isVisible());
    QVERIFY(d.Frame1->isVisible());
    // The hint lies on the picture box, centred on it.
    QVERIFY(d.Image1->geometry().contains(d.Frame1->geometry()));
    // One pixel of difference is allowed, since an integer rectangle with an even height has no
    // exact middle pixel.
    QVERIFY(qAbs(d.Frame1->geometry().center().y() - d.Image1->geometry().center().y()) <= 1);

    QTest::mouseClick(d.Option1, Qt::LeftButton);
    QVERIFY(d.isTextMode());
    QVERIFY(d.Text1->isVisible());
    QVERIFY(!d.Image1->isVisible());
    QVERIFY(!d.Frame1->isVisible());
}

void TestForm2::hintHidesAfterThreeSeconds()
{
    Form2 &d = open(QStringLiteral("edit"), kPictureSnippet);
    QVERIFY(d.Frame1->isVisible());
    // Together with the timeout below, this accepts a hint that goes between about 2.5 and 4.5
    // seconds after opening, which leaves room for a slow machine.
    QTest::qWait(2500);
    QVERIFY(d.Frame1->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!d.Frame1->isVisible(), 2000);
    // Just the hint goes; the picture box under it stays.
    QVERIFY(d.Image1->isVisible());
}

void TestForm2::focusFollowsMode()
{
    Form2 &d = open(QStringLiteral("add"));
    // No widget has the application's focus until the window is active, so the focus checks would
    // fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.Text1));
    // A click on an option button takes the focus; the focus timer then
    // moves it on: to Command3 in picture mode, back to Text1 in text mode.
    QTest::mouseClick(d.Option2, Qt::LeftButton);
    // The focus moves after the click has returned, so the check has to poll.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.Command3));
    QTest::mouseClick(d.Option1, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.Text1));
    // Command3 lies wholly behind OK.
    QVERIFY(d.Command1->geometry().contains(d.Command3->geometry()));
}

void TestForm2::chooserRequest()
{
    // Both the picture box and the hint label open the chooser.
    Form2 &d = open(QStringLiteral("edit"), kPictureSnippet);
    QTest::mouseClick(d.Label1, Qt::LeftButton);
    QTest::mouseClick(d.Image1, Qt::LeftButton);
    QCOMPARE(m_picker->requests.size(), 2);
    for (const FakePicturePicker::Request &r : m_picker->requests) {
        QCOMPARE(r.title, QStringLiteral("请选择要发送的图片"));
        QCOMPARE(r.startDir, m_dir.path());
        // Compares with the function's own result; what the filter contains is tested in
        // pictureFilter().
        QCOMPARE(r.filter, dialogs::pictureFilter());
    }
}

void TestForm2::chosenPictureShown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("shown"); // invalid: an empty picture box

    QTest::newRow("readable") << "pic.png" << QSize(24, 24);
    // QSize() is -1 by -1 and so invalid, which the test turns into the 0 by 0 of a null image.
    QTest::newRow("not a picture") << "words.png" << QSize();
    QTest::newRow("gone") << "gone.png" << QSize();
}

void TestForm2::chosenPictureShown()
{
    // A file that can't be read as a picture leaves the box empty but keeps
    // its path, which OK hands over.
    QFETCH(QString, name);
    QFETCH(QSize, shown);
    Form2 &d = open(QStringLiteral("add"));
    const QString path = m_dir.filePath(name);
    runSteps(d, *m_picker, {"picture", "pick:" + path});
    // The readable picture must keep its own size, 24 by 24, so it is not stored scaled to the
    // box.
    QCOMPARE(d.Image1->image().size(), shown.isValid() ? shown : QSize(0, 0));
    QCOMPARE(d.pictureValue(), path);
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    // The picture value is the bare path here, and OK puts the marker in front of it.
    QCOMPARE(m_host->handedOver, QStringList{QStringLiteral("`图`：") + path});
}

void TestForm2::pictureFilter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("listed");

    // Each extension gives two rows; for "png" these are "a.png" and "B.PNG".
    for (const char *ext : {"bmp", "dib", "gif", "jpg", "jpeg", "png", "wmf", "emf", "ico", "cur"}) {
        const QString lower = QString::fromLatin1(ext);
        QTest::addRow("%s", ext) << "a." + lower << true;
        QTest::addRow("%s upper", ext) << "B." + lower.toUpper() << true;
    }
    // Guards against a pattern without the dot: "*WMF" would match this name, "*.WMF" doesn't.
    QTest::newRow("a file named WMF") << "WMF" << false;
    QTest::newRow("text") << "notes.txt" << false;
    // fromWildcard() anchors its pattern at both ends, so "*.png" must not match here.
    QTest::newRow("extension only inside") << "a.png.txt" << false;
}

void TestForm2::pictureFilter()
{
    QFETCH(QString, file);
    QFETCH(bool, listed);
    // One filter, "图片文件", with its patterns in parentheses.
    static const QRegularExpression form(QStringLiteral("^图片文件 \\(([^()]+)\\)$"));
    // The expression allows no further parentheses, so a second filter in the string would fail
    // the match. The captured part is the list of patterns, separated by blanks.
    const QRegularExpressionMatch match = form.match(dialogs::pictureFilter());
    QVERIFY2(match.hasMatch(), qPrintable(dialogs::pictureFilter()));
    bool matched = false;
    // Matching is case-sensitive, so the filter itself has to cover the upper-case names. One
    // matching pattern is enough.
    for (const QString &pattern : match.captured(1).split(QLatin1Char(' ')))
        matched = matched || QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(file).hasMatch();
    QCOMPARE(matched, listed);
}

void TestForm2::layout_data()
{
    // The two inputs are measured differently: the width includes the window frame, the height
    // doesn't.
    QTest::addColumn<int>("outerWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<TwipsRect>("text");
    QTest::addColumn<TwipsRect>("ok");
    QTest::addColumn<TwipsRect>("cancel");
    QTest::addColumn<TwipsRect>("focusHolder");
    QTest::addColumn<TwipsRect>("option1");
    QTest::addColumn<TwipsRect>("option2");
    QTest::addColumn<TwipsRect>("hint");

    // The text box is 6525 - 220 = 6305 wide and 5110 - 960 = 4150 high. OK starts at 6525 - 3470
    // = 3055 and, like the other controls of the bottom strip, hangs from the text height: 4150 +
    // 250 = 4400. The hint is at x (6305 - 2850) / 2 = 1727, rounded down, and y 30 + (4150 - 420)
    // / 2 = 1895.
    QTest::newRow("opening size") << 6525 << 5110 << TwipsRect{45, 30, 6305, 4150} << TwipsRect{3055, 4400, 1395, 465}
                                  << TwipsRect{4630, 4400, 1395, 465} << TwipsRect{3099, 4444, 1035, 285}
                                  << TwipsRect{315, 4380, 1635, 195} << TwipsRect{315, 4675, 1635, 240}
                                  << TwipsRect{1727, 1895, 2850, 420};
    // Widths and heights grow with the window while the button sizes stay. The hint moves to x
    // (11780 - 2850) / 2 = 4465 and y 30 + (8040 - 420) / 2 = 3840.
    QTest::newRow("wide and tall") << 12000 << 9000 << TwipsRect{45, 30, 11780, 8040}
                                   << TwipsRect{8530, 8290, 1395, 465} << TwipsRect{10105, 8290, 1395, 465}
                                   << TwipsRect{8574, 8334, 1035, 285} << TwipsRect{315, 8270, 1635, 195}
                                   << TwipsRect{315, 8565, 1635, 240} << TwipsRect{4465, 3840, 2850, 420};
    // 900 - 960 would be negative, so the text height stops at 0. The strip hangs from that 0,
    // which puts OK at y 250 and not at 900 - 710 = 190. The hint is still centred on the empty
    // text box, at y 30 - 210 = -180.
    QTest::newRow("client lower than the bottom strip")
        << 6000 << 900 << TwipsRect{45, 30, 5780, 0} << TwipsRect{2530, 250, 1395, 465}
        << TwipsRect{4105, 250, 1395, 465} << TwipsRect{2574, 294, 1035, 285} << TwipsRect{315, 230, 1635, 195}
        << TwipsRect{315, 525, 1635, 240} << TwipsRect{1465, -180, 2850, 420};
}

void TestForm2::layout()
{
    QFETCH(int, outerWidth);
    QFETCH(int, clientHeight);
    // A plain calculation in twips, so no editor is opened and no pixel rounding enters the
    // comparison.
    const dialogs::Form2Layout l = dialogs::layoutForm2(outerWidth, clientHeight);
    QTEST(l.text, "text");
    QTEST(l.ok, "ok");
    QTEST(l.cancel, "cancel");
    QTEST(l.focusHolder, "focusHolder");
    QTEST(l.option1, "option1");
    QTEST(l.option2, "option2");
    QTEST(l.hint, "hint");
}

void TestForm2::neverSmallerThanMinimum()
{
    Form2 &d = open(QStringLiteral("add"));
    // Outer size in twips, with the frame the design assumes.
    auto outer = [&d] {
        // The widget's size is its client area, while the design constants describe the whole
        // window, so the frame is added before comparing.
        return QSize(ui::toTwips(d.width()) + dialogs::kFrameWidthTwips,
                     ui::toTwips(d.height()) + dialogs::kFrameHeightTwips);
    };
    // It opens at the design width and is raised to the minimum height.
    QVERIFY(qAbs(outer().width() - dialogs::kForm2DesignWidth) < ui::kTwipsPerPixel);
    // Sizes are set in whole pixels, so a value in twips may be off by less than one pixel.
    QVERIFY(qAbs(outer().height() - dialogs::kForm2MinHeight) < ui::kTwipsPerPixel);

    // Far below the minimum on both sides, so Qt has to raise the width as well as the height.
    d.resize(20, 20);
    QVERIFY(outer().width() > dialogs::kForm2MinWidth - ui::kTwipsPerPixel);
    QVERIFY(outer().height() > dialogs::kForm2MinHeight - ui::kTwipsPerPixel);
    // The controls follow the size they got.
    QCOMPARE(d.Text1->height(), ui::toPixels(ui::toTwips(d.height()) - 960));

    d.resize(700, 600);
    // A size above the minimum must be taken as it is.
    QCOMPARE(d.size(), QSize(700, 600));
    // The text width comes from the outer width, so the frame is added to the 700 pixels before
    // the 220 twips are taken off; the height check above needs no frame.
    QCOMPARE(d.Text1->width(), ui::toPixels(ui::toTwips(700) + dialogs::kFrameWidthTwips - 220));
}

QTEST_MAIN(TestForm2)
#include "test_form2.moc"
