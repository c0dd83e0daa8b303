// The category dialog and the delete confirmation under the offscreen
// platform: modes, preselection, the choice OK returns, Cancel.
#include "dialogs/categorydialog.h"
#include "dialogs/deleteconfirmation.h"
#include "dialogs/discardquestion.h"
#include "fakedialoghost.h"
#include "findchild.h"
#include "typetext.h"
#include "ui/twips.h"
#include "widgets/gradientbutton.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using dialogs::CategoryCommand;
using dialogs::CategoryDialog;
using dialogs::DeleteChoice;
using dialogs::DeleteConfirmation;

namespace {

// A name's place here fixes its category number: entry i of the list is category i + 1. m_counts
// follows the same order, so 发货 is entry 1, category 2, with 1 snippet. Reordering the names
// breaks the rows and hint texts that quote a name with its number or count.
const QStringList kNames = {"常用", "发货", "售后", "催付", "好评"};

// The category command a table row names: "add", "edit" or "del".
CategoryCommand commandFor(const QString &verb)
{
    if (verb == QLatin1String("add"))
        return CategoryCommand::Add;
    if (verb == QLatin1String("edit"))
        return CategoryCommand::Rename;
    if (verb == QLatin1String("del"))
        return CategoryCommand::Delete;
    // qFatal ends the program, so a misspelt verb in a table stops the run here and control never
    // reaches the end of this non-void function without a value.
    qFatal("no category command %s", qPrintable(verb));
}

// Text colour of a label.
QColor colourOf(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// The category dialog's controls, found by name.
struct CategoryControls {
    // The pointers are looked up once and belong to the dialog, so this struct must not be used
    // after the dialog is gone.
    explicit CategoryControls(const CategoryDialog &d)
        : actionLabel(childNamed<QLabel>(d, QStringLiteral("actionLabel"))),
          categoryCombo(childNamed<QComboBox>(d, QStringLiteral("categoryCombo"))),
          hintLabel(childNamed<QLabel>(d, QStringLiteral("hintLabel"))),
          nameEdit(childNamed<QLineEdit>(d, QStringLiteral("nameEdit"))),
          okButton(childNamed<GradientButton>(d, QStringLiteral("okButton"))),
          cancelButton(childNamed<GradientButton>(d, QStringLiteral("cancelButton")))
    {
    }
    QLabel *actionLabel;
    QComboBox *categoryCombo;
    QLabel *hintLabel;
    QLineEdit *nameEdit;
    GradientButton *okButton;
    GradientButton *cancelButton;
};

// The delete confirmation's controls, found by name.
struct ConfirmationControls {
    // Borrowed pointers again: each test declares the dialog first and the controls after it, so
    // the dialog outlives them.
    explicit ConfirmationControls(const DeleteConfirmation &d)
        : promptLabel(childNamed<QLabel>(d, QStringLiteral("promptLabel"))),
          undoNote(childNamed<QLabel>(d, QStringLiteral("undoNote"))),
          okButton(childNamed<GradientButton>(d, QStringLiteral("okButton"))),
          cancelButton(childNamed<GradientButton>(d, QStringLiteral("cancelButton")))
    {
    }
    QLabel *promptLabel;
    QLabel *undoNote;
    GradientButton *okButton;
    GradientButton *cancelButton;
};

} // namespace

// Qt Test runs init() before and cleanup() after every test function, and once per row where a
// matching _data slot supplies a table. Rows therefore share no dialog, host or counts.
class TestCategoryDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void modes_data();
    void modes();
    void preselection_data();
    void preselection();
    void focusByMode_data();
    void focusByMode();
    void okChooses_data();
    void okChooses();
    void cancelChangesNothing_data();
    void cancelChangesNothing();

    void deletionNamesTheChosenCategory();
    void confirmationTexts();
    void confirmationChoosesDeletion();
    void confirmationCancel();

private:
    // A new category dialog for `verb`, preselecting category `preselected`,
    // shown.
    CategoryDialog &openCategoryDialog(const QString &verb, int preselected = 0);

