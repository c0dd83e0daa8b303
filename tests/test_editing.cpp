// The editing commands of the main window, run as a user runs them: a menu
// item opens its dialog, the dialog is answered, and the window applies what
// it returned once it has closed. Both data files are then checked byte for byte,
// together with the tabs, the item list and the preview.
#include "dialogs/categorydialog.h"
#include "dialogs/deleteconfirmation.h"
#include "dialogs/snippeteditor.h"
#include "fakedialoghost.h"
#include "findchild.h"
#include "formfixture.h"
#include "mainwin/commands.h"
#include "mainwin/editcommands.h"
#include "mainwin/itemview.h"
#include "mainwin/reorder.h"
#include "mainwin/tabbar.h"
#include "store/library.h"
#include "testutil.h"
#include "typetext.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"
#include "widgets/safetextedit.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

using mainwin::MainWindow;
using mainwin::MenuItem;

using namespace formtest;

namespace {

// set.ini holding `names` as categories 1, 2, ..., the count first.
QString settingsFor(const QStringList &names)
{
    // Passing the list's own length as the count keeps sun in step with the names. For three names
    // the result reads [kj], sun="3", h1 to h3, which is what the rename test expects back with h3
    // changed.
    return settingsText(names, names.size());
}

// What work() says of a step that does not fit the dialog.
QString misfit(const QString &step, const QDialog &dialog)
{
    // The two-argument form of arg() fills both places in one pass, so a step whose own text
    // contains "%2" is quoted as it stands.
    return QStringLiteral("step \"%1\" does not fit dialog %2").arg(step, dialog.objectName());
}

// Place and size of every tab, the Help tab first.
QList<QRect> tabGeometry(MainWindow &w)
{
    // Returns one rectangle more than there are categories, because n starts at 0 for Help and
    // runs up to and including the last category. With three categories the list has four entries,
    // so an unwanted shift of the Help tab is noticed too.
    QList<QRect> out;
    for (int n = 0; n <= w.tabs().categoryTabCount(); ++n)
        out << tab(w, n)->geometry();
    return out;
}

// Works an open dialog as a user would, one step at a time:
// "type:T" types T into the name or text box, "entry:N" picks entry N of the
// category list, "picture" and "text" click the mode buttons,
// "file:P" clicks the picture box and answers the chooser with P,
// "ok", "cancel" and "close" press OK, Cancel or the close box. Returns what
// went wrong: a step that does not fit the dialog ends the work and is
// named; "" when every step was done.
QString work(QDialog &dialog, FakePicturePicker &picker, const QStringList &steps)
{
    // These three flags decide which steps fit. The same word can mean another widget in another
    // dialog ("type:" goes to snippetText or nameEdit), and a step meant for the wrong kind of
    // dialog falls through to the misfit at the end of the chain.
    const bool editor = qobject_cast<dialogs::SnippetEditor *>(&dialog);
    const bool category = qobject_cast<dialogs::CategoryDialog *>(&dialog);
    const bool confirm = qobject_cast<dialogs::DeleteConfirmation *>(&dialog);
    for (const QString &step : steps) {
        // The split is at the first colon, so "file:D:\pics\a.jpg" yields "D:\pics\a.jpg" with its
        // drive letter. A step without a colon gives indexOf() == -1, hence mid(0), the whole
        // step; the branches for such steps don't read arg.
        const QString arg = step.mid(step.indexOf(QLatin1Char(':')) + 1);
        // The order of the tests matters little because the words don't overlap: "type:" and
        // "file:" are prefixes, while "text" and "picture" have to match exactly.
        if (step.startsWith(QLatin1String("type:")) && editor)
            typeText(childNamed<SafePlainTextEdit>(dialog, QStringLiteral("snippetText")), arg);
        else if (step.startsWith(QLatin1String("type:")) && category)
            typeText(childNamed<QLineEdit>(dialog, QStringLiteral("nameEdit")), arg);
        else if (step.startsWith(QLatin1String("entry:")) && category)
            childNamed<QComboBox>(dialog, QStringLiteral("categoryCombo"))->setCurrentIndex(arg.toInt());
        else if (step == QLatin1String("picture") && editor)
            QTest::mouseClick(childNamed<QRadioButton>(dialog, QStringLiteral("pictureModeButton")), Qt::LeftButton);
        else if (step == QLatin1String("text") && editor)
            QTest::mouseClick(childNamed<QRadioButton>(dialog, QStringLiteral("textModeButton")), Qt::LeftButton);
        else if (step.startsWith(QLatin1String("file:")) && editor) {
            // The answer has to be in place before the click, since mouseClick() delivers the
            // event directly and the chooser is asked while it is handled. "file:" with nothing
            // behind it leaves an empty answer, which stands for a chooser closed without a
            // picture.
            picker.answer = arg;
            QTest::mouseClick(childNamed<PictureBox>(dialog, QStringLiteral("pictureBox")), Qt::LeftButton);
        } else if (step == QLatin1String("ok") || step == QLatin1String("cancel")) {
            // Every dialog names its two buttons alike.
            if (!editor && !category && !confirm)
                return misfit(step, dialog);
            // The check above comes first so that an unknown dialog is reported as a misfit before
            // a button is looked up in it.
            const QString button =
                step == QLatin1String("ok") ? QStringLiteral("okButton") : QStringLiteral("cancelButton");
            // The click may leave the dialog open, for instance when Cancel asks its question and
            // the answer is No. The loop then goes on with the next step on the same dialog.
            QTest::mouseClick(childNamed<GradientButton>(dialog, button), Qt::LeftButton);
        } else if (step == QLatin1String("close")) {
            // Closing this way passes through the dialog's close handling, as the close box does,
            // so a question about unsaved changes can come up here as well.
            dialog.close();
        } else {
            // The steps before this one have already taken effect, and those after it are dropped.
            // The caller still has to close the dialog and report the text.
            return misfit(step, dialog);
        }
    }
    return QString();
}

// A main window on a library made for the test. Its dialogs open for real
// and are worked through `work` with the steps of the next `choose`.
class Session
{
public:
    // Binds w to the window the fixture owns, then installs the fake picker and the dialog runner
    // before load(), so that the window has both from the moment it reads its files. The runner
    // captures this, so a Session must stay where it was built.
    Session(const QString &kj, const QString &set) : f(kj, set), w(*f.form)
    {
        // The raw pointer is taken before the move, because the unique_ptr is null afterwards. The
        // window owns the picker from then on, and picker stays usable as long as the window keeps
        // it.
        auto owned = std::make_unique<FakePicturePicker>();
        picker = owned.get();
        w.setPicturePicker(std::move(owned));
        // Stands in for a blocking exec(): it shows the dialog, plays the steps and hands back the
        // result code. A question raised by the dialog being worked comes through the same runner,
        // so this function can be entered again while work() is still running.
        w.setDialogRunner([this](QDialog &dialog) {
            // The question before closing on changes.
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                // A question is not shown and doesn't count in opened; its text is noted and the
                // prepared answer is returned at once, as if the user had pressed that button.
                questions << box->text();
                return discardAnswer;
            }
            opened << dialog.objectName();
            // The dialogs set themselves up when they are shown.
            dialog.show();
            // m_steps is read when the dialog opens, so the steps must have been set before the
            // command or click that opens it.
            const QString wrong = work(dialog, *picker, m_steps);
            if (!wrong.isEmpty())
                m_misfits << wrong;
            // Without this, a list of steps that ends too early would hand the window a dialog
            // that is still on the screen. result() is read afterwards, so such a dialog counts as
            // rejected.
            if (dialog.isVisible()) // a step list that leaves it open
                dialog.reject();
            return dialog.result();
        });
        // Comes last in the constructor, once the picker and the runner are in place.
        w.load();
    }

