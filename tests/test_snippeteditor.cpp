// The snippet editor under the offscreen platform: loading, modes, the
// picture chooser, the hand-over on OK, Cancel, layout and minimum size.
#include "dialogs/clicklabel.h"
#include "dialogs/dialoggeometry.h"
#include "dialogs/discardquestion.h"
#include "dialogs/snippeteditor.h"
#include "dialogs/snippeteditorlayout.h"
#include "fakedialoghost.h"
#include "findchild.h"
#include "picturefiles.h"
#include "store/snippets.h"
#include "testutil.h"
#include "typetext.h"
#include "ui/twips.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"
#include "widgets/safetextedit.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using dialogs::SnippetEditor;
using ui::TwipsRect;

// Drives the snippet editor with simulated clicks and keys and checks what it shows and what it
// hands over. A fake host answers its questions and a fake picker answers its file chooser, so no
// modal dialog blocks a test. Most tests call open(), find the controls through EditorControls,
// play steps with runSteps() and read the outcome from the dialog. The layout and filter tests
// call free functions and open no editor. The declaration here lets TwipsRect serve as a column
// type in the layout table.
Q_DECLARE_METATYPE(TwipsRect)

namespace {

// The file needn't exist: the editor is given the preview's picture separately, and the tests
// compare this path only as text.
const QString kPictureSnippet = QStringLiteral("`图`：/pics/a.jpg");

// The editor's controls, found by name.
struct EditorControls {
    // The pointers are borrowed from the dialog, which owns the widgets, so an EditorControls must
    // not be used after its dialog is deleted.
    explicit EditorControls(const SnippetEditor &d)
        : snippetText(childNamed<SafePlainTextEdit>(d, QStringLiteral("snippetText"))),
          pictureBox(childNamed<PictureBox>(d, QStringLiteral("pictureBox"))),
          pictureHint(childNamed<QFrame>(d, QStringLiteral("pictureHint"))),
          pictureHintLabel(childNamed<dialogs::ClickLabel>(d, QStringLiteral("pictureHintLabel"))),
          textModeButton(childNamed<QRadioButton>(d, QStringLiteral("textModeButton"))),
          pictureModeButton(childNamed<QRadioButton>(d, QStringLiteral("pictureModeButton"))),
          okButton(childNamed<GradientButton>(d, QStringLiteral("okButton"))),
          cancelButton(childNamed<GradientButton>(d, QStringLiteral("cancelButton"))),
          focusHolder(childNamed<QPushButton>(d, QStringLiteral("focusHolder")))
    {
    }
    SafePlainTextEdit *snippetText;
    PictureBox *pictureBox;
    QFrame *pictureHint;
    dialogs::ClickLabel *pictureHintLabel;
    QRadioButton *textModeButton;
    QRadioButton *pictureModeButton;
    GradientButton *okButton;
    GradientButton *cancelButton;
    QPushButton *focusHolder;
};

// Runs the steps of a table row on an open editor: "text" and "picture"
// click a mode button, "type:T" types T into the text box, "pick:P"
// clicks the picture box and answers the chooser with P ("" cancels).
void runSteps(SnippetEditor &dialog, FakePicturePicker &picker, const QStringList &steps)
{
    const EditorControls c(dialog);
    // Steps run strictly in order, and "pick:" needs picture mode because the picture box is
    // hidden in text mode. Rows that start in text mode therefore put "picture" first.
    for (const QString &step : steps) {
        if (step == QLatin1String("text"))
            QTest::mouseClick(c.textModeButton, Qt::LeftButton);
        else if (step == QLatin1String("picture"))
            QTest::mouseClick(c.pictureModeButton, Qt::LeftButton);
        else if (step.startsWith(QLatin1String("type:")))
            typeText(c.snippetText, step.mid(5));
        else if (step.startsWith(QLatin1String("pick:"))) {
            // The answer has to be set before the click, since the click itself opens the chooser.
            // Both prefixes are five characters long, so "pick:" alone leaves an empty answer,
            // which means cancelled.
            picker.answer = step.mid(5);
            QTest::mouseClick(c.pictureBox, Qt::LeftButton);
        } else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// The snippet the editor's OK chose, as the window stores it: the text, or
// the chosen picture's snippet; null when it chose nothing.
QString snippetChosen(const SnippetEditor &d)
{
    // Reads the edit by reference from the dialog, so the dialog must still exist here even though
    // OK has already hidden it.
    const std::optional<dialogs::SnippetEdit> &edit = d.chosen();
    if (!edit)
        return QString();
    // A chosen picture takes precedence over the content and gets its marker here, through the
    // same store function that defines the stored form.
    return edit->picture.isEmpty() ? edit->content : store::pictureSnippet(edit->picture);
}

} // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around every test and every data row.
// The folder with the sample pictures is thus shared, while the fakes and the editor are new each
// time.
class TestSnippetEditor : public QObject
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
    void placeholdersAndClipboardPictures();

private:
    // A new editor for `verb`, started from `preview`, and shown.
    SnippetEditor &open(const QString &verb, const QString &preview = QString());

    QTemporaryDir m_dir;
    // A test that wants a preview picture sets this before open(), which passes it to the editor;
    // init() resets it.
    QImage m_previewPicture; // what the window's preview shows of the edited picture snippet
    FakeDialogHost *m_host = nullptr;
    FakePicturePicker *m_picker = nullptr;
    // Null whenever no editor is open, so that cleanup() can delete it unconditionally.
    SnippetEditor *m_dialog = nullptr;
};

void TestSnippetEditor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The size of 24 is what the "readable" row of chosenPictureShown expects to see in the
    // picture box.
    testutil::writeBytes(m_dir.filePath(QStringLiteral("pic.png")),
                         testfiles::pngBytes(testfiles::solidImage(24, Qt::green)));
    // Has a picture's extension but no picture data, so it passes the name filter and fails only
    // on decoding.
    testutil::writeBytes(m_dir.filePath(QStringLiteral("words.png")), QByteArray("no picture"));
}