    // The dialogs are built on this host and put their questions to it later, so it has to outlive
    // them.
    FakeDialogHost *m_host = nullptr;
    QList<int> m_counts; // snippets of each category, by number
    // Stays null in tests that build only a DeleteConfirmation, which lives on the stack.
    QDialog *m_dialog = nullptr;
};

void TestCategoryDialogs::init()
{
    // A fresh host for each row drops the questions recorded, the answer and the runner set by the
    // row before.
    m_host = new FakeDialogHost;
    m_counts = {3, 1, 0, 12, 5};
}

void TestCategoryDialogs::cleanup()
{
    // The dialog goes before the host it refers to. Resetting the pointer matters because the next
    // test may open no category dialog, and cleanup() would then delete the old one a second time;
    // deleting null does nothing.
    delete m_dialog;
    m_dialog = nullptr;
    delete m_host;
}

CategoryDialog &TestCategoryDialogs::openCategoryDialog(const QString &verb, int preselected)
{
    // The callback gets a category number counted from 1, hence the minus one: number 4 reads
    // m_counts[3], which is 12. value() yields 0 for a number out of range, where operator[] would
    // assert or read past the end.
    auto *dialog = new CategoryDialog(
        *m_host, {commandFor(verb), kNames, preselected, [this](int number) { return m_counts.value(number - 1); }});
    // Stored before anything can fail, so cleanup() frees the dialog even when a check leaves the
    // test early. There is one slot only: open a single category dialog per test, or the first one
    // leaks.
    m_dialog = dialog;
    dialog->show();
    // A warning and not QVERIFY, since that macro returns without a value and this function must
    // return a reference.
    if (!QTest::qWaitForWindowExposed(dialog))
        qWarning("category dialog not exposed");
    return *dialog;
}

void TestCategoryDialogs::modes_data()
{
    // QFETCH and QTEST look columns up by these names and check the type, so a renamed or retyped
    // column must change in modes() too.
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("actionLabel");
    QTest::addColumn<QString>("hintLabel");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nameShown");
    QTest::addColumn<int>("nameTop"); // twips

    // clang-format off
    QTest::newRow("add") << "add" << QStringLiteral("请输入新分类的名称") << QStringLiteral("建议：新分类名称不要太长") << QColor(Qt::black) << QString() << true << 785;
    QTest::newRow("edit") << "edit" << QStringLiteral("请选择你要修改的分类项目") << QStringLiteral("请在下面输入新的分类名称") << QColor(Qt::black) << QString() << true << 1685;
    // With no preselection the first entry stands, so the hint names 常用 and its 3 snippets from
    // m_counts. The hidden name box still has a text and a position, and both are checked.
    QTest::newRow("del") << "del" << QStringLiteral("请选择你要删除的分类项目") << QStringLiteral("将删除分类「常用」及其中的 3 条回复，可在 10 秒内撤销") << QColor(Qt::red) << QStringLiteral("qqq") << false << 1740;
    // clang-format on
}

void TestCategoryDialogs::modes()
{
    QFETCH(QString, verb);
    CategoryDialog &d = openCategoryDialog(verb);
    const CategoryControls c(d);
    QCOMPARE(d.windowTitle(), QStringLiteral("新增或修改、删除分类"));
    QCOMPARE(c.okButton->caption(), QStringLiteral("确定"));
    QCOMPARE(c.cancelButton->caption(), QStringLiteral("取消"));
    QCOMPARE(c.categoryCombo->count(), kNames.size());
    for (int i = 0; i < kNames.size(); ++i)
        QCOMPARE(c.categoryCombo->itemText(i), kNames.at(i));
    QVERIFY(!c.categoryCombo->isEditable());
    // QTEST compares with the current row's column of the given name, so these columns need no
    // QFETCH.
    QTEST(c.actionLabel->text(), "actionLabel");
    QTEST(c.hintLabel->text(), "hintLabel");
    QTEST(colourOf(c.hintLabel), "colour");
    QTEST(c.nameEdit->text(), "name");
    // isVisible() is true only while the dialog itself is on screen, which is why the helper shows
    // it first.
    QTEST(c.nameEdit->isVisible(), "nameShown");
    QFETCH(int, nameTop);
    // y() is in pixels relative to the parent, so the twips of the table are converted before
    // comparing.
    QCOMPARE(c.nameEdit->y(), ui::toPixels(nameTop));
    // In add mode the name box covers the list wholly.
    if (verb == QLatin1String("add"))
        QVERIFY(c.nameEdit->geometry().contains(c.categoryCombo->geometry()));
}

