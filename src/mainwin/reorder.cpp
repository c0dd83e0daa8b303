#include "mainwin/reorder.h"

#include "dialogs/deleteconfirmation.h"
#include "dialogs/pendingcommands.h"
#include "dialogs/rundialog.h"
#include "mainwin/form1.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/tabbar.h"
#include "store/categorychanges.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "widgets/picturebox.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mainwin {

ReorderMode::ReorderMode(Form1 &window) : w(window)
{
    QObject::connect(w.Command1, &QPushButton::clicked, &w, [this] { Command1_Click(); });
    QObject::connect(w.Command2, &QPushButton::clicked, &w, [this] { Command2_Click(); });
    QObject::connect(w.Command3, &QPushButton::clicked, &w, [this] { Command3_Click(); });
    QObject::connect(w.Command4, &QPushButton::clicked, &w, [this] { Command4_Click(); });
    QObject::connect(w.List2, &QListWidget::currentRowChanged, &w, [this] { List2_Click(); });
}

bool ReorderMode::categoryMode() const
{
    return !w.List2->isHidden();
}

bool ReorderMode::snippetMode() const
{
    return !w.Command1->isHidden() && w.List2->isHidden();
}

void ReorderMode::layoutColumn()
{
    ItemView &v = w.items();
    const int heights[4] = {toTwips(w.Command1->height()), toTwips(w.Command2->height()), toTwips(w.Command3->height()),
                            toTwips(w.Command4->height())};
    const ReorderColumn col = reorderColumn(w.clientWidth(), v.list1.left, v.list1.top, heights);
    QPushButton *buttons[4] = {w.Command1, w.Command2, w.Command3, w.Command4};
    for (int i = 0; i < 4; ++i)
        buttons[i]->move(buttons[i]->x(), toPixels(col.tops[i]));
    v.list2.height = w.clientHeight() - v.list2.top;
    v.apply();
}

void ReorderMode::showColumn()
{
    ItemView &v = w.items();
    v.list1.width = w.clientWidth() - kReorderListRightMargin;
    const int heights[4] = {765, 735, 765, 765};
    const ReorderColumn col = reorderColumn(w.clientWidth(), v.list1.left, v.list1.top, heights);
    QPushButton *buttons[4] = {w.Command1, w.Command2, w.Command3, w.Command4};
    for (int i = 0; i < 4; ++i) {
        buttons[i]->setGeometry(toPixels(col.left), toPixels(col.tops[i]), toPixels(675), toPixels(heights[i]));
        buttons[i]->show();
        buttons[i]->raise();
    }
}

void ReorderMode::enterCategoryMode()
{
    ItemView &v = w.items();
    showColumn();
    w.List2->blockSignals(true);
    w.List2->clear();
    for (int n = 1; n <= w.state().categoryCount; ++n)
        w.List2->addItem(w.tabs().caption(n));
    w.List2->blockSignals(false);
    v.text1.width = w.clientWidth() - kReorderListRightMargin;
    v.image2.width = v.text1.width;
    w.Text1->hide();
    w.Image2->hide();
    v.list2 = {v.list1.left, v.list1.top, v.list1.width, w.clientHeight() - v.list1.top};
    w.List2->show();
    w.List2->raise();
    v.apply();
    if (w.List2->count() > 0)
        w.List2->setCurrentRow(w.state().currentCategory - 1);
}

void ReorderMode::enterSnippetMode()
{
    ItemView &v = w.items();
    v.list1.width = w.clientWidth() - kReorderListRightMargin;
    v.text1.width = w.clientWidth() - kReorderListRightMargin;
    v.image2.width = v.text1.width;
    w.Text1->hide();
    w.Image2->hide();
    showColumn();
    v.list1.height = w.clientHeight() - v.list1.top;
    v.apply();
}

void ReorderMode::List2_Click()
{
    const int row = w.List2->currentRow();
    if (w.List2->count() == 0 || row < 0)
        return;
    w.tabs().markSelected(row + 1);
    w.state().currentCategory = row + 1;
}