void TestSnippetEditor::init()
{
    m_host = new FakeDialogHost;
    m_previewPicture = QImage();
    m_picker = new FakePicturePicker;
}

void TestSnippetEditor::cleanup()
{
    // The editor goes first because it was built on references to the host and the picker. Tests
    // that open no editor leave a null pointer, which delete ignores.
    delete m_dialog;
    // The next test may open no editor; without this reset its cleanup() would delete the same one
    // a second time.
    m_dialog = nullptr;
    delete m_picker;
    delete m_host;
}

SnippetEditor &TestSnippetEditor::open(const QString &verb, const QString &preview)
{
    // Any verb other than "edit" means adding.
    const dialogs::SnippetCommand command =
        verb == QLatin1String("edit") ? dialogs::SnippetCommand::Edit : dialogs::SnippetCommand::Add;
    // The old pointer is overwritten, so a test that opens a second editor must delete the first
    // one itself, as cancelHandsNothing() does. Whether the snippet is a picture is worked out
    // from the preview text, even for "add".
    m_dialog = new SnippetEditor(*m_host, *m_picker,
                                 {command, preview, store::isPictureSnippet(preview), m_previewPicture, m_dir.path()});
    // show() returns at once, where exec() would run its own event loop and keep the test from
    // driving the dialog.
    m_dialog->show();
    // Waiting until the window is exposed lets the visibility checks and simulated clicks act on a
    // window that is really up. A timeout only warns, and the test goes on.
    if (!QTest::qWaitForWindowExposed(m_dialog))
        qWarning("editor not exposed");
    return *m_dialog;
}

