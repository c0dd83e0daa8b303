// A new user's first session, with real mouse and keyboard input under an X
// server with a window manager: from an empty data folder, add two
// categories, a two-line text (kept when Escape asks whether to drop it) and
// a picture, rename a category and move it left, reorder and delete
// snippets, paste one into the chat window, close Velmora; then both files
// must hold exactly the expected GBK bytes, and a new start shows the same
// library.
#include "../findchild.h"
#include "../formfixture.h"
#include "../testutil.h"
#include "chattarget.h"
#include "dialogfinders.h"
#include "dialogs/categorydialog.h"
#include "dialogs/deleteconfirmation.h"
#include "dialogs/snippeteditor.h"
#include "journey.h"
#include "mainwin/commandmenu.h"
#include "mainwin/tabbar.h"
#include "store/settings.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"
#include "widgets/safetextedit.h"
#include "xdriver.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using mainwin::MainWindow;
using mainwin::MenuItem;
using namespace formtest;

using namespace x11test;

namespace {

// Gives the screen point to click for a row: 20 pixels in from its left edge, at half its height.
// The row's rectangle is in viewport coordinates, while the mouse needs global ones, so the result
// holds just for the current scroll and window position.
QPoint entryAt(const QAbstractItemView *list, int row)
{
    const QRect r = entryRect(list, row);
    return list->viewport()->mapToGlobal(QPoint(r.left() + 20, r.center().y()));
}

// Selects what the focused box holds and types text over it.
QStringList retype(const QString &text)
{
    // Sends nothing by itself: it joins two argument lists, which the running step hands on.
    // Because Ctrl+A comes first, a repeated attempt replaces the earlier text instead of adding
    // to it.
    return Journey::key(QStringLiteral("ctrl+a")) + Journey::type(text);
}

} // namespace

class TestX11Journey : public QObject
{
    Q_OBJECT
private slots:
    void firstSession();
};

