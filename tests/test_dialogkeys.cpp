// The dialogs' keys and ways out, under the offscreen platform: Enter is OK
// where a dialog has a one-line input (Ctrl+Enter in the snippet editor,
// whose text box takes Enter as a line break); Escape, Cancel and the close
// box cancel; with changes made they first ask "放弃所做的修改？", and No
// keeps the dialog open with what was typed.
#include "dialogs/aboutdialog.h"
#include "dialogs/backuplistdialog.h"
#include "dialogs/categorydialog.h"
#include "dialogs/deleteconfirmation.h"
#include "dialogs/desktopsettingsdialog.h"
#include "dialogs/discardquestion.h"
#include "dialogs/hotkeyfield.h"
#include "dialogs/importpreviewdialog.h"
#include "dialogs/snippeteditor.h"
#include "fakedialoghost.h"
#include "findchild.h"
#include "picturefiles.h"
#include "platform/globalhotkey.h"
#include "platform/null/nullplatform.h"
#include "store/snippets.h"
#include "testutil.h"
#include "typetext.h"
#include "widgets/picturebox.h"
#include "widgets/safetextedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using dialogs::CategoryCommand;
using dialogs::SnippetCommand;

namespace {

// The dialog a row opens.
enum class Kind {
    SnippetEditor,  // a new snippet
    CategoryAdd,    // the category dialog for a new category
    CategoryRename, // the category dialog for a rename
    CategoryDelete, // the category dialog for a deletion (no name box)
    Confirmation,   // the delete confirmation
    About,          // the About box
    BackupList,     // the list of backups
    ImportPreview,  // the import preview
};

// What the user changes before leaving.
enum class Change {
    None,
    Text,    // types into the text box or the name box
    Picture, // chooses a picture in the snippet editor
};

// How the user leaves.
enum class Press {
    Enter,        // Return in the focused control
    CtrlEnter,    // Ctrl+Return
    CtrlKeypad,   // Ctrl+Enter on the keypad
    Escape,       // Escape in the focused control
    CloseBox,     // the window's close box
    CancelButton, // the dialog's Cancel
};

// Where the dialog ends.
enum class Outcome {
    Accepted,
    Rejected,
    Open, // still shown
};

// Has no line break, so it fits the one-line name box as well as the text box and is expected back
// unchanged from both.
const QString kTyped = QStringLiteral("新内容");

} // namespace

// The unnamed namespace is closed for these four lines because the macro specialises a Qt
// template, which cannot be done inside it. Without them the enums could not be test data columns.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Press)
Q_DECLARE_METATYPE(Outcome)

namespace {

// A dialog of one kind on a stand-in main window, shown and with its focus
// placed.
class OpenDialog
{
public:
    OpenDialog(Kind kind, const QString &pictureDir) : kind(kind)
    {
        // kTyped is neither of these, so a typed name does not repeat an existing category.
        const QStringList names = {QStringLiteral("常用"), QStringLiteral("发货")};
        switch (kind) {
        case Kind::SnippetEditor:
            dialog = std::make_unique<dialogs::SnippetEditor>(
                host, picker, dialogs::SnippetEditorSetup{SnippetCommand::Add, {}, false, {}, pictureDir});
            break;
        case Kind::CategoryAdd:
        case Kind::CategoryRename:
        case Kind::CategoryDelete: {
            // The three category kinds share one dialog class and differ only in the command. The
            // case labels let no other kind in, so the last branch can only mean a deletion.
            const CategoryCommand command = kind == Kind::CategoryAdd      ? CategoryCommand::Add
                                            : kind == Kind::CategoryRename ? CategoryCommand::Rename
                                                                           : CategoryCommand::Delete;
            dialog =
                std::make_unique<dialogs::CategoryDialog>(host, dialogs::CategoryDialogSetup{command, names, 0, {}});
            break;
        }
        case Kind::Confirmation:
            dialog = std::make_unique<dialogs::DeleteConfirmation>(
                host, dialogs::deleteSnippetPrompt(QStringLiteral("亲，在的")));
            break;
        case Kind::About:
            dialog = std::make_unique<dialogs::AboutDialog>(host);
            break;
        case Kind::BackupList:
            // This dialog and the import preview get no host, so host.asked stays empty for them
            // and their rows expect no question.
            dialog = std::make_unique<dialogs::BackupListDialog>(
                nullptr, QList<dialogs::BackupListEntry>{{QStringLiteral("2024-06-01 08:00:01"), 2, 5}});
            break;
        case Kind::ImportPreview:
            dialog = std::make_unique<dialogs::ImportPreviewDialog>(nullptr, QStringLiteral("/tmp/in.csv"),
                                                                    QStringLiteral("2 个分类"), QStringList(), true);
            break;
        }
        // show() returns at once, where exec() would block until the dialog closes and leave the
        // test no chance to press keys.
        dialog->show();
        // An inactive window only warns. The focus may then lie elsewhere, and press() falls back
        // to the dialog itself.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("dialog %s not active", qPrintable(dialog->objectName()));
        waitForFocus();
    }