void TestSnippetEditor::opensForAdd()
{
    // "add" ignores the preview: an empty text box in text mode.
    SnippetEditor &d = open(QStringLiteral("add"), QStringLiteral("selected snippet"));
    const EditorControls c(d);
    QCOMPARE(d.windowTitle(), QStringLiteral("新增或修改快捷发送内容"));
    QVERIFY(d.isTextMode());
    QVERIFY(c.snippetText->toPlainText().isEmpty());
    // isVisible() also requires every parent to be shown, so these checks depend on open() having
    // shown the dialog.
    QVERIFY(c.snippetText->isVisible());
    QVERIFY(!c.pictureBox->isVisible());
    QVERIFY(!c.pictureHint->isVisible());
    QCOMPARE(c.textModeButton->text(), QStringLiteral("发送内容为文本"));
    QCOMPARE(c.pictureModeButton->text(), QStringLiteral("发送内容为图片"));
    QCOMPARE(c.okButton->caption(), QStringLiteral("确定"));
    QCOMPARE(c.cancelButton->caption(), QStringLiteral("放弃"));
    QCOMPARE(c.pictureBox->toolTip(), QStringLiteral("点击图片框，选择新的图片"));
    QCOMPARE(c.pictureHintLabel->text(), QStringLiteral("点击图片框选择新的图片"));
}

void TestSnippetEditor::opensPictureSnippetInPictureMode()
{
    // Must be set before open(), which passes it on; the box is then expected to show this very
    // image, not one loaded from the snippet's path.
    m_previewPicture = testfiles::solidImage(10, Qt::red);
    SnippetEditor &d = open(QStringLiteral("edit"), kPictureSnippet);
    const EditorControls c(d);
    QVERIFY(!d.isTextMode());
    QVERIFY(c.pictureModeButton->isChecked());
    QVERIFY(d.chosenPicture().isEmpty()); // the edited snippet stays as it is
    // The marker and path of a picture snippet must not turn up as editable text.
    QVERIFY(c.snippetText->toPlainText().isEmpty());
    QVERIFY(c.pictureBox->isVisible());
    QVERIFY(!c.snippetText->isVisible());
    QVERIFY(c.pictureHint->isVisible());
    QCOMPARE(c.pictureBox->image(), m_previewPicture);
}

void TestSnippetEditor::okHandsOver_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QStringList>("steps");
    // Null and empty differ here: null means that chosen() holds no value.
    QTest::addColumn<QString>("expected"); // null: nothing handed over

    // Stored text uses CR LF, while a Qt text box keeps its lines as separate blocks, so the
    // unchanged row checks that the breaks are restored on the way out.
    const QString text = QStringLiteral("亲，在的\r\n请稍等");
    // clang-format off
    QTest::newRow("add text") << "add" << QString() << QStringList{"type:hello"} << "hello";
    // OK with an empty box still accepts the dialog but hands over nothing.
    QTest::newRow("add empty text") << "add" << QString() << QStringList{} << QString();
    QTest::newRow("blanks are not empty") << "add" << QString() << QStringList{"type:   "} << "   ";
    QTest::newRow("typed line break as CR LF") << "add" << QString() << QStringList{"type:a\nb"} << "a\r\nb";
    // The marker typed by hand must not make a picture of it. The expected text has no full-width
    // colon after the marker, which pictureSnippet() would have added.
    QTest::newRow("typed marker stays text") << "add" << QString() << QStringList{"type:`图`x"} << "`图`x";
    QTest::newRow("edit text unchanged") << "edit" << text << QStringList{} << text;
    // Qt's toPlainText() turns U+00A0 into an ordinary space, so this row fails if the editor
    // hands over that result as it is.
    QTest::newRow("edit keeps blanks and no-break spaces") << "edit" << QStringLiteral(" a\u00a0b ") << QStringList{} << QStringLiteral(" a\u00a0b ");
    // The cursor stands at position 0 after loading, so typing c before "ab" gives "cab".
    QTest::newRow("edit text: typing starts at the front") << "edit" << QStringLiteral("ab") << QStringList{"type:c"} << "cab";
    QTest::newRow("edit picture unchanged: one marker") << "edit" << kPictureSnippet << QStringList{} << kPictureSnippet;
    // The text box of a picture snippet starts out empty, so the result is what was typed and
    // nothing of the old marker or path.
    QTest::newRow("edit picture becomes text") << "edit" << kPictureSnippet << QStringList{"text", "type:hi"} << "hi";
    QTest::newRow("edit picture, chooser cancelled") << "edit" << kPictureSnippet << QStringList{"pick:"} << kPictureSnippet;
    // The second "pick:" answers with an empty path, which must not replace /pics/b.png from the
    // first choice.
    QTest::newRow("add picture, second choice cancelled") << "add" << QString() << QStringList{"picture", "pick:/pics/b.png", "pick:"} << "`图`：/pics/b.png";
    // The mode at the moment of OK decides what counts. The loaded text is still in its box, but
    // picture mode without a picture yields nothing.
    QTest::newRow("edit text, picture mode without picture") << "edit" << text << QStringList{"picture"} << QString();
    QTest::newRow("add picture") << "add" << QString() << QStringList{"picture", "pick:/pics/b.png"} << "`图`：/pics/b.png";
    // The reverse case: a picture was chosen, but OK is pressed in text mode with an empty box, so
    // the picture is dropped.
    QTest::newRow("add picture, then back to text") << "add" << QString() << QStringList{"picture", "pick:/p.png", "text"} << QString();
    QTest::newRow("edit picture, another chosen") << "edit" << kPictureSnippet << QStringList{"pick:/pics/c.gif"} << "`图`：/pics/c.gif";
    // clang-format on
}