void ReorderMode::moveCategory(int from, int to, int newRow)
{
    // Tabs `from` and `to` exchange captions, names and sections; names and
    // sections in both files or in neither.
    if (!store::exchangeCategories(w.setPath(), w.kjPath(), from, to))
        return;
    const QString a = w.tabs().caption(from), b = w.tabs().caption(to);
    w.tabs().setCaption(from, b);
    w.tabs().setCaption(to, a);
    const int selected = w.List2->currentRow();
    const QString text = w.List2->item(selected)->text();
    w.List2->blockSignals(true);
    w.List2->insertItem(newRow < selected ? newRow : newRow + 1, text);
    delete w.List2->takeItem(newRow < selected ? selected + 1 : selected);
    w.List2->setCurrentRow(-1);
    w.List2->blockSignals(false);
    w.List2->setCurrentRow(newRow);
    w.tabs().cp2();
    if (w.List2->count() > 0)
        w.tabs().markSelected(w.List2->currentRow() + 1);
}

void ReorderMode::moveSnippet(int a, int b, int insertAt, int removeAt, int select)
{
    // The selected snippet's key a and its neighbour's key b exchange their
    // values verbatim, in one write; nothing moves when either is missing.
    const int c = w.state().currentCategory;
    const auto values = store::readItemRange(w.kjPath(), c, qMin(a, b), 2);
    if (!values[0] || !values[1])
        return;
    const QString valueA = a < b ? *values[0] : *values[1];
    const QString valueB = a < b ? *values[1] : *values[0];
    w.items().setPreviewText(store::toMemoryForm(valueA));
    WriteINIEntries(QString::number(c), {{QString::number(a), valueB}, {QString::number(b), valueA}}, w.kjPath());
    const QString text = w.List1->currentItem()->text();
    w.List1->blockSignals(true);
    w.List1->insertItem(insertAt, text);
    delete w.List1->takeItem(removeAt);
    w.List1->setCurrentRow(-1);
    w.List1->blockSignals(false);
    w.List1->setCurrentRow(select);
}

void ReorderMode::Command1_Click()
{
    if (categoryMode()) {
        const int a = w.List2->currentRow();
        if (a < 0)
            return;
        if (a > 0)
            moveCategory(a + 1, a, a - 1);
    } else {
        const int a = w.List1->currentRow();
        if (a < 0)
            return;
        if (a > 0)
            moveSnippet(a + 1, a, a - 1, a + 1, a - 1);
    }
    killFocus();
}

void ReorderMode::Command2_Click()
{
    QListWidget *list = categoryMode() ? w.List2 : w.List1;
    const int a = list->currentRow(), b = a + 1, d = a + 2;
    if (a >= 0 && b < list->count()) {
        if (categoryMode())
            moveCategory(b, d, b);
        else
            moveSnippet(b, d, d, a, b);
    }
    killFocus();
}

void ReorderMode::Command3_Click()
{
    if (categoryMode() && w.List2->count() == 0) {
        killFocus();
        return;
    }
    dialogs::DeleteConfirmation confirm(w);
    if (categoryMode())
        confirm.setPrompt(dialogs::deleteCategoryPrompt(), dialogs::kDeleteCategoryTag);
    else
        confirm.setPrompt(dialogs::deleteSnippetPrompt(), dialogs::kDeleteSnippetTag);
    w.runDialog(confirm);
    killFocus();
}

void ReorderMode::Command4_Click()
{
    ItemView &v = w.items();
    v.list1.width = w.clientWidth() - kListRightMargin;
    w.Command1->hide();
    w.Command2->hide();
    w.Command3->hide();
    w.Command4->hide();
    if (categoryMode()) {
        if (w.List2->count() > 0 && w.List2->currentRow() >= 0)
            w.state().currentCategory = w.List2->currentRow() + 1;
        w.List2->hide();
    }
    w.tabs().click(w.state().currentCategory);
    if (w.state().previewShown) {
        v.splitWithPreview();
        v.text1.width = w.clientWidth() - kListRightMargin;
        v.image2.width = v.text1.width;
        const bool picture = store::isPictureSnippet(v.previewText());
        w.Image2->setVisible(picture);
        w.Text1->setVisible(!picture);
    } else {
        v.list1.height = w.clientHeight() - v.list1.top;
        w.Text1->hide();
        w.Image2->hide();
    }
    v.apply();
    killFocus();
}

void ReorderMode::killFocus()
{
    // The buttons never take the focus; drop any pressed look.
    for (QPushButton *b : {w.Command1, w.Command2, w.Command3, w.Command4})
        b->setDown(false);
}

} // namespace mainwin