    // Waits until the dialog has moved the focus where it belongs.
    void waitForFocus()
    {
        // A dialog without such a timer has nothing to wait for. On a timeout the macro marks the
        // test as failed but leaves only this method, so the caller runs on.
        if (auto *timer = dialog->findChild<QTimer *>(QStringLiteral("focusTimer")))
            QTRY_VERIFY(!timer->isActive());
    }

    // The dialog's text input: the snippet editor's text box or the
    // category dialog's name box; null for the others.
    QWidget *input() const
    {
        if (kind == Kind::SnippetEditor)
            return childNamed<SafePlainTextEdit>(*dialog, QStringLiteral("snippetText"));
        if (kind == Kind::CategoryAdd || kind == Kind::CategoryRename)
            return childNamed<QLineEdit>(*dialog, QStringLiteral("nameEdit"));
        return nullptr;
    }

    // What the input holds now.
    QString inputText() const
    {
        // qobject_cast gives null for a null input as well, so dialogs without an input fall
        // through both casts to the empty string.
        if (auto *edit = qobject_cast<QPlainTextEdit *>(input()))
            return edit->toPlainText();
        if (auto *edit = qobject_cast<QLineEdit *>(input()))
            return edit->text();
        return QString();
    }

    // Makes a change of `change`.
    void make(Change change, const QString &picture)
    {
        if (change == Change::Text) {
            // input() is null for kinds without a text input, so rows may use Change::Text only
            // with the editor, the new category and the rename.
            typeText(input(), kTyped);
        } else if (change == Change::Picture) {
            // The picture box is clicked only after the switch to picture mode and after any focus
            // move it started; a late move could otherwise disturb the presses that follow.
            QTest::mouseClick(childNamed<QRadioButton>(*dialog, QStringLiteral("pictureModeButton")), Qt::LeftButton);
            waitForFocus();
            // Set before the click, because the picker is asked while the click is being handled.
            picker.answer = picture;
            QTest::mouseClick(childNamed<PictureBox>(*dialog, QStringLiteral("pictureBox")), Qt::LeftButton);
        }
    }