void TestSnippetEditor::okHandsOver()
{
    QFETCH(QString, verb);
    QFETCH(QString, preview);
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);

    SnippetEditor &d = open(verb, preview);
    const EditorControls c(d);
    runSteps(d, *m_picker, steps);
    QTest::mouseClick(c.okButton, Qt::LeftButton);

    QVERIFY(!d.isVisible());
    // Accepted is expected even in rows that hand over nothing, so a caller can't rely on the
    // result code and has to look at chosen().
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // What the command will store; an unchanged picture snippet as it was.
    QCOMPARE(d.chosen().has_value(), !expected.isNull());
    // QString treats null and empty as equal, so this line alone couldn't tell "nothing chosen"
    // from an empty snippet; the has_value() check before it does.
    QCOMPARE(snippetChosen(d), expected);
}

void TestSnippetEditor::cancelHandsNothing()
{
    // Cancel, and the close box, after changing both the text and the
    // picture, and agreeing to drop the changes.
    for (const bool closeBox : {false, true}) {
        SnippetEditor &d = open(QStringLiteral("edit"), QStringLiteral("old"));
        const EditorControls c(d);
        runSteps(d, *m_picker, {"type:new", "picture", "pick:/p.png"});
        // The question comes up while the dialog is closing, so the answer must be in place before
        // the click or close().
        m_host->answer = QMessageBox::Yes;
        // Clearing the list lets the check below prove that closing asked exactly one question,
        // even though both the text and the picture were changed.
        m_host->asked.clear();
        if (closeBox)
            QVERIFY(d.close());
        else
            QTest::mouseClick(c.cancelButton, Qt::LeftButton);
        QCOMPARE(m_host->asked, QStringList{dialogs::discardQuestionText()});
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.chosen());
        // The next round's open() overwrites the pointer, and after the last round cleanup() would
        // delete it again, hence both the delete and the reset.
        delete m_dialog;
        m_dialog = nullptr;
    }
}