    // Chooses menu item `item` and works the dialog it opens with `steps`;
    // fails the test when a step does not fit that dialog.
    void choose(MenuItem item, const QStringList &steps)
    {
        // The steps are stored first because the dialog is opened, worked and closed inside
        // choose() of the commands. On return the choice is known but not yet applied; APPLY waits
        // for that.
        m_steps = steps;
        w.commands().choose(item);
        // The misfits gather over the whole session and are never cleared, so one from an earlier
        // dialog fails this check as well. A failing QVERIFY2 returns from this function only,
        // while the one inside APPLY, being a macro, returns from the test itself.
        QVERIFY2(m_misfits.isEmpty(), qPrintable(m_misfits.join(QLatin1Char('\n'))));
    }
    // The steps that did not fit their dialogs, so far.
    QStringList misfits() const { return m_misfits; }
    // The steps for the next dialog opened some other way.
    void setSteps(const QStringList &steps) { m_steps = steps; }

    // Right-clicks category tab n: it becomes current and names the menu's tab.
    void rightClickTab(int n) { QTest::mouseClick(tab(w, n), Qt::RightButton); }
    // Left-clicks category tab n: shows its snippets.
    void clickTab(int n) { QTest::mouseClick(tab(w, n), Qt::LeftButton); }

    // Read from the disk anew at each call, so a result kept in a variable is the state at that
    // moment and can be compared with a later one.
    QByteArray kj() const { return testutil::readBytes(f.path(QStringLiteral("kj.ini"))); }
    QByteArray set() const { return testutil::readBytes(f.path(QStringLiteral("set.ini"))); }

    // Must stay declared before w. Members are built in the order of their declaration, and w
    // refers to the form that f creates; in the reverse order the reference would be taken from a
    // fixture not yet built.
    FormFixture f;
    MainWindow &w;
    // Not owned here: the window holds the object. Tests that install their own runner pass
    // *picker on to work().
    FakePicturePicker *picker = nullptr;
    QStringList opened;                   // object names of the dialogs shown, oldest first
    QStringList questions;                // texts of the questions asked, oldest first
    // Yes drops the changes and lets the dialog close. A test sets No before choose() to keep the
    // dialog open after Cancel.
    int discardAnswer = QMessageBox::Yes; // their answer

private:
    QStringList m_steps;
    QStringList m_misfits;
};

// The tab bar equals the one of a window started on the files as they are now.
void compareWithRestart(Session &s)
{
    // The fresh window builds its tabs from the files alone, while s.w changed its own step by
    // step, so a difference means the two ways disagree. Call this once the command has been
    // applied, because the files are read here and now.
    MainWindow fresh(s.f.dir.path(), s.f.platform);
    fresh.load();
    QCOMPARE(captions(s.w), captions(fresh));
    QCOMPARE(tabGeometry(s.w), tabGeometry(fresh));
}

} // namespace

// Checks that the dialog's choice waits, as one command of `kind`, for the
// dialog to have closed, then waits until the window has applied it.
#define APPLY(window, kind)                                                                                            \
    do {                                                                                                               \
        QCOMPARE(queuedEdits(window), QStringList{QStringLiteral(kind)});                                              \
        QTRY_VERIFY(!(window).edits().busy());                                                                         \
    } while (0)

// Qt Test runs each slot X once for every row that X_data() sets up. The tests share one course:
// build a Session, select something, choose a menu item with steps, check which dialog opened, let
// APPLY wait for the queued command, then compare files and window. Reading the files before APPLY
// would find the old bytes.
class TestEditing : public QObject
{
    Q_OBJECT
private slots:
    void addCategory_data();
    void addCategory();
    void renameRightClickedCategory();
    void preselectionAfterDeletion();
    void addSnippet_data();
    void addSnippet();
    void firstSnippetEndsEmptyHint();
    void editSnippet_data();
    void editSnippet();
    void deleteSnippet_data();
    void deleteSnippet();
    void deleteCategory_data();
    void deleteCategory();
    void deleteCategoryInReorderList_data();
    void deleteCategoryInReorderList();
    void cancelOrBlankChangesNothing_data();
    void cancelOrBlankChangesNothing();
    void commandsAfterOutsideEdits_data();
    void commandsAfterOutsideEdits();
    void commandRunsOnceAfterItsDialogClosed();
};

// A null set or kj means that the file does not exist at the start, as opposed to one with some
// content.
void TestEditing::addCategory_data()
{
    // The values of a row are streamed in the order of these calls and fetched by name in the
    // test, so a column's type has to be the one QFETCH asks for.
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("kj");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expectedSet");
    QTest::addColumn<QStringList>("expectedCaptions");

    // With no file to start from, h1 stands before sun, since the keys are added in the order they
    // are written. Where sun is already there, as in the rows with a settings file, it keeps its
    // place and only its value changes.
    QTest::newRow("first, no files") << QString() << QString() << QStringLiteral("常用")
                                     << gbk(QStringLiteral("[kj]\r\nh1=\"常用\"\r\nsun=\"1\"\r\n"))
                                     << QStringList{QStringLiteral("常用")};
    // The name left behind by a deleted category is overwritten in place.
    QTest::newRow("first, stale name") << QStringLiteral("[kj]\r\nsun=\"0\"\r\nh1=\"旧名\"\r\nwidth=\"4000\"\r\n")
                                       << QStringLiteral("[2]\r\n1=\"别的\"\r\n") << QStringLiteral("常用")
                                       << gbk(QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"常用\"\r\nwidth=\"4000\"\r\n"))
                                       << QStringList{QStringLiteral("常用")};
    // The spaces in front, inside and behind the name survive in the file and on the tab. Only a
    // name made of nothing but blanks is refused, as the rows of cancelOrBlankChangesNothing show.
    QTest::newRow("blanks kept") << QString() << QString() << QStringLiteral(" 常 用 ")
                                 << gbk(QStringLiteral("[kj]\r\nh1=\" 常 用 \"\r\nsun=\"1\"\r\n"))
                                 << QStringList{QStringLiteral(" 常 用 ")};
    // sun goes from 1 to 2 in place and h2 is added behind h1. The library already holds a snippet
    // here, so the check that kj.ini keeps its bytes has something to compare.
    QTest::newRow("second") << settingsFor({QStringLiteral("常用")}) << QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n")
                            << QStringLiteral("发货")
                            << gbk(QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\n"))
                            << QStringList{QStringLiteral("常用"), QStringLiteral("发货")};
}

// Adds a category through the dialog and checks that set.ini alone changes: the new tab appears at
// the end, while the current category and its list stay as they were.
void TestEditing::addCategory()
{
    QFETCH(QString, set);
    QFETCH(QString, kj);
    QFETCH(QString, name);
    QFETCH(QByteArray, expectedSet);
    QFETCH(QStringList, expectedCaptions);
    Session s(kj, set);
    const QByteArray kjBefore = s.kj();
    const QStringList listBefore = entries(itemList(s.w));

    s.choose(MenuItem::AddCategory, {QStringLiteral("type:") + name, QStringLiteral("ok")});
    QCOMPARE(s.opened, QStringList{QStringLiteral("CategoryDialog")});
    // Must come before the files are read. The dialog has only queued its command so far, and the
    // write happens when the event loop turns inside this macro.
    APPLY(s.w, "category");

    COMPARE_BYTES(s.set(), expectedSet);
    COMPARE_BYTES(s.kj(), kjBefore);
    // Adding a category must not create a library: in the rows with a null kj the file still has
    // to be missing afterwards.
    QCOMPARE(QFile::exists(s.f.path(QStringLiteral("kj.ini"))), !kj.isNull());
    QCOMPARE(s.w.state().categoryCount, expectedCaptions.size());
    QCOMPARE(captions(s.w), expectedCaptions);
    // Category tabs count from 1, so the number of expected captions is also the number of the
    // newest tab.
    QVERIFY(!tab(s.w, expectedCaptions.size())->isHidden());
    // Category 1 stays current and selected; a new later tab looks normal.
    QCOMPARE(s.w.state().currentCategory, 1);
    QCOMPARE(selectedTabs(s.w), QList<int>{1});
    QCOMPARE(entries(itemList(s.w)), listBefore);
    compareWithRestart(s);
}