    // Leaves as `press` says, from the focused control as a keyboard does.
    void press(Press press)
    {
        QWidget *focus = QApplication::focusWidget();
        // Keys go to the focused control because it may use them up itself, as the text box does
        // with Enter; sent to the dialog they would bypass it. With no focus, or focus in another
        // window, the dialog is the target. isAncestorOf() is false for the dialog itself, which
        // leads to the same target.
        QWidget *target = focus && dialog->isAncestorOf(focus) ? focus : dialog.get();
        switch (press) {
        case Press::Enter:
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case Press::CtrlEnter:
            QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
            break;
        case Press::CtrlKeypad:
            // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return, so a
            // dialog that handles only one of the two codes fails one of the rows.
            QTest::keyClick(target, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
            break;
        case Press::Escape:
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        case Press::CloseBox:
            // close() sends a close event as the window's close box does, and the dialog can
            // refuse it and stay open.
            dialog->close();
            break;
        case Press::CancelButton:
            // Looked up as a plain QWidget because only the click matters. The dialog must have a
            // child of this name, so only kinds with a Cancel button may be used with this press.
            QTest::mouseClick(childNamed<QWidget>(*dialog, QStringLiteral("cancelButton")), Qt::LeftButton);
            break;
        }
    }

    // Where the dialog is now.
    Outcome outcome() const
    {
        // Visibility comes first: result() is 0 until a dialog finishes, and 0 is also
        // QDialog::Rejected, so an open dialog would pass for a cancelled one.
        if (dialog->isVisible())
            return Outcome::Open;
        return dialog->result() == QDialog::Accepted ? Outcome::Accepted : Outcome::Rejected;
    }

    // What OK chose: the editor's snippet, the category dialog's name; ""
    // when nothing.
    QString handedOver() const
    {
        if (auto *editor = qobject_cast<dialogs::SnippetEditor *>(dialog.get())) {
            const std::optional<dialogs::SnippetEdit> &edit = editor->chosen();
            if (!edit)
                return QString();
            // A picture takes precedence over text and is turned into its snippet form, for
            // example "`图`：" followed by the path, which is what the picture row of the table
            // expects.
            return edit->picture.isEmpty() ? edit->content : store::pictureSnippet(edit->picture);
        }
        // An empty string can mean that nothing was chosen or that the chosen name is empty;
        // outcome() has to be read beside it.
        if (auto *category = qobject_cast<dialogs::CategoryDialog *>(dialog.get()))
            return category->chosen() ? category->chosen()->name : QString();
        // The other dialogs hand over nothing but their result, so even an accepted confirmation
        // gives an empty string.
        return QString();
    }

    // Kept for input(), which picks the child to look for by it.
    Kind kind;
    // Tests set its `answer` or `runner` before a press, since the dialog turns to it while the
    // press is being handled, and read `asked` afterwards.
    FakeDialogHost host;
    FakePicturePicker picker;
    // Declared after host and picker and so destroyed before them. The dialogs keep using both for
    // as long as they live, and another order would leave them with destroyed objects.
    std::unique_ptr<QDialog> dialog;
};

} // namespace

class TestDialogKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void keysAndClosing_data();
    void keysAndClosing();
    void hotkeyField_data();
    void hotkeyField();
    void trayNoteWithoutTray();
    void enterBreaksLineInEditor();
    void questionIsAskedOverTheDialog_data();
    void questionIsAskedOverTheDialog();

private:
    // Shared by all tests and rows, and removed with its content when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_picture; // a picture file to choose
};

// Qt Test runs this once before the other tests and skips them if it fails, so they can rely on
// the picture being there.
void TestDialogKeys::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_picture = m_dir.filePath(QStringLiteral("pic.png"));
    testutil::writeBytes(m_picture, testfiles::pngBytes(testfiles::solidImage(16, Qt::blue)));
}

