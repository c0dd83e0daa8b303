// What assistive technology is told about the main window and the dialogs:
// every control has a name, the owner-drawn buttons are push buttons that
// can be pressed, and the lists and the preview are named by their role.
#include "dialogs/aboutdialog.h"
#include "dialogs/backuplistdialog.h"
#include "dialogs/categorydialog.h"
#include "dialogs/deleteconfirmation.h"
#include "dialogs/importpreviewdialog.h"
#include "dialogs/snippeteditor.h"
#include "fakedialoghost.h"
#include "formfixture.h"
#include "help/guidewindow.h"
#include "mainwin/commands.h"
#include "mainwin/menulogic.h"
#include "mainwin/reorder.h"
#include "mainwin/tabbar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace mainwin;
using namespace formtest;

namespace {

// sun is the number of categories and h1, h2 are their names, so the window gets tabs 1 and 2.
// Tests rely on both the count and the second name.
const QString kSettings = QStringLiteral("[kj]\r\nsun=\"2\"\r\nh1=\"常用\"\r\nh2=\"发货\"\r\nshowTxt=\"True\"\r\n");
const QString kLibrary = QStringLiteral("[1]\r\n1=\"亲，在的\"\r\n");

// What assistive technology is told of `widget`.
QAccessibleInterface *accessible(QWidget *widget)
{
    // Qt creates the interface on demand and keeps it in its own cache, so callers must not delete
    // it.
    return QAccessible::queryAccessibleInterface(widget);
}
QString nameOf(QWidget *widget)
{
    // The interface is used without a null check, so the widget must be one Qt can describe.
    // mainWindowNamesAndRoles() verifies that before it reads a name.
    return accessible(widget)->text(QAccessible::Name);
}

// The controls of `window` a user can reach (buttons, lists, text boxes,
// pictures) that assistive technology gets no name for.
QStringList namelessControls(QWidget &window)
{
    QStringList out;
    // The search goes through all levels and includes hidden widgets, so a control that is shown
    // later needs its name from the start.
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Only these types count as controls. A new kind of control that derives from none of them
        // goes unchecked until it is added here; plain labels are left out on purpose.
        const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractItemView *>(widget) ||
                             qobject_cast<QPlainTextEdit *>(widget) || qobject_cast<QLineEdit *>(widget) ||
                             qobject_cast<QComboBox *>(widget) || qobject_cast<GradientButton *>(widget) ||
                             qobject_cast<PictureBox *>(widget);
        // A combo box's own list and line edit are named by the combo box.
        const bool inCombo =
            qobject_cast<QComboBox *>(widget->parentWidget()) ||
            (widget->parentWidget() && qobject_cast<QComboBox *>(widget->parentWidget()->parentWidget()));
        // A name made of blanks counts as none. The entry gives class and object name, so a failed
        // comparison with the empty list shows which control to look at.
        if (control && !inCombo && nameOf(widget).trimmed().isEmpty())
            out << QStringLiteral("%1 %2").arg(widget->metaObject()->className(), widget->objectName());
    }
    return out;
}

} // namespace

// Every test makes its own window or dialog and asks Qt's accessibility interfaces about it
// directly, so no screen reader has to run.
class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void mainWindowNamesAndRoles_data();
    void mainWindowNamesAndRoles();
    void tabsAndMenuItemsAreButtons();
    void pressClicksLikeALeftClick();
    void everyControlIsNamed();
    void dialogControlsAreNamed_data();
    void dialogControlsAreNamed();
    void aboutLinksAreLinks();
};

void TestAccessibility::mainWindowNamesAndRoles_data()
{
    QTest::addColumn<QString>("widget"); // object name
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");

    // The role column is an int, and Qt Test wants row values of exactly the column's type, so the
    // enum values are converted here.
    const int button = QAccessible::PushButton, list = QAccessible::List;
    // clang-format off
    QTest::newRow("item list") << "itemList" << "回复列表" << list;
    QTest::newRow("category order list") << "categoryOrderList" << "分类列表" << list;
    QTest::newRow("preview text") << "previewEdit" << "预览" << int(QAccessible::EditableText);
    // The text and the picture preview share one name; the role is what tells them apart.
    QTest::newRow("preview picture") << "previewPicture" << "预览" << int(QAccessible::Graphic);
    QTest::newRow("up") << "upButton" << "向上" << button;
    QTest::newRow("down") << "downButton" << "向下" << button;
    QTest::newRow("delete") << "deleteButton" << "删除" << button;
    // The name is the caption itself, here just an arrow.
    QTest::newRow("leave") << "leaveButton" << "→" << button;
    QTest::newRow("Help tab") << "helpTab" << "帮助" << button;
    // The expected name is h2 from kSettings, so this row also shows that tab names come from the
    // settings.
    QTest::newRow("category tab") << "categoryTab2" << "发货" << button;
    // clang-format on
}