// The test sets its own dialog runner because it has to look at the dialog between show() and the
// first step, which the steps of Session::choose() can't do. The rest checks that a rename touches
// one name and leaves list, selection and preview alone.
void TestEditing::renameRightClickedCategory()
{
    const QString set = settingsFor({QStringLiteral("常用"), QStringLiteral("发货"), QStringLiteral("售后")});
    const QString kj = QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n[3]\r\n1=\"退货地址\"\r\n2=\"换货[fh]请备注\"\r\n");
    Session s(kj, set);
    // The right click makes category 3 both the current one and the menu's tab. The combo box
    // counts from 0, so entry 2 is expected to be preselected below.
    s.rightClickTab(3);
    // Row 1 rather than 0, so that a list filled anew with its first entry selected would be
    // noticed after the rename.
    itemList(s.w)->setCurrentRow(1);
    const QStringList listBefore = entries(itemList(s.w));
    const QString previewBefore = s.w.items().previewText();
    // Ties the two notations together: the file holds [fh] where the preview has a line break.
    QCOMPARE(previewBefore, QStringLiteral("换货\r\n请备注"));

    int preselected = -1;
    // Starts with a text of its own, so that the later comparison with an empty name box fails if
    // the runner never reached a category dialog.
    QString nameBox = QStringLiteral("unset");
    QString wrong;
    // Replaces the runner of Session, so its steps and misfits play no part here. The locals are
    // captured by reference and have to live as long as dialogs can open.
    s.w.setDialogRunner([&](QDialog &dialog) {
        s.opened << dialog.objectName();
        dialog.show();
        if (qobject_cast<dialogs::CategoryDialog *>(&dialog)) {
            // Read before work() types anything, while the dialog still shows what it set up for
            // itself.
            preselected = childNamed<QComboBox>(dialog, QStringLiteral("categoryCombo"))->currentIndex();
            nameBox = childNamed<QLineEdit>(dialog, QStringLiteral("nameEdit"))->text();
        }
        // The misfit is kept and checked outside, since QVERIFY2 contains a plain return that
        // doesn't fit a lambda returning the dialog's result.
        wrong = work(dialog, *s.picker, {QStringLiteral("type:退换货处理"), QStringLiteral("ok")});
        return dialog.result();
    });
    s.w.commands().choose(MenuItem::RenameCategory);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(s.opened, QStringList{QStringLiteral("CategoryDialog")});
    QCOMPARE(preselected, 2);
    QCOMPARE(nameBox, QString());
    APPLY(s.w, "category");

    COMPARE_BYTES(s.set(),
                  gbk(QStringLiteral("[kj]\r\nsun=\"3\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\nh3=\"退换货处理\"\r\n")));
    // The sections are tied to categories by number, not by name, so a rename leaves the library
    // untouched.
    COMPARE_BYTES(s.kj(), gbk(kj));
    QCOMPARE(captions(s.w),
             (QStringList{QStringLiteral("常用"), QStringLiteral("发货"), QStringLiteral("退换货处理")}));
    // The tab takes the width measured for the new, longer name instead of keeping the one of the
    // old name.
    QCOMPARE(s.w.tabs().tabWidth(3), s.w.tabs().measure(QStringLiteral("退换货处理")));
    QCOMPARE(s.w.state().currentCategory, 3);
    QCOMPARE(selectedTabs(s.w), QList<int>{3});
    QCOMPARE(entries(itemList(s.w)), listBefore);
    QCOMPARE(itemList(s.w)->currentRow(), 1);
    QCOMPARE(s.w.items().previewText(), previewBefore);
    compareWithRestart(s);
}

// Follows the menu's tab over two commands. Both dialogs go through one runner that reads steps by
// reference, so changing the variable between the commands is enough.
void TestEditing::preselectionAfterDeletion()
{
    const QString set = settingsFor({QStringLiteral("常用"), QStringLiteral("发货"), QStringLiteral("售后")});
    Session s(QString(), set);
    int preselected = -1;
    QStringList steps;
    QString wrong;
    s.w.setDialogRunner([&](QDialog &dialog) {
        dialog.show();
        if (qobject_cast<dialogs::CategoryDialog *>(&dialog))
            preselected = childNamed<QComboBox>(dialog, QStringLiteral("categoryCombo"))->currentIndex();
        wrong = work(dialog, *s.picker, steps);
        return dialog.result();
    });
    // The right-clicked tab 3 is preselected for the deletion...
    s.rightClickTab(3);
    // OK alone, without an "entry:" step: the deletion falls on whatever the dialog preselected,
    // so the captions below also prove the preselection.
    steps = {QStringLiteral("ok")};
    s.w.commands().choose(MenuItem::DeleteCategory);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(preselected, 2);
    APPLY(s.w, "category");
    QCOMPARE(captions(s.w), (QStringList{QStringLiteral("常用"), QStringLiteral("发货")}));
    // ...and, as it names no entry any more, the first entry is next.
    QCOMPARE(s.w.state().menuTab, 3);
    // Cancel is enough, as only the preselection matters here, and no command is queued that would
    // have to be waited for.
    steps = {QStringLiteral("cancel")};
    s.w.commands().choose(MenuItem::RenameCategory);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(preselected, 0);
}

// The column tab is the category the snippet is added to. The steps leave out the final OK, which
// the test appends.
void TestEditing::addSnippet_data()
{
    QTest::addColumn<QString>("kj");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("expectedKj");
    QTest::addColumn<QStringList>("expectedEntries");
    QTest::addColumn<QString>("expectedPreview");

    const QString two = QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n[2]\r\n1=\"好的\"\r\n");
    // Two lengths on either side of the limit for a list entry. The entry shows up to 200
    // characters; from 201 on it is cut to 200 and ends in "……".
    const QString hao200(200, QChar(0x597D)), hao201(201, QChar(0x597D));
    // A picture is stored as an ordinary value: the marker in front, then the path. The preview
    // text keeps this form, while the list shows the file name and the path.
    const QString picture = QStringLiteral("`图`：D:\\pics\\a.jpg");

    // One typed line break takes three forms: [fh] in the file, a space in the list and \r\n in
    // the preview. The new key 2 goes to the end of section [1], in front of [2], not to the end
    // of the file.
    QTest::newRow("two lines") << two << 1 << QStringList{QStringLiteral("type:第一行\n第二行")}
                               << gbk(QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"第一行[fh]第二行\"\r\n"
                                                     "[2]\r\n1=\"好的\"\r\n"))
                               << QStringList{QStringLiteral("亲，在的"), QStringLiteral("第一行 第二行")}
                               << QStringLiteral("第一行\r\n第二行");
    QTest::newRow("200 characters") << two << 2 << QStringList{QStringLiteral("type:") + hao200}
                                    << gbk(QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n[2]\r\n1=\"好的\"\r\n2=\"") +
                                           hao200 + QStringLiteral("\"\r\n"))
                                    << QStringList{QStringLiteral("好的"), hao200} << hao200;
    // The cut concerns the list alone: the file and the preview hold all 201 characters.
    QTest::newRow("201 characters") << two << 2 << QStringList{QStringLiteral("type:") + hao201}
                                    << gbk(QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n[2]\r\n1=\"好的\"\r\n2=\"") +
                                           hao201 + QStringLiteral("\"\r\n"))
                                    << QStringList{QStringLiteral("好的"), hao200 + QStringLiteral("……")} << hao201;
    QTest::newRow("picture") << two << 1
                             << QStringList{QStringLiteral("picture"), QStringLiteral("file:D:\\pics\\a.jpg")}
                             << gbk(QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"") + picture +
                                    QStringLiteral("\"\r\n[2]\r\n1=\"好的\"\r\n"))
                             << QStringList{QStringLiteral("亲，在的"),
                                            QStringLiteral("{图}:a.jpg {地址}：D:\\pics\\a.jpg")}
                             << picture;
    // A line break in the picture's file name can't start a line of its own
    // (here a header "[2]" that would shadow category 2).
    QTest::newRow("picture name with line breaks")
        << two << 1 << QStringList{QStringLiteral("picture"), QStringLiteral("file:/p/x\n[2]\n1=injected.png")}
        << gbk(QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n2=\"`图`：/p/x[fh][2][fh]1=injected.png\"\r\n"
                              "[2]\r\n1=\"好的\"\r\n"))
        << QStringList{QStringLiteral("亲，在的"),
                       QStringLiteral("{图}:x [2] 1=injected.png {地址}：/p/x [2] 1=injected.png")}
        << QStringLiteral("`图`：/p/x\r\n[2]\r\n1=injected.png");
    // Category 3 is in set.ini but has no section yet. The section is added at the end of the
    // file, and numbering starts at key 1.
    QTest::newRow("first of a category without section")
        << QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n") << 3 << QStringList{QStringLiteral("type:请稍等")}
        << gbk(QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n[3]\r\n1=\"请稍等\"\r\n"))
        << QStringList{QStringLiteral("请稍等")} << QStringLiteral("请稍等");
    // The null kj means there is no file, so the write has to create it, with the section for
    // category 2 as its only content.
    QTest::newRow("first, no library file")
        << QString() << 2 << QStringList{QStringLiteral("type:在的")} << gbk(QStringLiteral("[2]\r\n1=\"在的\"\r\n"))
        << QStringList{QStringLiteral("在的")} << QStringLiteral("在的");
}