void TestDialogKeys::keysAndClosing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Change>("change");
    QTest::addColumn<Press>("press");
    // Where no question is expected, the row gives the answer that would spoil its outcome if the
    // question came after all: No where the dialog should close, Yes where it should stay open.
    QTest::addColumn<int>("answer"); // to the question, when asked
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("asked");
    // The path lies in a temporary directory and differs from run to run, so the rows carry a mark
    // that keysAndClosing() replaces.
    QTest::addColumn<QString>("handedOver"); // "%P" for the chosen picture's snippet

    const int yes = QMessageBox::Yes, no = QMessageBox::No;
    // `none` is a null string, which compares equal to an empty one.
    const QString none, typed = kTyped, picture = QStringLiteral("`图`：%P");
    // clang-format off
    QTest::newRow("editor, Enter") << Kind::SnippetEditor << Change::None << Press::Enter << yes << Outcome::Open << false << none;
    // Text was typed, yet no question is due: confirming hands the change over and drops nothing.
    QTest::newRow("editor, typed, Ctrl+Enter") << Kind::SnippetEditor << Change::Text << Press::CtrlEnter << no << Outcome::Accepted << false << typed;
    QTest::newRow("editor, typed, keypad Ctrl+Enter") << Kind::SnippetEditor << Change::Text << Press::CtrlKeypad << no << Outcome::Accepted << false << typed;
    QTest::newRow("editor, picture, Ctrl+Enter") << Kind::SnippetEditor << Change::Picture << Press::CtrlEnter << no << Outcome::Accepted << false << picture;
    QTest::newRow("editor, unchanged, Escape") << Kind::SnippetEditor << Change::None << Press::Escape << no << Outcome::Rejected << false << none;
    QTest::newRow("editor, typed, Escape, drop") << Kind::SnippetEditor << Change::Text << Press::Escape << yes << Outcome::Rejected << true << none;
    // Differs from the row before only in the answer. Nothing is handed over here either, since
    // the dialog is still open and has chosen nothing.
    QTest::newRow("editor, typed, Escape, keep") << Kind::SnippetEditor << Change::Text << Press::Escape << no << Outcome::Open << true << none;
    QTest::newRow("editor, unchanged, close box") << Kind::SnippetEditor << Change::None << Press::CloseBox << no << Outcome::Rejected << false << none;
    QTest::newRow("editor, typed, close box, drop") << Kind::SnippetEditor << Change::Text << Press::CloseBox << yes << Outcome::Rejected << true << none;
    QTest::newRow("editor, typed, close box, keep") << Kind::SnippetEditor << Change::Text << Press::CloseBox << no << Outcome::Open << true << none;
    QTest::newRow("editor, unchanged, Cancel") << Kind::SnippetEditor << Change::None << Press::CancelButton << no << Outcome::Rejected << false << none;
    QTest::newRow("editor, typed, Cancel, keep") << Kind::SnippetEditor << Change::Text << Press::CancelButton << no << Outcome::Open << true << none;
    // A chosen picture counts as a change just as typed text does, although the text box is still
    // empty.
    QTest::newRow("editor, picture, Cancel, keep") << Kind::SnippetEditor << Change::Picture << Press::CancelButton << no << Outcome::Open << true << none;
    QTest::newRow("editor, picture, Escape, drop") << Kind::SnippetEditor << Change::Picture << Press::Escape << yes << Outcome::Rejected << true << none;
    QTest::newRow("new category, typed, Enter") << Kind::CategoryAdd << Change::Text << Press::Enter << no << Outcome::Accepted << false << typed;
    // The dialog accepts without a name, so code that opens it must be ready for an accepted
    // result with nothing typed.
    QTest::newRow("new category, unchanged, Enter") << Kind::CategoryAdd << Change::None << Press::Enter << no << Outcome::Accepted << false << none;
    QTest::newRow("new category, unchanged, Escape") << Kind::CategoryAdd << Change::None << Press::Escape << no << Outcome::Rejected << false << none;
    QTest::newRow("new category, typed, Escape, drop") << Kind::CategoryAdd << Change::Text << Press::Escape << yes << Outcome::Rejected << true << none;
    QTest::newRow("new category, typed, Escape, keep") << Kind::CategoryAdd << Change::Text << Press::Escape << no << Outcome::Open << true << none;
    QTest::newRow("new category, typed, close box, keep") << Kind::CategoryAdd << Change::Text << Press::CloseBox << no << Outcome::Open << true << none;
    QTest::newRow("new category, typed, Cancel, drop") << Kind::CategoryAdd << Change::Text << Press::CancelButton << yes << Outcome::Rejected << true << none;
    QTest::newRow("new category, unchanged, close box") << Kind::CategoryAdd << Change::None << Press::CloseBox << no << Outcome::Rejected << false << none;
    QTest::newRow("rename, typed, Enter") << Kind::CategoryRename << Change::Text << Press::Enter << no << Outcome::Accepted << false << typed;
    QTest::newRow("rename, typed, Escape, keep") << Kind::CategoryRename << Change::Text << Press::Escape << no << Outcome::Open << true << none;
    QTest::newRow("rename, unchanged, Cancel") << Kind::CategoryRename << Change::None << Press::CancelButton << no << Outcome::Rejected << false << none;
    // A deletion has no name box, yet its choice carries a fixed, non-empty name. Code that reads
    // the choice must not take it for something the user typed.
    QTest::newRow("delete category, Enter") << Kind::CategoryDelete << Change::None << Press::Enter << no << Outcome::Accepted << false << dialogs::CategoryDialog::kDeletionPlaceholderName;
    QTest::newRow("delete category, Escape") << Kind::CategoryDelete << Change::None << Press::Escape << no << Outcome::Rejected << false << none;
    QTest::newRow("delete category, close box") << Kind::CategoryDelete << Change::None << Press::CloseBox << no << Outcome::Rejected << false << none;
    // Only the result tells that the user agreed; there is no content to hand over.
    QTest::newRow("confirmation, Enter") << Kind::Confirmation << Change::None << Press::Enter << no << Outcome::Accepted << false << none;
    QTest::newRow("confirmation, Escape") << Kind::Confirmation << Change::None << Press::Escape << no << Outcome::Rejected << false << none;
    QTest::newRow("confirmation, close box") << Kind::Confirmation << Change::None << Press::CloseBox << no << Outcome::Rejected << false << none;
    QTest::newRow("About, Escape") << Kind::About << Change::None << Press::Escape << no << Outcome::Rejected << false << none;
    QTest::newRow("About, close box") << Kind::About << Change::None << Press::CloseBox << no << Outcome::Rejected << false << none;
    // Closing the list without picking a backup counts as cancelled.
    QTest::newRow("backup list, Escape") << Kind::BackupList << Change::None << Press::Escape << no << Outcome::Rejected << false << none;
    QTest::newRow("backup list, Cancel") << Kind::BackupList << Change::None << Press::CancelButton << no << Outcome::Rejected << false << none;
    QTest::newRow("import preview, Escape") << Kind::ImportPreview << Change::None << Press::Escape << no << Outcome::Rejected << false << none;
    QTest::newRow("import preview, close box") << Kind::ImportPreview << Change::None << Press::CloseBox << no << Outcome::Rejected << false << none;
    // clang-format on
}