void TestSnippetEditor::cancelledChooserKeepsPicture()
{
    // Cancelling the chooser leaves the picture box and the picture value as
    // they were: the edited snippet's, then a picture chosen here.
    m_previewPicture = testfiles::solidImage(20, Qt::blue);
    SnippetEditor &d = open(QStringLiteral("edit"), kPictureSnippet);
    const EditorControls c(d);
    runSteps(d, *m_picker, {"pick:"});
    QCOMPARE(c.pictureBox->image(), m_previewPicture);
    QVERIFY(d.chosenPicture().isEmpty()); // the edited snippet stays as it is
    // A real, readable file is needed here, because the test looks at the image in the box as well
    // as at the path.
    const QString chosen = m_dir.filePath(QStringLiteral("pic.png"));
    runSteps(d, *m_picker, {"pick:" + chosen});
    const QImage shown = c.pictureBox->image();
    QVERIFY(!shown.isNull());
    // Blue at 20 pixels became green at 24, so the box really was reloaded and the next cancel has
    // something distinct to preserve.
    QVERIFY(shown != m_previewPicture);
    runSteps(d, *m_picker, {"pick:"});
    QCOMPARE(c.pictureBox->image(), shown);
    QCOMPARE(d.chosenPicture(), chosen);
}

void TestSnippetEditor::modesSwitchControls()
{
    SnippetEditor &d = open(QStringLiteral("add"));
    const EditorControls c(d);
    QTest::mouseClick(c.pictureModeButton, Qt::LeftButton);
    QVERIFY(!d.isTextMode());
    QVERIFY(!c.snippetText->isVisible());
    QVERIFY(c.pictureBox->isVisible());
    QVERIFY(c.pictureHint->isVisible());
    // The hint lies on the picture box, centred on it.
    QVERIFY(c.pictureBox->geometry().contains(c.pictureHint->geometry()));
    // One pixel of tolerance, because QRect::center() rounds to whole pixels and the two heights
    // may differ in parity.
    QVERIFY(qAbs(c.pictureHint->geometry().center().y() - c.pictureBox->geometry().center().y()) <= 1);

    QTest::mouseClick(c.textModeButton, Qt::LeftButton);
    QVERIFY(d.isTextMode());
    QVERIFY(c.snippetText->isVisible());
    QVERIFY(!c.pictureBox->isVisible());
    QVERIFY(!c.pictureHint->isVisible());
}

void TestSnippetEditor::hintHidesAfterThreeSeconds()
{
    SnippetEditor &d = open(QStringLiteral("edit"), kPictureSnippet);
    const EditorControls c(d);
    QVERIFY(c.pictureHint->isVisible());
    // Together with the next wait this brackets the delay: the hint must still be there after 2.5
    // seconds and gone within 2 more. The slack allows for timer jitter and a slow machine.
    QTest::qWait(2500);
    QVERIFY(c.pictureHint->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!c.pictureHint->isVisible(), 2000);
    // The timer may take away the hint but not the picture box under it.
    QVERIFY(c.pictureBox->isVisible());
}

void TestSnippetEditor::focusFollowsMode()
{
    SnippetEditor &d = open(QStringLiteral("add"));
    const EditorControls c(d);
    // QApplication::focusWidget() returns null while no window of the program is active, so the
    // focus checks would fail without this.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Focus arrives through events and a timer, so it is polled. The cast gives both sides of the
    // comparison the same type.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c.snippetText));
    // A click on a mode button takes the focus; the focus timer then moves
    // it on: to the focus holder in picture mode, back to the text box in
    // text mode.
    QTest::mouseClick(c.pictureModeButton, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c.focusHolder));
    QTest::mouseClick(c.textModeButton, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c.snippetText));
    // The focus holder lies wholly behind OK.
    QVERIFY(c.okButton->geometry().contains(c.focusHolder->geometry()));
}

void TestSnippetEditor::chooserRequest()
{
    // Both the picture box and the hint label open the chooser.
    SnippetEditor &d = open(QStringLiteral("edit"), kPictureSnippet);
    const EditorControls c(d);
    QTest::mouseClick(c.pictureHintLabel, Qt::LeftButton);
    QTest::mouseClick(c.pictureBox, Qt::LeftButton);
    // Two clicks, two requests. If a click on the label also reached the picture box beneath it,
    // there would be three.
    QCOMPARE(m_picker->requests.size(), 2);
    for (const FakePicturePicker::Request &r : m_picker->requests) {
        QCOMPARE(r.title, QStringLiteral("请选择要发送的图片"));
        // Both times the chooser starts in the folder that open() passed to the editor.
        QCOMPARE(r.startDir, m_dir.path());
        QCOMPARE(r.filter, dialogs::pictureFilter());
    }
}