// Adds one snippet to the clicked category and checks that it becomes the last key of the section,
// the last entry of the list and the selected one.
void TestEditing::addSnippet()
{
    QFETCH(QString, kj);
    // This variable hides the helper function tab() in this test, which is why the click goes
    // through clickTab().
    QFETCH(int, tab);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, expectedKj);
    QFETCH(QStringList, expectedEntries);
    QFETCH(QString, expectedPreview);
    const QString set = settingsFor({QStringLiteral("常用"), QStringLiteral("发货"), QStringLiteral("售后")});
    Session s(kj, set);
    // Has to come before the command: the new snippet goes to the current category.
    s.clickTab(tab);

    s.choose(MenuItem::AddSnippet, steps + QStringList{QStringLiteral("ok")});
    QCOMPARE(s.opened, QStringList{QStringLiteral("SnippetEditor")});
    APPLY(s.w, "snippet");

    COMPARE_BYTES(s.kj(), expectedKj);
    COMPARE_BYTES(s.set(), gbk(set));
    QCOMPARE(entries(itemList(s.w)), expectedEntries);
    // Rows count from 0, so the appended entry is at size - 1; with two entries that is row 1.
    QCOMPARE(itemList(s.w)->currentRow(), expectedEntries.size() - 1);
    QCOMPARE(s.w.items().previewText(), expectedPreview);
    QCOMPARE(s.w.state().currentCategory, tab);
}

void TestEditing::firstSnippetEndsEmptyHint()
{
    // The first snippet of a category ends the empty list's hint; before it,
    // Cancel after typing asked, and No kept the editor open for OK.
    Session s(QString(), settingsFor({QStringLiteral("常用")}));
    QVERIFY(s.w.items().showsEmptyHint());
    // With No, Cancel leaves the editor open with the typed text, so the "ok" that follows works
    // on the same dialog and stores that text.
    s.discardAnswer = QMessageBox::No;
    s.choose(MenuItem::AddSnippet, {QStringLiteral("type:在的"), QStringLiteral("cancel"), QStringLiteral("ok")});
    // A single question: Cancel asks, while OK with the same unsaved text does not.
    QCOMPARE(s.questions, QStringList{QStringLiteral("放弃所做的修改？")});
    APPLY(s.w, "snippet");
    COMPARE_BYTES(s.kj(), gbk(QStringLiteral("[1]\r\n1=\"在的\"\r\n")));
    QCOMPARE(entries(itemList(s.w)), QStringList{QStringLiteral("在的")});
    QVERIFY(!s.w.items().showsEmptyHint());
}

// value and expectedValue are written as the file holds them, with [fh] for a line break; the
// entry and the preview are given as the window shows them.
void TestEditing::editSnippet_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expectedValue");
    QTest::addColumn<QString>("expectedEntry");
    QTest::addColumn<QString>("expectedPreview");

    const QString picture = QStringLiteral("`图`：D:\\pics\\a.jpg");
    // The text box opens with the cursor before the snippet.
    QTest::newRow("text") << QStringLiteral("马上[fh]发货") << QStringList{QStringLiteral("type:请")}
                          << QStringLiteral("请马上[fh]发货") << QStringLiteral("请马上 发货")
                          << QStringLiteral("请马上\r\n发货");
    // The marker is not doubled.
    QTest::newRow("picture kept") << picture << QStringList{} << picture
                                  << QStringLiteral("{图}:a.jpg {地址}：D:\\pics\\a.jpg") << picture;
    // Nothing of the picture's marker or path is left in the expected value, so the text typed
    // after the switch is the whole snippet.
    QTest::newRow("picture to text") << picture << QStringList{QStringLiteral("text"), QStringLiteral("type:好的")}
                                     << QStringLiteral("好的") << QStringLiteral("好的") << QStringLiteral("好的");
    // The other way round, the chosen picture replaces the text completely instead of being added
    // to it.
    QTest::newRow("text to picture") << QStringLiteral("马上[fh]发货")
                                     << QStringList{QStringLiteral("picture"), QStringLiteral("file:/p/b.png")}
                                     << QStringLiteral("`图`：/p/b.png")
                                     << QStringLiteral("{图}:b.png {地址}：/p/b.png")
                                     << QStringLiteral("`图`：/p/b.png");
}

// Edits the middle one of three snippets, so that a change reaching either neighbour shows in the
// file and in the list.
void TestEditing::editSnippet()
{
    QFETCH(QString, value);
    QFETCH(QStringList, steps);
    QFETCH(QString, expectedValue);
    QFETCH(QString, expectedEntry);
    QFETCH(QString, expectedPreview);
    const QString set = settingsFor({QStringLiteral("常用")});
    // The cuts lie inside the quotes of key 2: before ends with its opening quote and after starts
    // with its closing one. The same two pieces build the input and the expected file, so the
    // value between them is all that may differ.
    const QString before = QStringLiteral("[1]\r\n1=\"甲\"\r\n2=\""), after = QStringLiteral("\"\r\n3=\"丙\"\r\n");
    Session s(before + value + after, set);
    itemList(s.w)->setCurrentRow(1);

    s.choose(MenuItem::EditSnippet, steps + QStringList{QStringLiteral("ok")});
    QCOMPARE(s.opened, QStringList{QStringLiteral("SnippetEditor")});
    // A command is queued even when OK is pressed on an unchanged snippet, as in the row "picture
    // kept"; the file then comes out with the same bytes.
    APPLY(s.w, "snippet");

    COMPARE_BYTES(s.kj(), gbk(before + expectedValue + after));
    COMPARE_BYTES(s.set(), gbk(set));
    QCOMPARE(entries(itemList(s.w)), (QStringList{QStringLiteral("甲"), expectedEntry, QStringLiteral("丙")}));
    // Unlike adding, editing keeps the row that was selected.
    QCOMPARE(itemList(s.w)->currentRow(), 1);
    QCOMPARE(s.w.items().previewText(), expectedPreview);
}