void TestDialogKeys::keysAndClosing()
{
    QFETCH(Kind, kind);
    QFETCH(Change, change);
    QFETCH(Press, press);
    QFETCH(int, answer);
    QFETCH(Outcome, outcome);
    QFETCH(bool, asked);
    QFETCH(QString, handedOver);

    OpenDialog d(kind, m_dir.path());
    d.make(change, m_picture);
    // Read after the change and before the press, so it holds what the user would lose.
    const QString before = d.inputText();
    // Has to be set before the press, because the question is asked and answered while the key or
    // click is being handled.
    d.host.answer = answer;
    d.press(press);

    // Read without waiting: the dialog must ask and close within the press itself. One that closes
    // later through the event loop would still count as open here.
    QCOMPARE(d.outcome(), outcome);
    // Comparing whole lists also catches a question asked twice, for instance once by Escape and
    // again by the closing that follows.
    QCOMPARE(d.host.asked, asked ? QStringList{dialogs::discardQuestionText()} : QStringList());
    // replace() works in place, hence the copy. "`图`：%P" becomes "`图`：" plus the path of pic.png,
    // and rows without the mark pass unchanged.
    QCOMPARE(d.handedOver(), QString(handedOver).replace(QStringLiteral("%P"), m_picture));
    // Enter is left out because in the editor it adds a line break, so the text rightly differs
    // from `before`.
    if (outcome == Outcome::Open && press != Press::Enter)
        QCOMPARE(d.inputText(), before); // what was typed is still there
}