// Queues the session as named steps, each with a condition to wait for, an action and sometimes a
// check of the result. The journey then runs them in order, and the files and a second window are
// compared at the end. Later steps rely on the counts, tab order and row order that earlier ones
// leave behind, so a step can't be moved or dropped alone.
void TestX11Journey::firstSession()
{
    QTemporaryDir scratch;
    // The name is not ASCII, so typing the path into the file dialog also tries Chinese keyboard
    // input.
    const QString picture = scratch.filePath(QStringLiteral("商品.png"));
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(20, 160, 90));
    QVERIFY(image.save(picture));

    // The chat is up before Velmora, so it has the focus to keep. Its window id is what the focus
    // steps compare with.
    ChatTarget chat;
    QVERIFY(chat.ready());
    const quint64 targetId = chat.id();
    const QString typed = chat.typedPath();

    // Two empty texts stand for a user without a library. The fixture owns the window and the
    // folder and must live to the end, because the window's size and both files are read after the
    // close.
    auto f = std::make_unique<FormFixture>(QString(), QString());
    MainWindow *w = f->form.get();
    w->load();
    QVERIFY(QTest::qWaitForWindowExposed(w, xdriver::kWaitMs));
    w->moveTo(9000, 600);

    // Returns the action for a menu step. The item's position is worked out when the step runs,
    // since the menu is not open yet while the steps are being queued.
    auto chooseItem = [w](MenuItem i) { return [w, i] { return Journey::clickAt(centre(menuItem(*w, i))); }; };
    // Both tests are needed: isHidden() tells whether the item itself was hidden, not whether the
    // menu around it is on the screen.
    auto menuShows = [w](MenuItem i) { return [w, i] { return w->menu().isOpen() && !menuItem(*w, i)->isHidden(); }; };
    auto always = [] { return true; };
    // Tab 0 is the Help tab and categories count from 1. The lookup waits until the step runs, as
    // tabs 1 and 2 don't exist while the steps are queued.
    auto tabOf = [w](int n) { return tab(*w, n); };

    Journey j;
    // Two categories, from the Help tab's menu.
    const QStringList names = {QStringLiteral("常用语"), QStringLiteral("退换货")};
    // The steps run after this loop has ended, so the lambdas copy n and the name. A reference to
    // either would dangle or show the wrong round.
    for (int n = 0; n < 2; ++n) {
        // Checked: the first click can come before the window manager has
        // put the just-moved window where Qt placed it, and miss.
        j.addChecked(
            "open the menu", always, [tabOf] { return Journey::clickAt(centre(tabOf(0))); },
            [w] { return w->menu().isOpen(); });
        j.add("choose 新增分类", menuShows(MenuItem::AddCategory), chooseItem(MenuItem::AddCategory));
        j.addChecked(
            "type the name", dialogReady<dialogs::CategoryDialog>(QStringLiteral("nameEdit")),
            [name = names[n]] { return retype(name); },
            [name = names[n]] {
                return control<QLineEdit, dialogs::CategoryDialog>(QStringLiteral("nameEdit"))->text() == name;
            });
        // The vanished dialog is the proof that the click landed.
        j.addChecked(
            "OK", always,
            [] {
                return Journey::clickAt(centre(control<QWidget, dialogs::CategoryDialog>(QStringLiteral("okButton"))));
            },
            [] { return !modal<dialogs::CategoryDialog>(); });
        // Without an action a step just waits. The count must be 1 after the first round and 2
        // after the second, with no dialog left open to catch the next click.
        j.add(
            "category added", [w, n] { return w->state().categoryCount == n + 1 && !modal<QDialog>(); }, nullptr);
        // Closing the dialog gives the focus back to the chat window.
        j.add(
            "focus back in the chat window", [targetId] { return xdriver::activeWindow() == targetId; }, nullptr);
    }
    // A two-line text in category 1, from the list's menu.
    j.add("back to category 1", always, [tabOf] { return Journey::clickAt(centre(tabOf(1))); });
    // The list is still empty here, so the click goes to a fixed point in it rather than to a row.
    j.add(
        "right-click the list", [w] { return w->state().currentCategory == 1; },
        [w] { return Journey::clickAt(itemList(*w)->mapToGlobal(QPoint(30, 60)), 3); });
    j.add("choose 新增发送内容", menuShows(MenuItem::AddSnippet), chooseItem(MenuItem::AddSnippet));
    j.addChecked(
        "type two lines", dialogReady<dialogs::SnippetEditor>(QStringLiteral("snippetText")),
        [] {
            // Return makes the line break inside the text box, which is why the editor is later
            // confirmed with a click on OK.
            return retype(QStringLiteral("亲，您好！")) + Journey::then() + Journey::key(QStringLiteral("Return")) +
                   Journey::then() + Journey::type(QStringLiteral("欢迎光临 ok"));
        },
        [] {
            const QString text =
                control<QPlainTextEdit, dialogs::SnippetEditor>(QStringLiteral("snippetText"))->toPlainText();
            if (qEnvironmentVariableIsSet("JOURNEY_TRACE"))
                qInfo() << "  editor holds" << text;
            return text == QStringLiteral("亲，您好！\n欢迎光临 ok");
        });
    // Escape on a typed text asks first; Escape on the question is No,
    // which keeps the editor open with the text.
    j.addChecked(
        "Escape asks", dialogReady<dialogs::SnippetEditor>(QStringLiteral("snippetText")),
        [] { return Journey::key(QStringLiteral("Escape")); }, [] { return modal<QMessageBox>() != nullptr; });
    j.addChecked(
        "No keeps the editor", dialogReady<QMessageBox>(QString()),
        [] { return Journey::key(QStringLiteral("Escape")); },
        [] {
            // The editor is looked for first, so that if Escape closed it too the check is false
            // and no text is read from a missing box.
            return modal<dialogs::SnippetEditor>() &&
                   control<QPlainTextEdit, dialogs::SnippetEditor>(QStringLiteral("snippetText"))->toPlainText() ==
                       QStringLiteral("亲，您好！\n欢迎光临 ok");
        });
    j.addChecked(
        "OK", dialogReady<dialogs::SnippetEditor>(QString()),
        [] { return Journey::clickAt(centre(control<QWidget, dialogs::SnippetEditor>(QStringLiteral("okButton")))); },
        [] { return !modal<dialogs::SnippetEditor>(); });
    j.add(
        "text added", [w] { return itemList(*w)->count() == 1 && !modal<QDialog>(); }, nullptr);
    j.add(
        "focus back in the chat window", [targetId] { return xdriver::activeWindow() == targetId; }, nullptr);
    // A picture, chosen in the file dialog.
    j.add("right-click the list", always,
          [w] { return Journey::clickAt(itemList(*w)->mapToGlobal(QPoint(30, 80)), 3); });
    j.add("choose 新增发送内容", menuShows(MenuItem::AddSnippet), chooseItem(MenuItem::AddSnippet));
    j.add("picture mode", dialogReady<dialogs::SnippetEditor>(QString()), [] {
        return Journey::clickAt(centre(control<QWidget, dialogs::SnippetEditor>(QStringLiteral("pictureModeButton"))));
    });
    // The box becomes visible once picture mode is on, so waiting for it keeps this click from
    // coming too early.
    j.add(
        "click the picture box",
        [] {
            return modal<dialogs::SnippetEditor>() &&
                   control<QWidget, dialogs::SnippetEditor>(QStringLiteral("pictureBox"))->isVisible();
        },
        [] {
            return Journey::clickAt(centre(control<QWidget, dialogs::SnippetEditor>(QStringLiteral("pictureBox"))));
        });
    j.addChecked(
        "type the path",
        [] {
            // The path box is found by the focus, not by an object name. The dialog must also be
            // the active window, or the keys would go elsewhere.
            QFileDialog *d = modal<QFileDialog>();
            return d && QApplication::activeWindow() == d && qobject_cast<QLineEdit *>(QApplication::focusWidget());
        },
        [picture] { return retype(picture); },
        [picture] {
            auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            return edit && edit->text() == picture;
        });
    j.add("open it", always, [] { return Journey::key(QStringLiteral("Return")); });
    // Waits until the chosen path has reached the editor. Clicking OK before that would confirm an
    // editor without a picture.
    j.addChecked(
        "OK",
        [] { return modal<dialogs::SnippetEditor>() && !modal<dialogs::SnippetEditor>()->chosenPicture().isEmpty(); },
        [] { return Journey::clickAt(centre(control<QWidget, dialogs::SnippetEditor>(QStringLiteral("okButton")))); },
        [] { return !modal<dialogs::SnippetEditor>(); });
    // Now the text is row 0 and the picture row 1, which the reordering below counts on.
    j.add(
        "picture added", [w] { return itemList(*w)->count() == 2 && !modal<QDialog>(); }, nullptr);
    // Rename category 2 and move it left.
    j.add("right-click tab 2", always, [tabOf] { return Journey::clickAt(centre(tabOf(2)), 3); });
    j.add("choose 修改分类", menuShows(MenuItem::RenameCategory), chooseItem(MenuItem::RenameCategory));
    j.addChecked(
        "type the new name", dialogReady<dialogs::CategoryDialog>(QStringLiteral("nameEdit")),
        [] { return retype(QStringLiteral("售后")); },
        [] {
            return control<QLineEdit, dialogs::CategoryDialog>(QStringLiteral("nameEdit"))->text() ==
                   QStringLiteral("售后");
        });
    j.addChecked(
        "OK", always,
        [] { return Journey::clickAt(centre(control<QWidget, dialogs::CategoryDialog>(QStringLiteral("okButton")))); },
        [] { return !modal<dialogs::CategoryDialog>(); });
    j.add(
        "renamed", [w] { return w->tabs().caption(2) == QStringLiteral("售后") && !modal<QDialog>(); }, nullptr);
    j.add("right-click tab 2", always, [tabOf] { return Journey::clickAt(centre(tabOf(2)), 3); });
    j.add("choose 左移 ←", menuShows(MenuItem::MoveCategoryLeft), chooseItem(MenuItem::MoveCategoryLeft));
    // The move swaps the two tabs: 售后 is now 1 and 常用语, with both snippets, is 2.
    j.add(
        "moved", [w] { return w->tabs().caption(1) == QStringLiteral("售后"); }, nullptr);
    // Reorder the snippets of 常用语 (now category 2) and delete the picture.
    j.add("show category 2", always, [tabOf] { return Journey::clickAt(centre(tabOf(2))); });
    // The other category is empty, so a count of 2 shows that the list has been refilled before
    // row 1 is clicked.
    j.add(
        "right-click the picture", [w] { return w->state().currentCategory == 2 && itemList(*w)->count() == 2; },
        [w] { return Journey::clickAt(entryAt(itemList(*w), 1), 3); });
    j.add("choose 上移↑", menuShows(MenuItem::MoveSnippetUp), chooseItem(MenuItem::MoveSnippetUp));
    // A picture's entry begins with {图}. Once it is seen in row 0, the delete below can aim at
    // that row and leave the text.
    j.add(
        "picture first", [w] { return itemList(*w)->entryText(0).startsWith(QStringLiteral("{图}")); }, nullptr);
    j.add("right-click the picture", always, [w] { return Journey::clickAt(entryAt(itemList(*w), 0), 3); });
    j.add("choose 删除发送内容", menuShows(MenuItem::DeleteSnippet), chooseItem(MenuItem::DeleteSnippet));
    j.addChecked(
        "confirm", dialogReady<dialogs::DeleteConfirmation>(QString()),
        [] {
            return Journey::clickAt(centre(control<QWidget, dialogs::DeleteConfirmation>(QStringLiteral("okButton"))));
        },
        [] { return !modal<dialogs::DeleteConfirmation>(); });
    j.add(
        "deleted", [w] { return itemList(*w)->count() == 1 && !modal<QDialog>(); }, nullptr);
    // Paste the text into the chat window.
    j.add("give the chat window the focus", always, [targetId] {
        return QStringList{QStringLiteral("windowactivate"), QString::number(targetId)};
    });
    // The reply goes to the window with the focus, so the double-click waits until that is the
    // chat.
    j.add(
        "double-click the text", [targetId] { return xdriver::activeWindow() == targetId; },
        [w] { return Journey::clickAt(entryAt(itemList(*w), 0), 1, 2); });
    // Looks for the last line, so the wait doesn't end on a half-received paste. The whole text is
    // compared after the journey.
    j.add(
        "pasted", [typed] { return fileText(typed).contains(QStringLiteral("欢迎光临 ok")); }, nullptr);
    // Close Velmora with its close box.
    j.add("close", always, [w] {
        // Aims at the right end of the title bar, halfway down it. With the frame's top at 40 and
        // the content's at 64, the click is at 40 + 24 / 2 = 52. This needs a window manager that
        // puts the close box at the right.
        const QRect frame = w->frameGeometry();
        return Journey::clickAt(QPoint(frame.right() - 8, frame.top() + (w->geometry().top() - frame.top()) / 2));
    });
    j.add(
        "closed", [w] { return !w->isVisible(); }, nullptr);

    j.start();
    // Waiting this way keeps the event loop running, which the windows and dialogs need to answer
    // the input. The limit of four minutes covers the whole session.
    QTRY_VERIFY_WITH_TIMEOUT(j.finished(), 240000);
    QVERIFY2(j.failure().isEmpty(), qPrintable(j.failure()));

    // Either kind of line ending is accepted from the paste.
    QCOMPARE(fileText(typed).replace(QLatin1String("\r\n"), QLatin1String("\n")),
             QStringLiteral("亲，您好！\n欢迎光临 ok"));
    QCOMPARE(xdriver::activeWindow(), targetId);

    // The line break is stored as [fh], which keeps the value on one line. The section is [2]
    // because 常用语 was moved there, the empty 售后 has none, and the deleted snippet leaves an empty
    // entry 2.
    const QByteArray kj = store::encodeGbk(QStringLiteral("[2]\r\n1=\"亲，您好！[fh]欢迎光临 ok\"\r\n2=\"\"\r\n"));
    COMPARE_BYTES(testutil::readBytes(f->path("kj.ini")), kj);
    // Size and position are read from the window, since they depend on the screen and the window
    // manager and can't be written here as fixed numbers.
    const QString geometry = QStringLiteral("width=\"%1\"\r\nheight=\"%2\"\r\nleft=\"%3\"\r\ntop=\"%4\"\r\n")
                                 .arg(store::formatSingle(w->outerWidth()), store::formatSingle(w->outerHeight()),
                                      store::formatSingle(w->leftTwips()), store::formatSingle(w->topTwips()));
    // The bytes are compared, so the order of the keys and the line endings count as well as the
    // values.
    const QByteArray set = store::encodeGbk(QStringLiteral("[kj]\r\nh1=\"售后\"\r\nsun=\"2\"\r\nh2=\"常用语\"\r\n") +
                                            geometry + QStringLiteral("showTxt=\"False\"\r\n"));
    COMPARE_BYTES(testutil::readBytes(f->path("set.ini")), set);

    // A new start shows the same library.
    mainwin::MainWindow again(f->dir.path(), f->platform);
    again.load();
    QCOMPARE(again.state().categoryCount, 2);
    QCOMPARE(again.tabs().caption(1), QStringLiteral("售后"));
    QCOMPARE(again.tabs().caption(2), QStringLiteral("常用语"));
    // The new window starts on category 1, which is the empty 售后. The text appears after switching
    // to category 2.
    QCOMPARE(itemList(again)->count(), 0);
    again.showCategory(2);
    QCOMPARE(itemList(again)->count(), 1);
    // The list shows an entry on one line, with a space where the text has its line break.
    QCOMPARE(itemList(again)->entryText(0), QStringLiteral("亲，您好！ 欢迎光临 ok"));
    QCOMPARE(again.outerWidth(), w->outerWidth());
}

QTEST_MAIN(TestX11Journey)
#include "test_x11_journey.moc"