void TestSnippetEditor::chosenPictureShown_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("shown"); // invalid: an empty picture box

    // clang-format off
    QTest::newRow("readable") << "pic.png" << QSize(24, 24);
    QTest::newRow("not a picture") << "words.png" << QSize();
    QTest::newRow("gone") << "gone.png" << QSize();
    // clang-format on
}

void TestSnippetEditor::chosenPictureShown()
{
    // A file that can't be read as a picture leaves the box empty but keeps
    // its path, which OK hands over.
    QFETCH(QString, name);
    QFETCH(QSize, shown);
    SnippetEditor &d = open(QStringLiteral("add"));
    const EditorControls c(d);
    const QString path = m_dir.filePath(name);
    runSteps(d, *m_picker, {"picture", "pick:" + path});
    // A null QImage reports its size as 0 by 0, whereas a default QSize is -1 by -1, so the
    // invalid size in the table is translated before comparing.
    QCOMPARE(c.pictureBox->image().size(), shown.isValid() ? shown : QSize(0, 0));
    QCOMPARE(d.chosenPicture(), path);
    QTest::mouseClick(c.okButton, Qt::LeftButton);
    QCOMPARE(snippetChosen(d), QStringLiteral("`图`：") + path);
}

void TestSnippetEditor::pictureFilter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("listed");

    for (const char *ext : {"bmp", "dib", "gif", "jpg", "jpeg", "png", "wmf", "emf", "ico", "cur"}) {
        const QString lower = QString::fromLatin1(ext);
        QTest::addRow("%s", ext) << "a." + lower << true;
        // The test matches with case sensitivity, so the filter must itself provide for upper-case
        // extensions: "B.PNG" isn't covered by "*.png".
        QTest::addRow("%s upper", ext) << "B." + lower.toUpper() << true;
    }
    // The name equals an extension but has no dot, so a pattern such as "*WMF" would wrongly list
    // it.
    QTest::newRow("a file named WMF") << "WMF" << false;
    QTest::newRow("text") << "notes.txt" << false;
    // Patterns have to match the whole name; fromWildcard() anchors them at both ends, so ".png"
    // in the middle doesn't count.
    QTest::newRow("extension only inside") << "a.png.txt" << false;
}

void TestSnippetEditor::pictureFilter()
{
    QFETCH(QString, file);
    QFETCH(bool, listed);
    // One filter, "图片文件", with its patterns in parentheses.
    static const QRegularExpression form(QStringLiteral("^图片文件 \\(([^()]+)\\)$"));
    const QRegularExpressionMatch match = form.match(dialogs::pictureFilter());
    QVERIFY2(match.hasMatch(), qPrintable(dialogs::pictureFilter()));
    bool matched = false;
    // The patterns in the parentheses are separated by single blanks, and one match is enough for
    // the file to be listed.
    for (const QString &pattern : match.captured(1).split(QLatin1Char(' ')))
        matched = matched || QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(file).hasMatch();
    QCOMPARE(matched, listed);
}