void TestDialogKeys::hotkeyField_data()
{
    // Each entry is one key press in QKeySequence's text form, apart from the special "held Ctrl".
    // They are sent in order to the same dialog.
    QTest::addColumn<QStringList>("presses"); // "held Ctrl": Ctrl pressed, not let go
    QTest::addColumn<QString>("hotkey");      // in the field afterwards
    QTest::addColumn<bool>("refused");        // a message says why a key was refused
    QTest::addColumn<Outcome>("outcome");

    const Outcome open = Outcome::Open, ok = Outcome::Accepted, cancelled = Outcome::Rejected;
    // The dialog opens on Ctrl+Alt+V, the field capturing.
    // clang-format off
    QTest::newRow("Ctrl, Alt or Win with a key") << QStringList{"Ctrl+Shift+K"} << "Ctrl+Shift+K" << false << open;
    QTest::newRow("Win with a key")          << QStringList{"Meta+V"} << "Meta+V" << false << open;
    QTest::newRow("a function key alone")    << QStringList{"F9"} << "F9" << false << open;
    QTest::newRow("F24 alone")               << QStringList{"F24"} << "F24" << false << open;
    // A refused key leaves the old hotkey in the field, so the text alone does not tell a refusal
    // from no press at all; the message does.
    QTest::newRow("plain v refused")         << QStringList{"V"} << "Ctrl+Alt+V" << true << open;
    QTest::newRow("Shift is not enough")     << QStringList{"Shift+V"} << "Ctrl+Alt+V" << true << open;
    QTest::newRow("a key no grab takes")     << QStringList{"Ctrl+Alt+Return"} << "Ctrl+Alt+V" << true << open;
    // A good key after a refused one must also take the message away.
    QTest::newRow("refused, then a good one") << QStringList{"V", "Alt+F2"} << "Alt+F2" << false << open;
    // While only modifiers are down the field shows an unfinished text, not a hotkey that could be
    // used.
    QTest::newRow("modifiers held show")     << QStringList{"held Ctrl"} << "Ctrl+…" << false << open;
    // Esc ends the capture and not the dialog: the old hotkey replaces the unfinished "Ctrl+…" and
    // the dialog stays open.
    QTest::newRow("Esc ends the capture")    << QStringList{"held Ctrl", "Esc"} << "Ctrl+Alt+V" << false << open;
    QTest::newRow("Esc after a refusal")     << QStringList{"V", "Esc"} << "Ctrl+Alt+V" << false << open;
    // V is refused and the capture goes on, the first Esc ends it, and only the second reaches the
    // dialog as a cancel.
    QTest::newRow("a second Esc cancels")    << QStringList{"V", "Esc", "Esc"} << "Ctrl+Alt+V" << false << cancelled;
    QTest::newRow("Esc, Esc at once")        << QStringList{"Esc", "Esc"} << "Ctrl+Alt+V" << false << cancelled;
    // An accepted key ends the capture, so here a single Esc cancels. The field still shows the
    // new key, so the result has to be checked before the hotkey is used.
    QTest::newRow("Esc after a new key cancels") << QStringList{"Ctrl+Alt+K", "Esc"} << "Ctrl+Alt+K" << false << cancelled;
    QTest::newRow("Enter confirms")          << QStringList{"Ctrl+Alt+K", "Return"} << "Ctrl+Alt+K" << false << ok;
    // Plain Enter is not taken as a hotkey even while the field captures, so the dialog can be
    // confirmed without leaving the field first.
    QTest::newRow("Enter at once confirms")  << QStringList{"Return"} << "Ctrl+Alt+V" << false << ok;
    QTest::newRow("keypad Enter confirms")   << QStringList{"F8", "Enter"} << "F8" << false << ok;
    // Confirming after a refusal keeps the old hotkey, and the message still stands when the
    // dialog closes.
    QTest::newRow("Enter while refused")     << QStringList{"V", "Return"} << "Ctrl+Alt+V" << true << ok;
    // clang-format on
}

// The hotkey field of "设置…", pressed as a user presses keys.
void TestDialogKeys::hotkeyField()
{
    QFETCH(QStringList, presses);
    QFETCH(QString, hotkey);
    QFETCH(bool, refused);
    QFETCH(Outcome, outcome);
    // The dialog's check holds a reference to this object, so it is declared first and outlives
    // the dialog.
    const platform::Platform null = platform::createNullPlatform();
    dialogs::DesktopSettingsDialog dialog(platform::defaultHotkey(), true, true,
                                          [&null](QKeyCombination keys) { return null.hotkey->canGrab(keys); });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *field = childNamed<dialogs::HotkeyField>(dialog, QStringLiteral("hotkeyEdit"));
    // Nothing is clicked: the dialog itself must bring the focus to the field, possibly a little
    // after it is shown. The cast gives both sides of the comparison the same type.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    for (const QString &press : presses) {
        if (press == QLatin1String("held Ctrl")) {
            // Only a press is sent, with no release, so the field stays in its half-entered state
            // for the next entry or the final checks.
            QTest::keyPress(field, Qt::Key_Control, Qt::ControlModifier);
            continue;
        }
        // A key sequence can hold several combinations and each entry here has one. "Ctrl+Alt+K"
        // gives Key_K with Ctrl and Alt, "Esc" gives Key_Escape without modifiers.
        const QKeyCombination keys = QKeySequence::fromString(press)[0];
        // A real keypad Enter carries the keypad modifier, which the text form "Enter" lacks.
        // "Return" names the main key and gets none.
        const Qt::KeyboardModifiers keypad = keys.key() == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        // Sent to whatever has the focus, since the field may give it up once the capture ends. A
        // press that closes the dialog must be the last in its row, because afterwards no control
        // of the dialog has the focus.
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers() | keypad);
    }
    QCOMPARE(field->text(), hotkey);
    const auto *message = childNamed<QLabel>(dialog, QStringLiteral("hotkeyMessage"));
    // isHidden() still works once the dialog is closed. In the "Enter while refused" row
    // isVisible() would be false although the message was never taken away.
    QCOMPARE(!message->isHidden(), refused);
    if (refused)
        QVERIFY(!message->text().isEmpty());
    // Visibility is asked before the result for the same reason as in OpenDialog::outcome().
    const Outcome got = dialog.isVisible()                     ? Outcome::Open
                        : dialog.result() == QDialog::Accepted ? Outcome::Accepted
                                                               : Outcome::Rejected;
    QCOMPARE(got, outcome);
    // A text ending in "…" is unfinished and has no matching hotkey. For the others, what the
    // field shows and what the dialog returns must agree, also after a cancel.
    if (!hotkey.endsWith(QChar(0x2026)))
        QCOMPARE(platform::hotkeyText(dialog.hotkey()), hotkey);
}