void TestAccessibility::mainWindowNamesAndRoles()
{
    QFETCH(QString, widget);
    QFETCH(QString, name);
    QFETCH(int, role);
    FormFixture f(kLibrary, kSettings);
    f.form->load();
    // The qualification is needed: the local string `widget` fetched above hides the function of
    // the same name.
    QWidget *w = formtest::widget<QWidget>(*f.form, widget);
    QAccessibleInterface *a = accessible(w);
    // Stops here if there is no interface, before the lines below would use a null pointer.
    QVERIFY(a);
    QCOMPARE(a->text(QAccessible::Name), name);
    QCOMPARE(int(a->role()), role);
}

void TestAccessibility::tabsAndMenuItemsAreButtons()
{
    FormFixture f(kLibrary, kSettings);
    f.form->load();
    MainWindow &w = *f.form;
    // Every menu item is a push button named by its caption, and follows
    // a caption that changes.
    for (int i = 0; i < kMenuItems; ++i) {
        GradientButton *item = menuItem(w, menuItemAt(i));
        QCOMPARE(nameOf(item), item->caption());
        // Without this, an empty name would match an empty caption and the comparison above would
        // pass.
        QVERIFY(!item->caption().isEmpty());
        QCOMPARE(accessible(item)->role(), QAccessible::PushButton);
    }
    // Ties one item to its actual text, since the loop only compares the name with the caption.
    QCOMPARE(nameOf(menuItem(w, MenuItem::AddSnippet)), QStringLiteral("新增发送内容"));
    // The name is asked for again after the command, so a name stored when the button was made
    // would no longer match a changed caption.
    w.commands().choose(MenuItem::TogglePreview);
    QCOMPARE(nameOf(menuItem(w, MenuItem::TogglePreview)), menuItem(w, MenuItem::TogglePreview)->caption());
    // The current category's tab is the selected one.
    QVERIFY(accessible(tab(w, 1))->state().selected);
    QVERIFY(!accessible(tab(w, 2))->state().selected);
    // The caption is set on the tab bar directly, without loading again, and the tab's name has to
    // follow at once.
    w.tabs().setCaption(2, QStringLiteral("售后"));
    QCOMPARE(nameOf(tab(w, 2)), QStringLiteral("售后"));
}

void TestAccessibility::pressClicksLikeALeftClick()
{
    FormFixture f(kLibrary, kSettings);
    f.form->load();
    // Tab 2 is used because category 1 is current after loading, so a press that did nothing would
    // be noticed.
    QAccessibleActionInterface *action = accessible(tab(*f.form, 2))->actionInterface();
    QVERIFY(action);
    // Press is the single action offered; a further one, or none, fails here.
    QCOMPARE(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f.form->state().currentCategory, 2);
    // The state and the tabs are checked separately: the category must have changed, and tab 2
    // must be the only tab drawn as selected.
    QCOMPARE(selectedTabs(*f.form), QList<int>{2});
    // A disabled button can't be pressed.
    tab(*f.form, 1)->setEnabled(false);
    // Category 2 is current at this point, so if the press got through to tab 1, the current
    // category would become 1 and the next check would fail.
    accessible(tab(*f.form, 1))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f.form->state().currentCategory, 2);
}

void TestAccessibility::everyControlIsNamed()
{
    FormFixture f(kLibrary, kSettings);
    f.form->load();
    QCOMPARE(namelessControls(*f.form), QStringList());
    // Reordering categories puts the window in another mode, so the whole window is searched a
    // second time.
    f.form->commands().choose(MenuItem::ReorderCategories);
    QCOMPARE(namelessControls(*f.form), QStringList());
}