// section is the body of [1] without its header, and selected is a row counted from 0, so row 0 is
// key 1.
void TestEditing::deleteSnippet_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("expectedSection");
    QTest::addColumn<QStringList>("expectedEntries");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<QString>("expectedPreview");

    // A snippet longer than one read of a single value (2255 bytes).
    const QString longText(1200, QChar(0x957F));

    // The later values move up one key and the last key is emptied, not removed: keys 1 to 3
    // holding 甲, 乙, 丙 become 乙, 丙 and an empty value. Row 0 stays selected and now shows 乙.
    QTest::newRow("entry 0 of 3") << QStringLiteral("1=\"甲\"\r\n2=\"乙\"\r\n3=\"丙\"\r\n") << 0
                                  << QStringLiteral("1=\"乙\"\r\n2=\"丙\"\r\n3=\"\"\r\n")
                                  << QStringList{QStringLiteral("乙"), QStringLiteral("丙")} << 0
                                  << QStringLiteral("乙");
    // The entry in front of the deleted one is selected next: deleting row 2 leads to row 1, row 3
    // to row 2, and row 0 stays at 0 as long as entries are left.
    QTest::newRow("entry 2 of 5") << QStringLiteral("1=\"甲\"\r\n2=\"乙\"\r\n3=\"丙\"\r\n4=\"丁\"\r\n5=\"戊\"\r\n") << 2
                                  << QStringLiteral("1=\"甲\"\r\n2=\"乙\"\r\n3=\"丁\"\r\n4=\"戊\"\r\n5=\"\"\r\n")
                                  << QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丁"),
                                                 QStringLiteral("戊")}
                                  << 1 << QStringLiteral("乙");
    QTest::newRow("entry 3 of 4") << QStringLiteral("1=\"甲\"\r\n2=\"乙\"\r\n3=\"丙\"\r\n4=\"丁\"\r\n") << 3
                                  << QStringLiteral("1=\"甲\"\r\n2=\"乙\"\r\n3=\"丙\"\r\n4=\"\"\r\n")
                                  << QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")} << 2
                                  << QStringLiteral("丙");
    // The preview keeps the deleted snippet.
    QTest::newRow("only entry") << QStringLiteral("1=\"甲[fh]乙\"\r\n") << 0 << QStringLiteral("1=\"\"\r\n")
                                << QStringList{} << -1 << QStringLiteral("甲\r\n乙");
    // Moving up ends at the first empty key. Key 2 is emptied, and the empty keys 3 and 4 stay in
    // the file as they were.
    QTest::newRow("trailing empty keys, first") << QStringLiteral("1=\"甲\"\r\n2=\"乙\"\r\n3=\"\"\r\n4=\"\"\r\n") << 0
                                                << QStringLiteral("1=\"乙\"\r\n2=\"\"\r\n3=\"\"\r\n4=\"\"\r\n")
                                                << QStringList{QStringLiteral("乙")} << 0 << QStringLiteral("乙");
    // The list ends at the first empty key, so 丁 in key 4 is not shown. Deleting key 2 must not
    // pull it over the gap: it keeps its key and stays out of the list.
    QTest::newRow("trailing empty keys, last") << QStringLiteral("1=\"甲\"\r\n2=\"乙\"\r\n3=\"\"\r\n4=\"丁\"\r\n") << 1
                                               << QStringLiteral("1=\"甲\"\r\n2=\"\"\r\n3=\"\"\r\n4=\"丁\"\r\n")
                                               << QStringList{QStringLiteral("甲")} << 0 << QStringLiteral("甲");
    QTest::newRow("no-data text moves like any other")
        << QStringLiteral("1=\"甲\"\r\n2=\"没有数据\"\r\n3=\"丙\"\r\n") << 0
        << QStringLiteral("1=\"没有数据\"\r\n2=\"丙\"\r\n3=\"\"\r\n")
        << QStringList{QStringLiteral("没有数据"), QStringLiteral("丙")} << 0 << QStringLiteral("没有数据");
    // Each of these characters takes two bytes in GBK, so the value is 2400 bytes long, above the
    // 2255 named above. It has to arrive in key 2 uncut, though its list entry is cut at 200
    // characters.
    QTest::newRow("long snippet moves whole")
        << QStringLiteral("1=\"甲\"\r\n2=\"乙\"\r\n3=\"%1\"\r\n").arg(longText) << 1
        << QStringLiteral("1=\"甲\"\r\n2=\"%1\"\r\n3=\"\"\r\n").arg(longText)
        << QStringList{QStringLiteral("甲"), longText.left(200) + QStringLiteral("……")} << 0 << QStringLiteral("甲");
}

// Deletes one snippet after a confirmation and checks the moved keys, the next selection and its
// preview.
void TestEditing::deleteSnippet()
{
    QFETCH(QString, section);
    QFETCH(int, selected);
    QFETCH(QString, expectedSection);
    QFETCH(QStringList, expectedEntries);
    QFETCH(int, expectedRow);
    QFETCH(QString, expectedPreview);
    const QString set = settingsFor({QStringLiteral("常用"), QStringLiteral("发货")});
    // A section right behind the one being changed, with keys of the same numbers. Moving values
    // past the end of [1] would show in these bytes.
    const QString other = QStringLiteral("[2]\r\n1=\"好的\"\r\n2=\"稍等\"\r\n");
    Session s(QStringLiteral("[1]\r\n") + section + other, set);
    itemList(s.w)->setCurrentRow(selected);

    s.choose(MenuItem::DeleteSnippet, {QStringLiteral("ok")});
    QCOMPARE(s.opened, QStringList{QStringLiteral("DeleteConfirmation")});
    // The confirmation leads to a command kind of its own, "snippet deletion", while the editor
    // queues "snippet".
    APPLY(s.w, "snippet deletion");

    COMPARE_BYTES(s.kj(), gbk(QStringLiteral("[1]\r\n") + expectedSection + other));
    COMPARE_BYTES(s.set(), gbk(set));
    QCOMPARE(entries(itemList(s.w)), expectedEntries);
    QCOMPARE(itemList(s.w)->currentRow(), expectedRow);
    QCOMPARE(s.w.items().previewText(), expectedPreview);
}