void TestSnippetEditor::layout_data()
{
    // The width includes the window frame but the height doesn't. In the opening row the text box
    // gets 6525 - 220 = 6305 by 5110 - 960 = 4150, and the hint is centred with (6305 - 2850) / 2
    // = 1727 and 30 + (4150 - 420) / 2 = 1895.
    QTest::addColumn<int>("outerWidth");
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<TwipsRect>("text");
    QTest::addColumn<TwipsRect>("ok");
    QTest::addColumn<TwipsRect>("cancel");
    QTest::addColumn<TwipsRect>("focusHolder");
    QTest::addColumn<TwipsRect>("textMode");
    QTest::addColumn<TwipsRect>("pictureMode");
    QTest::addColumn<TwipsRect>("hint");

    // clang-format off
    QTest::newRow("opening size") << 6525 << 5110 << TwipsRect{45, 30, 6305, 4150} << TwipsRect{3055, 4400, 1395, 465} << TwipsRect{4630, 4400, 1395, 465} << TwipsRect{3099, 4444, 1035, 285} << TwipsRect{315, 4380, 1635, 195} << TwipsRect{315, 4675, 1635, 240} << TwipsRect{1727, 1895, 2850, 420};
    // Extra width moves OK and Cancel but leaves the mode buttons at 315: OK lies at 12000 - 3470
    // = 8530 and Cancel at 12000 - 1895 = 10105.
    QTest::newRow("wide and tall") << 12000 << 9000 << TwipsRect{45, 30, 11780, 8040} << TwipsRect{8530, 8290, 1395, 465} << TwipsRect{10105, 8290, 1395, 465} << TwipsRect{8574, 8334, 1035, 285} << TwipsRect{315, 8270, 1635, 195} << TwipsRect{315, 8565, 1635, 240} << TwipsRect{4465, 3840, 2850, 420};
    // 900 - 960 is negative, so the text height stops at 0. The lower controls hang from that
    // height, not from the client's bottom: OK is at 0 + 250, the text mode button at 0 + 230. The
    // hint is still centred and ends up above the client area, at 30 - 420 / 2 = -180.
    QTest::newRow("client lower than the bottom strip") << 6000 << 900 << TwipsRect{45, 30, 5780, 0} << TwipsRect{2530, 250, 1395, 465} << TwipsRect{4105, 250, 1395, 465} << TwipsRect{2574, 294, 1035, 285} << TwipsRect{315, 230, 1635, 195} << TwipsRect{315, 525, 1635, 240} << TwipsRect{1465, -180, 2850, 420};
    // clang-format on
}

void TestSnippetEditor::layout()
{
    QFETCH(int, outerWidth);
    QFETCH(int, clientHeight);
    const dialogs::SnippetEditorLayout l = dialogs::layOutSnippetEditor(outerWidth, clientHeight);
    // QTEST compares with the current row's column of that name, so the string has to match the
    // one given to addColumn().
    QTEST(l.text, "text");
    QTEST(l.ok, "ok");
    QTEST(l.cancel, "cancel");
    QTEST(l.focusHolder, "focusHolder");
    QTEST(l.textMode, "textMode");
    QTEST(l.pictureMode, "pictureMode");
    QTEST(l.hint, "hint");
}

void TestSnippetEditor::neverSmallerThanMinimum()
{
    SnippetEditor &d = open(QStringLiteral("add"));
    const EditorControls c(d);
    // Outer size in twips, with the frame the design assumes.
    auto outer = [&d] {
        // The client size is converted and constant frame sizes are added, so the result doesn't
        // depend on the frame the platform really draws.
        return QSize(ui::toTwips(d.width()) + dialogs::kFrameWidthTwips,
                     ui::toTwips(d.height()) + dialogs::kFrameHeightTwips);
    };
    // It opens at the design width and is raised to the minimum height.
    QVERIFY(qAbs(outer().width() - dialogs::kSnippetEditorDesignWidth) < ui::kTwipsPerPixel);
    // Widgets have whole pixels while the limits are in twips, so rounding may shift the size by
    // less than one pixel.
    QVERIFY(qAbs(outer().height() - dialogs::kSnippetEditorMinHeight) < ui::kTwipsPerPixel);

    // Far below the minimum in both directions, so the dialog itself has to enlarge what it is
    // asked for.
    d.resize(20, 20);
    QVERIFY(outer().width() > dialogs::kSnippetEditorMinWidth - ui::kTwipsPerPixel);
    QVERIFY(outer().height() > dialogs::kSnippetEditorMinHeight - ui::kTwipsPerPixel);
    // The controls follow the size they got.
    QCOMPARE(c.snippetText->height(), ui::toPixels(ui::toTwips(d.height()) - 960));

    // A size above the minimum must be taken exactly as asked.
    d.resize(700, 600);
    QCOMPARE(d.size(), QSize(700, 600));
    // The layout subtracts 220 from the outer width, so the frame has to be added to the client
    // width first; the height calculation above needs no such step.
    QCOMPARE(c.snippetText->width(), ui::toPixels(ui::toTwips(700) + dialogs::kFrameWidthTwips - 220));
}