void TestCategoryDialogs::preselection_data()
{
    QTest::addColumn<QString>("verb");
    // `preselected` is a category number from 1, `entry` a list index from 0: tab 3 gives entry 2.
    // Numbers outside 1 to 5 fall back to entry 0.
    QTest::addColumn<int>("preselected");
    QTest::addColumn<int>("entry");

    // clang-format off
    QTest::newRow("edit: tab 3") << "edit" << 3 << 2;
    QTest::newRow("edit: last tab") << "edit" << 5 << 4;
    QTest::newRow("edit: Help tab never right-clicked") << "edit" << 0 << 0;
    // One past the five names, the nearest number that must fall back; the row for 5 above is the
    // last that must not.
    QTest::newRow("edit: category since deleted") << "edit" << 6 << 0;
    QTest::newRow("edit: negative") << "edit" << -2 << 0;
    QTest::newRow("del: tab 4") << "del" << 4 << 3;
    QTest::newRow("del: beyond count") << "del" << 9 << 0;
    QTest::newRow("add: always the first") << "add" << 4 << 0;
    // clang-format on
}

void TestCategoryDialogs::preselection()
{
    QFETCH(QString, verb);
    QFETCH(int, preselected);
    QFETCH(int, entry);
    const CategoryControls c(openCategoryDialog(verb, preselected));
    QCOMPARE(c.categoryCombo->currentIndex(), entry);
}

void TestCategoryDialogs::focusByMode_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<bool>("onNameBox"); // else on the list

    // clang-format off
    QTest::newRow("add") << "add" << true;
    QTest::newRow("edit") << "edit" << true;
    QTest::newRow("del") << "del" << false;
    // clang-format on
}

void TestCategoryDialogs::focusByMode()
{
    QFETCH(QString, verb);
    QFETCH(bool, onNameBox);
    CategoryDialog &d = openCategoryDialog(verb);
    const CategoryControls c(d);
    // QApplication::focusWidget() is null while no window of the program is active, so activation
    // has to come first. The comparison below then retries, as focus may arrive with a later
    // event.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // QLineEdit and QComboBox pointers have no common type for the conditional operator; casting
    // one arm to QWidget lets the other convert.
    QWidget *expected = onNameBox ? static_cast<QWidget *>(c.nameEdit) : c.categoryCombo;
    QTRY_COMPARE(QApplication::focusWidget(), expected);
}