// current is a tab number counted from 1, entry a row of the dialog's list counted from 0. The two
// are independent, so the deleted category need not be the one shown: "1 of 3" has current 2 and
// entry 0, which is category 1.
void TestEditing::deleteCategory_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("kj");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QByteArray>("expectedSet");
    QTest::addColumn<QByteArray>("expectedKj");
    QTest::addColumn<QStringList>("expectedCaptions");
    QTest::addColumn<int>("expectedCurrent");
    QTest::addColumn<QString>("expectedPreview");

    const QString abc = settingsFor({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    const QString library = QStringLiteral("[1]\r\n1=\"a1\"\r\n[2]\r\n1=\"b1\"\r\n2=\"b2\"\r\n[3]\r\n1=\"c1\"\r\n");
    const QStringList ten = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                             QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
                             QStringLiteral("九"), QStringLiteral("十")};

    // Names and sections move down one number: h1 and h2 become 乙 and 丙, sun drops to 2, and h3
    // stays behind with its old value. Section [1] goes, [2] becomes [1] and [3] becomes [2]. The
    // window stays on number 2, which now shows c1.
    QTest::newRow("1 of 3") << abc << library << 2 << 0
                            << gbk(QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"乙\"\r\nh2=\"丙\"\r\nh3=\"丙\"\r\n"))
                            << gbk(QStringLiteral("[1]\r\n1=\"b1\"\r\n2=\"b2\"\r\n[2]\r\n1=\"c1\"\r\n"))
                            << QStringList{QStringLiteral("乙"), QStringLiteral("丙")} << 2 << QStringLiteral("c1");
    // Deleting the last category moves no names: sun alone changes in set.ini and the section is
    // cut from the library.
    QTest::newRow("last of 3") << abc << library << 1 << 2
                               << gbk(QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"甲\"\r\nh2=\"乙\"\r\nh3=\"丙\"\r\n"))
                               << gbk(QStringLiteral("[1]\r\n1=\"a1\"\r\n[2]\r\n1=\"b1\"\r\n2=\"b2\"\r\n"))
                               << QStringList{QStringLiteral("甲"), QStringLiteral("乙")} << 1 << QStringLiteral("a1");
    // The category that took the deleted one's number is shown.
    QTest::newRow("current one") << abc << library << 2 << 1
                                 << gbk(QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"甲\"\r\nh2=\"丙\"\r\nh3=\"丙\"\r\n"))
                                 << gbk(QStringLiteral("[1]\r\n1=\"a1\"\r\n[2]\r\n1=\"c1\"\r\n"))
                                 << QStringList{QStringLiteral("甲"), QStringLiteral("丙")} << 2
                                 << QStringLiteral("c1");
    // The current last category stays shown under its lower number.
    QTest::newRow("before the current last")
        << abc << library << 3 << 0
        << gbk(QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"乙\"\r\nh2=\"丙\"\r\n"
                              "h3=\"丙\"\r\n"))
        << gbk(QStringLiteral("[1]\r\n1=\"b1\"\r\n2=\"b2\"\r\n[2]\r\n1=\"c1\"\r\n"))
        << QStringList{QStringLiteral("乙"), QStringLiteral("丙")} << 2 << QStringLiteral("c1");
    // Number 3 no longer exists after the deletion, so the current category falls back to 2, the
    // new last one.
    QTest::newRow("current last one") << abc << library << 3 << 2
                                      << gbk(QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"甲\"\r\nh2=\"乙\"\r\n"
                                                            "h3=\"丙\"\r\n"))
                                      << gbk(QStringLiteral("[1]\r\n1=\"a1\"\r\n[2]\r\n1=\"b1\"\r\n2=\"b2\"\r\n"))
                                      << QStringList{QStringLiteral("甲"), QStringLiteral("乙")} << 2
                                      << QStringLiteral("b1");
    // The deleted category has no section to remove, but the numbers above it still go down: [3]
    // becomes [2] and keeps its place in front of [1].
    QTest::newRow("without a section") << abc << QStringLiteral("[3]\r\n1=\"c1\"\r\n[1]\r\n1=\"a1\"\r\n") << 1 << 1
                                       << gbk(QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"甲\"\r\nh2=\"丙\"\r\n"
                                                             "h3=\"丙\"\r\n"))
                                       << gbk(QStringLiteral("[2]\r\n1=\"c1\"\r\n[1]\r\n1=\"a1\"\r\n"))
                                       << QStringList{QStringLiteral("甲"), QStringLiteral("丙")} << 1
                                       << QStringLiteral("a1");
    // Headers are compared as numbers; key lines that look like headers stay.
    QTest::newRow("[10] becomes [9]")
        << settingsFor(ten) << QStringLiteral("[1]\r\n1=\"[3]\"\r\n[10]\r\n1=\"x10\"\r\n[2]\r\n1=\"x2\"\r\n") << 1 << 1
        << gbk(QStringLiteral("[kj]\r\nsun=\"9\"\r\nh1=\"一\"\r\nh2=\"三\"\r\nh3=\"四\"\r\nh4=\"五\"\r\nh5=\"六\"\r\n"
                              "h6=\"七\"\r\nh7=\"八\"\r\nh8=\"九\"\r\nh9=\"十\"\r\nh10=\"十\"\r\n"))
        << gbk(QStringLiteral("[1]\r\n1=\"[3]\"\r\n[9]\r\n1=\"x10\"\r\n")) << ten.mid(0, 1) + ten.mid(2) << 1
        << QStringLiteral("[3]");
    // The last deletion leaves sun="0" with the old name behind it and an empty library. The
    // current category stays at 1 although there is none, and the preview is cleared.
    QTest::newRow("the only one") << settingsFor({QStringLiteral("甲")}) << QStringLiteral("[1]\r\n1=\"a1\"\r\n") << 1
                                  << 0 << gbk(QStringLiteral("[kj]\r\nsun=\"0\"\r\nh1=\"甲\"\r\n")) << QByteArray()
                                  << QStringList{} << 1 << QString();
    // The same outcome when there never was a library file: the deletion has to cope with nothing
    // to renumber.
    QTest::newRow("the only one, no library file")
        << settingsFor({QStringLiteral("甲")}) << QString() << 1 << 0
        << gbk(QStringLiteral("[kj]\r\nsun=\"0\"\r\nh1=\"甲\"\r\n")) << QByteArray() << QStringList{} << 1 << QString();
}

// Deletes a category chosen in the dialog and checks that names, sections, tabs and the shown
// category agree on the new numbers.
void TestEditing::deleteCategory()
{
    QFETCH(QString, set);
    QFETCH(QString, kj);
    QFETCH(int, current);
    QFETCH(int, entry);
    QFETCH(QByteArray, expectedSet);
    QFETCH(QByteArray, expectedKj);
    QFETCH(QStringList, expectedCaptions);
    QFETCH(int, expectedCurrent);
    QFETCH(QString, expectedPreview);
    Session s(kj, set);
    // Sets the current category alone; which one is deleted is picked in the dialog below.
    s.clickTab(current);

    // Opened from the Help tab, the user picks the category in the dialog.
    s.choose(MenuItem::DeleteCategory, {QStringLiteral("entry:%1").arg(entry), QStringLiteral("ok")});
    QCOMPARE(s.opened, QStringList{QStringLiteral("CategoryDialog")});
    APPLY(s.w, "category");

    COMPARE_BYTES(s.set(), expectedSet);
    COMPARE_BYTES(s.kj(), expectedKj);
    QCOMPARE(s.w.state().categoryCount, expectedCaptions.size());
    QCOMPARE(captions(s.w), expectedCaptions);
    QCOMPARE(s.w.state().currentCategory, expectedCurrent);
    QCOMPARE(s.w.items().previewText(), expectedPreview);
    // Without categories there is no selected tab or row to compare, so the list and the picture
    // are checked for being empty instead.
    if (expectedCaptions.isEmpty()) {
        QCOMPARE(itemList(s.w)->count(), 0);
        QVERIFY(previewPicture(s.w)->image().isNull());
    } else {
        QCOMPARE(selectedTabs(s.w), QList<int>{expectedCurrent});
        QCOMPARE(itemList(s.w)->currentRow(), 0);
        // Preview and entry can be compared directly because the values in these rows are short
        // and have no line breaks or pictures.
        QCOMPARE(itemList(s.w)->entryText(0), expectedPreview);
    }
    compareWithRestart(s);
}

// count is the number of categories at the start, taken from the front of the names, and row is
// the one to delete, counted from 0.
void TestEditing::deleteCategoryInReorderList_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expectedList");
    QTest::addColumn<int>("expectedRow");

    const QStringList names = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")};
    // The selection follows the same rule as for snippets: row 0 stays at 0, otherwise the row in
    // front is taken, and an emptied list has row -1.
    QTest::newRow("index 0") << 4 << 0 << (QStringList{names[1], names[2], names[3]}) << 0;
    QTest::newRow("index 1") << 4 << 1 << (QStringList{names[0], names[2], names[3]}) << 0;
    QTest::newRow("index 3") << 4 << 3 << (QStringList{names[0], names[1], names[2]}) << 2;
    QTest::newRow("index 2") << 4 << 2 << (QStringList{names[0], names[1], names[3]}) << 1;
    QTest::newRow("the only one") << 1 << 0 << QStringList{} << -1;
}

