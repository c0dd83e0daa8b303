#include "reorder.h"

#include "categorychanges.h"
#include "dialogs/form4.h"
#include "dialogs/pendingcommands.h"
#include "dialogs/rundialog.h"
#include "itemview.h"
#include "layout.h"
#include "librarybackups.h"
#include "mainwindow.h"
#include "picturebox.h"
#include "profile.h"
#include "settings.h"
#include "snippets.h"
#include "tabbar.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mainwin {

ReorderMode::ReorderMode(MainWindow &window) : w(window)
{
    QObject::connect(w.upButton, &QPushButton::clicked, &w, [this] { moveUp(); });
    QObject::connect(w.downButton, &QPushButton::clicked, &w, [this] { moveDown(); });
    QObject::connect(w.deleteButton, &QPushButton::clicked, &w, [this] { deleteSelected(); });
    QObject::connect(w.leaveButton, &QPushButton::clicked, &w, [this] { leave(); });
    QObject::connect(w.categoryOrderList, &QListWidget::currentRowChanged, &w, [this] { onCategoryRowSelected(); });
}

bool ReorderMode::categoryMode() const
{
    return !w.categoryOrderList->isHidden();
}

bool ReorderMode::snippetMode() const
{
    return !w.upButton->isHidden() && w.categoryOrderList->isHidden();
}

void ReorderMode::layoutColumn()
{
    ItemView &v = w.items();
    const int heights[4] = {toTwips(w.upButton->height()), toTwips(w.downButton->height()),
                            toTwips(w.deleteButton->height()), toTwips(w.leaveButton->height())};
    const ReorderColumn col = reorderColumn(w.clientWidth(), v.listRect.left, v.listRect.top, heights);
    QPushButton *buttons[4] = {w.upButton, w.downButton, w.deleteButton, w.leaveButton};
    for (int i = 0; i < 4; ++i)
        buttons[i]->move(buttons[i]->x(), toPixels(col.tops[i]));
    v.categoryOrderRect.height = w.clientHeight() - v.categoryOrderRect.top;
    v.apply();
}

void ReorderMode::showColumn()
{
    ItemView &v = w.items();
    v.listRect.width = w.clientWidth() - 1000;
    const int heights[4] = {765, 735, 765, 765};
    const ReorderColumn col = reorderColumn(w.clientWidth(), v.listRect.left, v.listRect.top, heights);
    QPushButton *buttons[4] = {w.upButton, w.downButton, w.deleteButton, w.leaveButton};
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
    w.categoryOrderList->blockSignals(true);
    w.categoryOrderList->clear();
    for (int n = 1; n <= w.state().categoryCount; ++n)
        w.categoryOrderList->addItem(w.tabs().caption(n));
    w.categoryOrderList->blockSignals(false);
    v.previewRect.width = w.clientWidth() - 1000;
    v.pictureRect.width = v.previewRect.width;
    w.previewEdit->hide();
    w.previewPictureBox->hide();
    v.categoryOrderRect = {v.listRect.left, v.listRect.top, v.listRect.width, w.clientHeight() - v.listRect.top};
    w.categoryOrderList->show();
    w.categoryOrderList->raise();
    v.apply();
    if (w.categoryOrderList->count() > 0)
        w.categoryOrderList->setCurrentRow(w.state().currentCategory - 1);
}

void ReorderMode::enterSnippetMode()
{
    ItemView &v = w.items();
    v.listRect.width = w.clientWidth() - 1000;
    v.previewRect.width = w.clientWidth() - 1000;
    v.pictureRect.width = v.previewRect.width;
    w.previewEdit->hide();
    w.previewPictureBox->hide();
    showColumn();
    v.listRect.height = w.clientHeight() - v.listRect.top;
    v.apply();
}

void ReorderMode::onCategoryRowSelected()
{
    const int row = w.categoryOrderList->currentRow();
    if (w.categoryOrderList->count() == 0 || row < 0)
        return;
    w.tabs().markSelected(row + 1);
    w.state().currentCategory = row + 1;
}