void TestCategoryDialogs::okChooses_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<int>("preselected");
    QTest::addColumn<int>("choose"); // entry picked by the user; -1 keeps the preselection
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("number"); // 0: nothing chosen
    QTest::addColumn<QString>("name");

    const QString none;
    // clang-format off
    QTest::newRow("add") << "add" << 0 << -1 << QStringLiteral("新分类") << 1 << QStringLiteral("新分类");
    QTest::newRow("add: empty name ignored") << "add" << 0 << -1 << none << 0 << none;
    QTest::newRow("add: blank name ignored") << "add" << 0 << -1 << QStringLiteral("   ") << 0 << none;
    // U+3000 is the full-width space, which counts as a blank just as the ASCII one does.
    QTest::newRow("add: ideographic blanks ignored") << "add" << 0 << -1 << QStringLiteral("\u3000\u3000") << 0 << none;
    // Blanks only decide whether there is a name at all; the name is returned untrimmed.
    QTest::newRow("add: blanks kept around a name") << "add" << 0 << -1 << QStringLiteral("  售前 ") << 1 << QStringLiteral("  售前 ");
    QTest::newRow("edit: preselected tab 3") << "edit" << 3 << -1 << QStringLiteral("改名") << 3 << QStringLiteral("改名");
    // Entry 4 is picked over preselected category 3, so the result is category 5.
    QTest::newRow("edit: another entry picked") << "edit" << 3 << 4 << QStringLiteral("x") << 5 << QStringLiteral("x");
    QTest::newRow("edit: blank name ignored") << "edit" << 3 << -1 << QStringLiteral(" ") << 0 << none;
    // Nothing is typed in delete mode; the returned name is the text already in the hidden box.
    QTest::newRow("del: at once, hidden qqq") << "del" << 2 << -1 << none << 2 << QStringLiteral("qqq");
    QTest::newRow("del: picked entry") << "del" << 2 << 0 << none << 1 << QStringLiteral("qqq");
    // clang-format on
}

void TestCategoryDialogs::okChooses()
{
    QFETCH(QString, verb);
    QFETCH(int, preselected);
    QFETCH(int, choose);
    QFETCH(QString, typed);
    QFETCH(int, number);
    QFETCH(QString, name);

    CategoryDialog &d = openCategoryDialog(verb, preselected);
    const CategoryControls c(d);
    // Entry 0 is a real pick, used by the last row, so only negative values mean keeping the
    // preselection.
    if (choose >= 0)
        c.categoryCombo->setCurrentIndex(choose);
    if (!typed.isEmpty())
        typeText(c.nameEdit, typed);
    QTest::mouseClick(c.okButton, Qt::LeftButton);

    QVERIFY(!d.isVisible());
    // OK closes the dialog as accepted even when the name is blank, so callers must look at
    // chosen() and not at the result code.
    QCOMPARE(d.result(), int(QDialog::Accepted));
    if (number == 0) {
        QVERIFY(!d.chosen());
    } else {
        // Guards the lines below: a failed QVERIFY leaves the test before an empty choice is
        // dereferenced.
        QVERIFY(d.chosen());
        QCOMPARE(d.chosen()->command, commandFor(verb));
        QCOMPARE(d.chosen()->category, number);
        QCOMPARE(d.chosen()->name, name);
    }
}

void TestCategoryDialogs::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<bool>("closeBox"); // else the Cancel button

    // Three verbs with two ways out give six rows, named like "add, Cancel".
    for (const char *verb : {"add", "edit", "del"}) {
        QTest::addRow("%s, Cancel", verb) << verb << false;
        QTest::addRow("%s, close box", verb) << verb << true;
    }
}

void TestCategoryDialogs::cancelChangesNothing()
{
    QFETCH(QString, verb);
    QFETCH(bool, closeBox);
    CategoryDialog &d = openCategoryDialog(verb, 2);
    const CategoryControls c(d);
    typeText(c.nameEdit, QStringLiteral("名字"));
    // Must be set before closing, because the question is asked and answered while the dialog
    // closes.
    m_host->answer = QMessageBox::Yes; // drop the typed name
    // close() returns false when the dialog refuses to go, so this also checks that a Yes lets it
    // close.
    if (closeBox)
        QVERIFY(d.close());
    else
        QTest::mouseClick(c.cancelButton, Qt::LeftButton);
    // Comparing the whole list proves the question came exactly once, in delete mode too, where
    // the name box is hidden.
    QCOMPARE(m_host->asked, QStringList{dialogs::discardQuestionText()});
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(!d.chosen());
}