void TestAccessibility::dialogControlsAreNamed_data()
{
    // The value does two jobs: it picks the class to build and is the object name expected of the
    // result. That is why the guide window's row starts with a small letter.
    QTest::addColumn<QString>("dialog");

    // clang-format off
    QTest::newRow("snippet editor") << "SnippetEditor";
    QTest::newRow("category dialog") << "CategoryDialog";
    QTest::newRow("delete confirmation") << "DeleteConfirmation";
    QTest::newRow("About box") << "AboutDialog";
    QTest::newRow("backup list") << "BackupListDialog";
    QTest::newRow("import preview") << "ImportPreviewDialog";
    QTest::newRow("guide window") << "guideWindow";
    // clang-format on
}

void TestAccessibility::dialogControlsAreNamed()
{
    QFETCH(QString, dialog);
    // The host and the picker are declared before the dialog pointer, so they are destroyed after
    // the dialog that refers to them.
    FakeDialogHost host;
    FakePicturePicker picker;
    std::unique_ptr<QWidget> d;
    if (dialog == QLatin1String("SnippetEditor"))
        d = std::make_unique<dialogs::SnippetEditor>(host, picker, dialogs::SnippetEditorSetup{});
    else if (dialog == QLatin1String("CategoryDialog"))
        d = std::make_unique<dialogs::CategoryDialog>(
            host, dialogs::CategoryDialogSetup{dialogs::CategoryCommand::Rename, {QStringLiteral("常用")}, 0, {}});
    else if (dialog == QLatin1String("DeleteConfirmation"))
        d = std::make_unique<dialogs::DeleteConfirmation>(host);
    else if (dialog == QLatin1String("AboutDialog"))
        d = std::make_unique<dialogs::AboutDialog>(host);
    else if (dialog == QLatin1String("BackupListDialog"))
        d = std::make_unique<dialogs::BackupListDialog>(nullptr, QList<dialogs::BackupListEntry>{});
    else if (dialog == QLatin1String("guideWindow"))
        d = std::make_unique<help::GuideWindow>(host.windowPlatform());
    else
        d = std::make_unique<dialogs::ImportPreviewDialog>(nullptr, QStringLiteral("/tmp/a.csv"), QString(),
                                                           QStringList(), false);
    // The last branch above builds the import preview for any name it does not know, so a misspelt
    // row would test the wrong dialog; this comparison catches it.
    QCOMPARE(d->objectName(), dialog);
    // The dialog is never shown here, so the names must be in place once it is constructed.
    QCOMPARE(namelessControls(*d), QStringList());
    // The OK button is a push button named by its caption.
    if (auto *ok = d->findChild<GradientButton *>(QStringLiteral("okButton"))) {
        // Reached only for dialogs that have an okButton; the others are done after the name
        // check.
        QCOMPARE(accessible(ok)->role(), QAccessible::PushButton);
        QCOMPARE(nameOf(ok), ok->caption());
    }
}

void TestAccessibility::aboutLinksAreLinks()
{
    // The clickable labels are links named by their text; a press opens
    // the address as a click does.
    FakeDialogHost host;
    // All five fields are filled, so that both links have a text to be named by.
    const dialogs::MakerInfo maker{QStringLiteral("https://maker.example.org/"), QStringLiteral("me@example.org"),
                                   QStringLiteral("1"), QStringLiteral("w"), QStringLiteral("n")};
    dialogs::AboutDialog about(host, maker);
    QWidget *web = childNamed<QWidget>(about, QStringLiteral("webLink"));
    QWidget *mail = childNamed<QWidget>(about, QStringLiteral("emailLink"));
    QCOMPARE(accessible(web)->role(), QAccessible::Link);
    QCOMPARE(nameOf(web), maker.url);
    QCOMPARE(nameOf(mail), maker.email);
    // Presses the e-mail link alone. The list compared below has one entry, so it fails if the web
    // address is opened as well.
    accessible(mail)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(host.recording().texts(platform::NullRecording::Kind::Url),
             QStringList{QStringLiteral("mailto:me@example.org")});
}

// Supplies main() with a QApplication, which widgets need; the moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