void ReorderMode::moveCategory(int from, int to, int newRow)
{
    // Tabs `from` and `to` exchange captions, names and sections; names and
    // sections in both files or in neither.
    if (!w.backups().beforeRewrite() || !store::exchangeCategories(w.setPath(), w.kjPath(), from, to))
        return;
    const QString a = w.tabs().caption(from), b = w.tabs().caption(to);
    w.tabs().setCaption(from, b);
    w.tabs().setCaption(to, a);
    const int selected = w.categoryOrderList->currentRow();
    const QString text = w.categoryOrderList->item(selected)->text();
    w.categoryOrderList->blockSignals(true);
    w.categoryOrderList->insertItem(newRow < selected ? newRow : newRow + 1, text);
    delete w.categoryOrderList->takeItem(newRow < selected ? selected + 1 : selected);
    w.categoryOrderList->setCurrentRow(-1);
    w.categoryOrderList->blockSignals(false);
    w.categoryOrderList->setCurrentRow(newRow);
    w.tabs().layoutTabs();
    if (w.categoryOrderList->count() > 0)
        w.tabs().markSelected(w.categoryOrderList->currentRow() + 1);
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
    const QString text = w.itemList->currentItem()->text();
    w.itemList->blockSignals(true);
    w.itemList->insertItem(insertAt, text);
    delete w.itemList->takeItem(removeAt);
    w.itemList->setCurrentRow(-1);
    w.itemList->blockSignals(false);
    w.itemList->setCurrentRow(select);
}

void ReorderMode::moveUp()
{
    if (categoryMode()) {
        const int a = w.categoryOrderList->currentRow();
        if (a < 0)
            return;
        if (a > 0)
            moveCategory(a + 1, a, a - 1);
    } else {
        const int a = w.itemList->currentRow();
        if (a < 0)
            return;
        if (a > 0)
            moveSnippet(a + 1, a, a - 1, a + 1, a - 1);
    }
    dropPressedLook();
}

void ReorderMode::moveDown()
{
    QListWidget *list = categoryMode() ? w.categoryOrderList : w.itemList;
    const int a = list->currentRow(), b = a + 1, d = a + 2;
    if (a >= 0 && b < list->count()) {
        if (categoryMode())
            moveCategory(b, d, b);
        else
            moveSnippet(b, d, d, a, b);
    }
    dropPressedLook();
}

void ReorderMode::deleteSelected()
{
    if (categoryMode() && w.categoryOrderList->count() == 0) {
        dropPressedLook();
        return;
    }
    dialogs::Form4 confirm(w);
    if (categoryMode())
        confirm.setLabel1(dialogs::deleteCategoryCaption(), QStringLiteral("2"));
    else
        confirm.setLabel1(dialogs::deleteSnippetCaption(), QStringLiteral("1"));
    w.runDialog(confirm);
    dropPressedLook();
}

void ReorderMode::leave()
{
    ItemView &v = w.items();
    v.listRect.width = w.clientWidth() - 50;
    w.upButton->hide();
    w.downButton->hide();
    w.deleteButton->hide();
    w.leaveButton->hide();
    if (categoryMode()) {
        if (w.categoryOrderList->count() > 0 && w.categoryOrderList->currentRow() >= 0)
            w.state().currentCategory = w.categoryOrderList->currentRow() + 1;
        w.categoryOrderList->hide();
    }
    w.tabs().click(w.state().currentCategory);
    if (w.state().previewShown) {
        v.splitWithPreview();
        v.previewRect.width = w.clientWidth() - 50;
        v.pictureRect.width = v.previewRect.width;
        const bool picture = store::isPictureSnippet(v.previewText());
        w.previewPictureBox->setVisible(picture);
        w.previewEdit->setVisible(!picture);
    } else {
        v.listRect.height = w.clientHeight() - v.listRect.top;
        w.previewEdit->hide();
        w.previewPictureBox->hide();
    }
    v.apply();
    dropPressedLook();
}

void ReorderMode::dropPressedLook()
{
    // The buttons never take the focus; drop any pressed look.
    for (QPushButton *b : {w.upButton, w.downButton, w.deleteButton, w.leaveButton})
        b->setDown(false);
}

} // namespace mainwin