void TestCategoryDialogs::deletionNamesTheChosenCategory()
{
    CategoryDialog &d = openCategoryDialog(QStringLiteral("del"), 2);
    const CategoryControls c(d);
    QCOMPARE(c.hintLabel->text(), QStringLiteral("将删除分类「发货」及其中的 1 条回复，可在 10 秒内撤销"));
    // Entry 3 is category 4, whose count is 12. The hint has to follow the list while the dialog
    // is open, not just at opening.
    c.categoryCombo->setCurrentIndex(3);
    QCOMPARE(c.hintLabel->text(), QStringLiteral("将删除分类「催付」及其中的 12 条回复，可在 10 秒内撤销"));
}

void TestCategoryDialogs::confirmationTexts()
{
    // What goes is named, and the undo line can bring it back.
    QCOMPARE(dialogs::deleteSnippetPrompt(QStringLiteral("亲，在的")), QStringLiteral("将删除这条回复：「亲，在的」"));
    // The prompt takes its count from the caller: 12 is passed here although m_counts gives 售后
    // none.
    QCOMPARE(dialogs::deleteCategoryPrompt(QStringLiteral("售后"), 12),
             QStringLiteral("将删除分类「售后」及其中的 12 条回复"));
    QCOMPARE(dialogs::undoNote(), QStringLiteral("删除后可在 10 秒内撤销"));
    const QString prompt = dialogs::deleteCategoryPrompt(QStringLiteral("售后"), 12);
    DeleteConfirmation d(*m_host, prompt);
    const ConfirmationControls c(d);
    QCOMPARE(d.windowTitle(), QStringLiteral("请确认一下您的选择！"));
    QCOMPARE(c.promptLabel->text(), prompt);
    QCOMPARE(c.undoNote->text(), dialogs::undoNote());
    QCOMPARE(c.okButton->caption(), QStringLiteral("确定"));
    QCOMPARE(c.cancelButton->caption(), QStringLiteral("放弃"));
    // The prompt is sized to its text.
    QCOMPARE(c.promptLabel->size(), c.promptLabel->sizeHint());
    // A first line too long for the dialog is cut in the middle; the tool
    // tip has it whole.
    const QString longPrompt = dialogs::deleteSnippetPrompt(QString(200, QChar(0x597D)));
    // 200 copies of one character make a first line wider than the dialog.
    d.setPrompt(longPrompt);
    // U+2026 is the ellipsis. The closing bracket checked next shows that the end of the text
    // survives the cut.
    QVERIFY(c.promptLabel->text().contains(QChar(0x2026)));
    QVERIFY(c.promptLabel->text().endsWith(QStringLiteral("」")));
    QVERIFY(c.promptLabel->geometry().right() < d.width());
    QCOMPARE(c.promptLabel->toolTip(), longPrompt);
}

void TestCategoryDialogs::confirmationChoosesDeletion()
{
    DeleteConfirmation d(*m_host, dialogs::deleteSnippetPrompt(QStringLiteral("亲，在的")));
    const ConfirmationControls c(d);
    // Keep holds until OK is clicked, so a dialog left in any other way deletes nothing.
    QCOMPARE(d.choice(), DeleteChoice::Keep);
    d.show();
    QTest::mouseClick(c.okButton, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.choice(), DeleteChoice::Delete);
    // Through the host, as the window asks.
    m_host->runner = [&c](QDialog &dialog) {
        dialog.show();
        QTest::mouseClick(c.okButton, Qt::LeftButton);
        return dialog.result();
    };
    QCOMPARE(d.ask(), DeleteChoice::Delete);
}

void TestCategoryDialogs::confirmationCancel()
{
    // Each way out gets its own dialog, so the second pass starts from an untouched choice.
    for (const bool closeBox : {false, true}) {
        DeleteConfirmation d(*m_host, dialogs::deleteSnippetPrompt(QStringLiteral("亲，在的")));
        const ConfirmationControls c(d);
        d.show();
        if (closeBox)
            QVERIFY(d.close());
        else
            QTest::mouseClick(c.cancelButton, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(d.choice(), DeleteChoice::Keep);
    }
}

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCategoryDialogs)
#include "test_categorydialogs.moc"