// The menu inserts placeholders at the cursor (an input's name selected to
// type over); a picture on the clipboard pasted with Ctrl+V goes in as a
// {图片:…} of a file in pictures/ that OK hands over to be saved, not yet
// written.
void TestSnippetEditor::placeholdersAndClipboardPictures()
{
    SnippetEditor &d = open(QStringLiteral("add"));
    const EditorControls c(d);
    typeText(c.snippetText, QStringLiteral("您好"));
    QMenu *menu = childNamed<QPushButton>(d, QStringLiteral("placeholderButton"))->menu();
    QVERIFY(menu);
    // Finds the entry by the end of its text, so a menu entry may carry a description before the
    // placeholder. The result is false when no entry matches, which fails the test.
    const auto choose = [menu](const QString &placeholder) {
        for (QAction *action : menu->actions())
            if (action->text().endsWith(placeholder)) {
                action->trigger();
                return true;
            }
        return false;
    };
    QVERIFY(choose(QStringLiteral("{光标}")));
    QVERIFY(choose(QStringLiteral("{输入:客户名}")));
    // Only the name is selected, not the braces or the prefix, so typing replaces 客户名 and leaves a
    // complete placeholder.
    QCOMPARE(c.snippetText->textCursor().selectedText(), QStringLiteral("客户名"));
    typeText(c.snippetText, QStringLiteral("单号"));
    QCOMPARE(c.snippetText->toPlainText(), QStringLiteral("您好{光标}{输入:单号}"));

    QGuiApplication::clipboard()->setImage(testfiles::solidImage(8, Qt::blue));
    // After typing, the cursor is still inside the braces of the input placeholder. Without
    // Ctrl+End the picture would be inserted in there.
    QTest::keyClick(c.snippetText, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(c.snippetText, Qt::Key_V, Qt::ControlModifier);
    // The file name depends on the moment of pasting, so the pattern checks only its shape, eight
    // digits and six, and captures the full path for the checks below.
    const QRegularExpression inserted(
        QStringLiteral("^您好\\{光标\\}\\{输入:单号\\}\\{图片:(.+/pictures/截图-\\d{8}-\\d{6}\\.png)\\}$"));
    const QRegularExpressionMatch match = inserted.match(c.snippetText->toPlainText());
    QVERIFY2(match.hasMatch(), qPrintable(c.snippetText->toPlainText()));
    const QString path = match.captured(1);
    // The pictures folder has to lie inside the folder that was given to the editor on opening.
    QVERIFY(path.startsWith(m_dir.path()));
    QTest::mouseClick(c.okButton, Qt::LeftButton);
    QVERIFY(d.chosen());
    QCOMPARE(d.chosen()->newPictures.size(), 1);
    // The path in the text and the path to save under must be the same, or the stored snippet
    // would point to a file that isn't written.
    QCOMPARE(d.chosen()->newPictures.first().path, path);
    // The image travels in memory with the edit, at its original size of 8 by 8.
    QCOMPARE(d.chosen()->newPictures.first().image.size(), QSize(8, 8));
    QVERIFY(!QFile::exists(path)); // the window saves it
}

// Widgets, focus and the clipboard need a full QApplication, which this macro creates, unlike the
// guiless variant.
QTEST_MAIN(TestSnippetEditor)
#include "test_snippeteditor.moc"
