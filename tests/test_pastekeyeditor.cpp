// The paste key table of the settings: shown, edited, put back to the
// defaults, and read back as the table set.ini keeps.
#include "dialogs/pastekeyeditor.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using send::PasteKey;
using send::PasteKeyTable;

class TestPasteKeyEditor : public QObject
{
    Q_OBJECT
private slots:
    void showsEditsAndReadsBack();
};

void TestPasteKeyEditor::showsEditsAndReadsBack()
{
    dialogs::PasteKeyEditor editor;
    const PasteKeyTable table({{QStringLiteral("xterm"), {PasteKey::ShiftInsert, false}},
                               {QStringLiteral("WeChat"), {PasteKey::CtrlV, true}}});
    editor.setTable(table);
    QCOMPARE(editor.rows()->rowCount(), 2);
    QCOMPARE(editor.table(), table);

    // Another key and Enter for the first row; a new row for a program
    // whose name holds the table's separators; an empty row is left out.
    auto *keys = qobject_cast<QComboBox *>(editor.rows()->cellWidget(0, 1));
    QVERIFY(keys);
    keys->setCurrentIndex(keys->findText(QStringLiteral("Ctrl+Shift+V")));
    editor.rows()->item(0, 2)->setCheckState(Qt::Checked);
    QPushButton *add = nullptr;
    QPushButton *remove = nullptr;
    QPushButton *defaults = nullptr;
    for (QPushButton *button : editor.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("添加"))
            add = button;
        else if (button->text() == QStringLiteral("删除"))
            remove = button;
        else if (button->text() == QStringLiteral("恢复默认"))
            defaults = button;
    }
    QVERIFY(add && remove && defaults);
    add->click();
    editor.rows()->item(2, 0)->setText(QStringLiteral(" my;term=x,y "));
    add->click();
    QCOMPARE(editor.table(), PasteKeyTable({{QStringLiteral("xterm"), {PasteKey::CtrlShiftV, true}},
                                            {QStringLiteral("WeChat"), {PasteKey::CtrlV, true}},
                                            {QStringLiteral("mytermxy"), {PasteKey::CtrlV, false}}}));
    QCOMPARE(PasteKeyTable::fromText(editor.table().toText()), editor.table());

    editor.rows()->setCurrentCell(1, 0);
    remove->click();
    QCOMPARE(editor.table().rules().size(), 2);
    QCOMPARE(editor.table().rules().at(1).program, QStringLiteral("mytermxy"));

    defaults->click();
    QCOMPARE(editor.table(), PasteKeyTable::defaults());
}

QTEST_MAIN(TestPasteKeyEditor)
#include "test_pastekeyeditor.moc"