// Deletes through the reorder column instead of the menu. There a DeleteConfirmation opens in
// place of the category dialog, and the selected row names the category.
void TestEditing::deleteCategoryInReorderList()
{
    QFETCH(int, count);
    QFETCH(int, row);
    QFETCH(QStringList, expectedList);
    QFETCH(int, expectedRow);
    const QStringList names =
        QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}.mid(0,
                                                                                                                count);
    Session s(QStringLiteral("[1]\r\n1=\"a1\"\r\n[2]\r\n1=\"b1\"\r\n"), settingsFor(names));
    // The step list is empty because entering this mode opens no dialog; the check of opened
    // further down would show one.
    s.choose(MenuItem::ReorderCategories, {});
    QCOMPARE(s.w.reorder().mode(), mainwin::ReorderMode::Mode::Categories);
    categoryOrderList(s.w)->setCurrentRow(row);

    // The reorder column's delete button asks first.
    s.setSteps({QStringLiteral("ok")});
    // The dialog opens and closes while the click is handled, so the misfits can be checked on the
    // next line. This is done by hand, as the dialog didn't come from Session::choose().
    QTest::mouseClick(deleteButton(s.w), Qt::LeftButton);
    QVERIFY2(s.misfits().isEmpty(), qPrintable(s.misfits().join(QLatin1Char('\n'))));
    QCOMPARE(s.opened, QStringList{QStringLiteral("DeleteConfirmation")});
    // Confirmed here, the deletion is queued as "category deletion", not as the "category" that
    // the category dialog gives.
    APPLY(s.w, "category deletion");

    QCOMPARE(captions(s.w), expectedList);
    QCOMPARE(entries(categoryOrderList(s.w)), expectedList);
    QCOMPARE(categoryOrderList(s.w)->currentRow(), expectedRow);
    // Rows count from 0 and categories from 1: deleting row 3 of four selects row 2, which is
    // category 3. For -1 there is no category to compare.
    if (expectedRow >= 0) {
        // The selected entry's category is current and its tab selected.
        QCOMPARE(s.w.state().currentCategory, expectedRow + 1);
        QCOMPARE(selectedTabs(s.w), QList<int>{expectedRow + 1});
    }
}

// A question is expected just where something was typed and the dialog is then left by Cancel or
// the close box. OK on unusable input closes without asking and without a command.
void TestEditing::cancelOrBlankChangesNothing_data()
{
    QTest::addColumn<MenuItem>("item");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("asked"); // whether to drop the changes, answered Yes

    const QString editor = QStringLiteral("SnippetEditor"), category = QStringLiteral("CategoryDialog"),
                  confirm = QStringLiteral("DeleteConfirmation");
    // clang-format off
    QTest::newRow("new snippet, cancel") << MenuItem::AddSnippet << QStringList{"type:新内容", "cancel"} << editor << true;
    QTest::newRow("new snippet, close box") << MenuItem::AddSnippet << QStringList{"type:新内容", "close"} << editor << true;
    QTest::newRow("new snippet, empty") << MenuItem::AddSnippet << QStringList{"ok"} << editor << false;
    // The empty "file:" is a chooser that returned nothing, so OK finds picture mode without a
    // picture.
    QTest::newRow("new picture, none chosen") << MenuItem::AddSnippet << QStringList{"picture", "file:", "ok"} << editor << false;
    QTest::newRow("edit snippet, cancel") << MenuItem::EditSnippet << QStringList{"type:改", "cancel"} << editor << true;
    // The existing text must survive: the mode was switched, but OK without a chosen picture
    // doesn't replace the snippet by an empty one.
    QTest::newRow("edit snippet, picture mode without picture") << MenuItem::EditSnippet << QStringList{"picture", "ok"} << editor << false;
    QTest::newRow("new category, cancel") << MenuItem::AddCategory << QStringList{"type:新分类", "cancel"} << category << true;
    QTest::newRow("new category, close box") << MenuItem::AddCategory << QStringList{"type:新分类", "close"} << category << true;
    // Three blanks count as no name, whereas " 常 用 " in addCategory_data() is kept with its
    // blanks.
    QTest::newRow("new category, blank name") << MenuItem::AddCategory << QStringList{"type:   ", "ok"} << category << false;
    QTest::newRow("new category, empty name") << MenuItem::AddCategory << QStringList{"ok"} << category << false;
    QTest::newRow("rename, cancel") << MenuItem::RenameCategory << QStringList{"type:新名", "cancel"} << category << true;
    QTest::newRow("rename, blank name") << MenuItem::RenameCategory << QStringList{"type:  ", "ok"} << category << false;
    // Nothing is typed in the deletion rows, so Cancel and the close box leave without a question.
    QTest::newRow("delete category, cancel") << MenuItem::DeleteCategory << QStringList{"cancel"} << category << false;
    QTest::newRow("delete category, close box") << MenuItem::DeleteCategory << QStringList{"close"} << category << false;
    QTest::newRow("delete snippet, cancel") << MenuItem::DeleteSnippet << QStringList{"cancel"} << confirm << false;
    QTest::newRow("delete snippet, close box") << MenuItem::DeleteSnippet << QStringList{"close"} << confirm << false;
    // clang-format on
}

// Runs each dialog to an end that must have no effect, then compares files, tabs, list, selection
// and preview with their state before.
void TestEditing::cancelOrBlankChangesNothing()
{
    QFETCH(MenuItem, item);
    QFETCH(QStringList, steps);
    QFETCH(QString, dialog);
    QFETCH(bool, asked);
    const QString set = settingsFor({QStringLiteral("常用"), QStringLiteral("发货"), QStringLiteral("售后")});
    const QString kj = QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n[2]\r\n1=\"好的\"\r\n2=\"马上[fh]发货\"\r\n");
    Session s(kj, set);
    // Category 2 and row 1 are chosen so that falling back to the first tab or the first entry
    // would be seen.
    s.rightClickTab(2);
    itemList(s.w)->setCurrentRow(1);
    const QStringList listBefore = entries(itemList(s.w));
    const QList<QRect> tabsBefore = tabGeometry(s.w);
    const QString previewBefore = s.w.items().previewText();

    s.choose(item, steps);
    QCOMPARE(s.opened, QStringList{dialog});
    QCOMPARE(s.questions, asked ? QStringList{QStringLiteral("放弃所做的修改？")} : QStringList());
    // Checked right after the dialog has closed, before events are handled again: no command may
    // be waiting, not even one that would change nothing.
    QCOMPARE(queuedEdits(s.w), QStringList());
    QVERIFY(!s.w.edits().busy());

    COMPARE_BYTES(s.set(), gbk(set));
    COMPARE_BYTES(s.kj(), gbk(kj));
    QCOMPARE(captions(s.w), (QStringList{QStringLiteral("常用"), QStringLiteral("发货"), QStringLiteral("售后")}));
    QCOMPARE(tabGeometry(s.w), tabsBefore);
    QCOMPARE(selectedTabs(s.w), QList<int>{2});
    QCOMPARE(entries(itemList(s.w)), listBefore);
    QCOMPARE(itemList(s.w)->currentRow(), 1);
    QCOMPARE(s.w.items().previewText(), previewBefore);
}