// Without a tray the setting stays, and says why there is no icon now.
void TestDialogKeys::trayNoteWithoutTray()
{
    for (const bool tray : {true, false}) {
        // No key is pressed in this test, so the function that checks a hotkey can be left empty.
        dialogs::DesktopSettingsDialog dialog(platform::defaultHotkey(), true, tray, {});
        const auto *check = childNamed<QCheckBox>(dialog, QStringLiteral("trayCheck"));
        const auto *note = childNamed<QLabel>(dialog, QStringLiteral("trayNote"));
        QVERIFY(check->isEnabled());
        // Hidden exactly when there is a tray. The dialog is never shown here, so isVisible()
        // would be false in both cases and prove nothing.
        QCOMPARE(note->isHidden(), tray);
        QCOMPARE(note->text(), dialogs::DesktopSettingsDialog::noTrayNote());
    }
}

void TestDialogKeys::enterBreaksLineInEditor()
{
    // Enter types a line break, Ctrl+Enter then hands over both lines.
    OpenDialog d(Kind::SnippetEditor, m_dir.path());
    typeText(d.input(), QStringLiteral("第一行\n第二行"));
    QCOMPARE(d.inputText(), QStringLiteral("第一行\n第二行"));
    QCOMPARE(d.outcome(), Outcome::Open);
    d.press(Press::CtrlEnter);
    QCOMPARE(d.outcome(), Outcome::Accepted);
    // The text box separates lines with a bare line feed, while the snippet handed over has a
    // carriage return before it. Code that compares the two has to allow for this.
    QCOMPARE(d.handedOver(), QStringLiteral("第一行\r\n第二行"));
}

void TestDialogKeys::questionIsAskedOverTheDialog_data()
{
    QTest::addColumn<Kind>("kind");

    // clang-format off
    QTest::newRow("snippet editor") << Kind::SnippetEditor;
    QTest::newRow("category dialog") << Kind::CategoryAdd;
    // clang-format on
}

void TestDialogKeys::questionIsAskedOverTheDialog()
{
    QFETCH(Kind, kind);
    OpenDialog d(kind, m_dir.path());
    // Without a change Escape would close the dialog at once and no question would come.
    d.make(Change::Text, m_picture);
    // Turns null when the box is destroyed, where a plain pointer would dangle. For the same
    // reason text, title and buttons are copied out while the box still exists.
    QPointer<QMessageBox> box;
    QString text, title;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget *parent = nullptr;
    // Replaces the canned answer, so the real message box can be looked at. Both returns are cast
    // to int because a lambda's return type is deduced and must be the same in each.
    d.host.runner = [&](QDialog &dialog) {
        box = qobject_cast<QMessageBox *>(&dialog);
        // Any other dialog is turned away and leaves the copies empty, so the comparisons below
        // fail.
        if (!box)
            return int(QDialog::Rejected);
        text = box->text();
        title = box->windowTitle();
        buttons = box->standardButtons();
        defaultButton = box->standardButton(box->defaultButton());
        parent = box->parentWidget();
        return int(QMessageBox::No);
    };
    d.press(Press::Escape);
    // The pointer would also be null if no box had ever come; the comparison of the text rules
    // that out.
    QVERIFY(box.isNull()); // asked and gone
    QCOMPARE(text, QStringLiteral("放弃所做的修改？"));
    QCOMPARE(title, d.dialog->windowTitle());
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    // With No as the default, an Enter pressed without reading keeps the user's work.
    QCOMPARE(defaultButton, QMessageBox::No);
    // As a child of the dialog, and not of the main window, the question stays above the dialog it
    // is about.
    QCOMPARE(parent, d.dialog.get());
    QCOMPARE(d.outcome(), Outcome::Open);
}

// Creates the QApplication before any test runs; without one no widget can be made.
QTEST_MAIN(TestDialogKeys)
#include "test_dialogkeys.moc"