void TestEditing::commandsAfterOutsideEdits_data()
{
    QTest::addColumn<MenuItem>("item");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("outsideKj"); // what another program wrote; null: left alone
    QTest::addColumn<QString>("outsideSet");
    QTest::addColumn<QByteArray>("expectedKj");
    QTest::addColumn<QByteArray>("expectedSet");
    QTest::addColumn<QStringList>("expectedCaptions");
    QTest::addColumn<QStringList>("expectedEntries");

    // The window starts on categories 常用 and 发货 and one snippet 甲; another
    // program then changes a file before the command runs.
    const QString set = settingsFor({QStringLiteral("常用"), QStringLiteral("发货")});
    // The window knows of one snippet, but the file now has two. The new one has to become key 3;
    // counting from the window's own list would overwrite 外加 in key 2.
    QTest::newRow("snippet after an outside snippet")
        << MenuItem::AddSnippet << QStringList{QStringLiteral("type:新的"), QStringLiteral("ok")}
        << QStringLiteral("[1]\r\n1=\"甲\"\r\n2=\"外加\"\r\n") << QString()
        << gbk(QStringLiteral("[1]\r\n1=\"甲\"\r\n2=\"外加\"\r\n3=\"新的\"\r\n")) << gbk(set)
        << QStringList{QStringLiteral("常用"), QStringLiteral("发货")}
        << QStringList{QStringLiteral("甲"), QStringLiteral("外加"), QStringLiteral("新的")};
    // The outside category has taken h3, so the one added by the command becomes h4 and sun goes
    // to 4.
    const QStringList four = {QStringLiteral("常用"), QStringLiteral("发货"), QStringLiteral("外类"),
                              QStringLiteral("售后")};
    QTest::newRow("category after an outside category")
        << MenuItem::AddCategory << QStringList{QStringLiteral("type:售后"), QStringLiteral("ok")} << QString()
        << settingsFor({QStringLiteral("常用"), QStringLiteral("发货"), QStringLiteral("外类")})
        << gbk(QStringLiteral("[1]\r\n1=\"甲\"\r\n")) << gbk(settingsFor(four)) << four
        << QStringList{QStringLiteral("甲")};
    // The name that moves to h1 has to come from the file: 改名, not the 发货 the window loaded.
    // Section [1] goes with its category, and as the renamed one never had a section, both the
    // library and the list end up empty.
    QTest::newRow("category deleted after an outside rename")
        << MenuItem::DeleteCategory << QStringList{QStringLiteral("entry:0"), QStringLiteral("ok")} << QString()
        << settingsFor({QStringLiteral("常用"), QStringLiteral("改名")}) << QByteArray()
        << gbk(QStringLiteral("[kj]\r\nsun=\"1\"\r\nh1=\"改名\"\r\nh2=\"改名\"\r\n"))
        << QStringList{QStringLiteral("改名")} << QStringList{};
}

// Changes a file behind the window's back and checks that the command builds on the file's
// content, and that the window then shows both changes.
void TestEditing::commandsAfterOutsideEdits()
{
    QFETCH(MenuItem, item);
    QFETCH(QStringList, steps);
    QFETCH(QString, outsideKj);
    QFETCH(QString, outsideSet);
    QFETCH(QByteArray, expectedKj);
    QFETCH(QByteArray, expectedSet);
    QFETCH(QStringList, expectedCaptions);
    QFETCH(QStringList, expectedEntries);
    Session s(QStringLiteral("[1]\r\n1=\"甲\"\r\n"), settingsFor({QStringLiteral("常用"), QStringLiteral("发货")}));
    // Written while no event is handled: the window has not seen it.
    if (!outsideKj.isNull())
        s.f.write(QStringLiteral("kj.ini"), outsideKj);
    // Written straight to the data folder after the Session has loaded, so what the window holds
    // in memory is out of date when the command starts.
    if (!outsideSet.isNull())
        s.f.write(QStringLiteral("set.ini"), outsideSet);

    s.choose(item, steps);
    // The rows queue commands of different kinds and APPLY takes its kind as a literal, so the
    // wait is written out here without that check.
    QTRY_VERIFY(!s.w.edits().busy());

    COMPARE_BYTES(s.kj(), expectedKj);
    COMPARE_BYTES(s.set(), expectedSet);
    // The files are final once the command is done, but the window may take in the outside change
    // a little later, so tabs and list are compared repeatedly while events go on.
    QTRY_COMPARE(captions(s.w), expectedCaptions);
    QTRY_COMPARE(entries(itemList(s.w)), expectedEntries);
    if (!expectedEntries.isEmpty()) {
        // What the selected entry previews is what the file holds for it.
        const int row = itemList(s.w)->currentRow();
        // Has to come before the row is used as an index below; -1 would reach outside the list.
        QVERIFY(row >= 0);
        QCOMPARE(s.w.items().previewText(), expectedEntries[row]);
    }
    compareWithRestart(s);
}

// Hooks into the moment before the library is written and queues a second command from there, then
// checks that the two are carried out one after the other.
void TestEditing::commandRunsOnceAfterItsDialogClosed()
{
    // What a dialog returns is applied once the dialog has closed and the
    // menu command that opened it has ended, exactly once; a command that
    // comes while one is applied (the event loop turning during its write,
    // as a long rewrite lets it) waits until that one is done.
    Session s(QStringLiteral("[1]\r\n1=\"甲\"\r\n"), settingsFor({QStringLiteral("常用")}));
    QStringList dialogsAtWrite; // the dialogs still there when the library was about to be written
    int announced = 0;
    QByteArray kjWhileFirstWrites;
    // The direct connection makes the lambda run inside the signal, before the write goes on. A
    // queued one would come after it and could say nothing about the state at that time.
    QObject::connect(
        &s.w.library(), &store::Library::aboutToWrite, &s.w,
        [&](const QString &path) {
            // The signal gives the path of the file about to be written; the settings file is left
            // out so that the count concerns the library alone.
            if (QFileInfo(path).fileName() != QLatin1String("kj.ini"))
                return;
            ++announced;
            // The list of top-level widgets includes hidden ones, so a dialog that was closed but
            // not yet destroyed would be found as well.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (qobject_cast<QDialog *>(top))
                    dialogsAtWrite << top->objectName();
            // The second command's own write comes here too. Returning keeps it from queuing
            // another 乙, which would go on without end.
            if (announced > 1)
                return;
            // Put in the queue directly, without a dialog, while the first command is still in the
            // middle of its write.
            s.w.edits().queue(dialogs::SnippetEdit{dialogs::SnippetCommand::Add, QStringLiteral("乙"), QString()});
            // Several rounds of events give the queued command the chance to start if nothing held
            // it back; the bytes read next show whether it did.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            kjWhileFirstWrites = s.kj();
        },
        Qt::DirectConnection);

    s.choose(MenuItem::AddSnippet, {QStringLiteral("type:新的"), QStringLiteral("ok")});
    // The dialog is gone and nothing is written yet: the command waits.
    QCOMPARE(s.opened, QStringList{QStringLiteral("SnippetEditor")});
    // Shows that the command has not run inside the menu call: the dialog is closed and the write
    // hasn't even been announced.
    QCOMPARE(announced, 0);
    // Just one command waits at this point; the second joins the queue during the wait, and busy()
    // has to stay true until both are done.
    APPLY(s.w, "snippet");

    COMPARE_BYTES(kjWhileFirstWrites, gbk(QStringLiteral("[1]\r\n1=\"甲\"\r\n")));
    QCOMPARE(dialogsAtWrite, QStringList());
    // One announcement for each command. A third would mean that one was applied twice.
    QCOMPARE(announced, 2);
    // The order of the keys is the order of the commands: 新的 from the dialog gets key 2, and 乙,
    // queued during its write, gets key 3.
    COMPARE_BYTES(s.kj(), gbk(QStringLiteral("[1]\r\n1=\"甲\"\r\n2=\"新的\"\r\n3=\"乙\"\r\n")));
    QCOMPARE(entries(itemList(s.w)), (QStringList{QStringLiteral("甲"), QStringLiteral("新的"), QStringLiteral("乙")}));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestEditing)
#include "test_editing.moc"
