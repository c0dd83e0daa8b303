#include "mainwin/listbox.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

// Gives every entry the same height and, when asked, no width of its own:
// a list view then makes each entry as wide as its viewport, and the text
// is elided there.
class EntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int height = 0;         // entry height in pixels, 0 for the natural height
    bool fitToView = false; // entries as wide as the viewport, no wider

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (height > 0)
            size.setHeight(height);
        if (fitToView)
            size.setWidth(1);
        return size;
    }
};

EntryDelegate *delegateOf(QAbstractItemView *view)
{
    auto *delegate = dynamic_cast<EntryDelegate *>(view->itemDelegate());
    if (!delegate) {
        delegate = new EntryDelegate(view);
        view->setItemDelegate(delegate);
    }
    return delegate;
}

} // namespace

void SetListItemHeight(QWidget *ctrl, int newHeight)
{
    QAbstractItemView *view = nullptr;
    if (auto *list = qobject_cast<QListView *>(ctrl))
        view = list;
    else if (auto *combo = qobject_cast<QComboBox *>(ctrl))
        view = combo->view();
    if (!view)
        return;
    delegateOf(view)->height = newHeight & 0xFFFF;
    view->doItemsLayout();
    view->viewport()->update();
}

void elideEntries(QListView *list)
{
    delegateOf(list)->fitToView = true;
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideRight);
    list->setWordWrap(false);
    list->doItemsLayout();
}

int rowSelectedAfterRemoving(int row, int count)
{
    const int previous = row - 1;
    if (previous > 0 && previous <= count)
        return previous;
    return count > 0 ? 0 : -1;
}

void removeRowSelectingPrevious(QListWidget *list, int row)
{
    // Removing the current entry would make a neighbour current (and raise
    // Click) while the entry is still listed, and the selection made
    // afterwards would then change nothing.
    {
        const QSignalBlocker blocker(list);
        delete list->takeItem(row);
        list->setCurrentRow(-1);
    }
    const int next = rowSelectedAfterRemoving(row, list->count());
    if (next >= 0)
        list->setCurrentRow(next);
}

void moveCurrentRow(QListWidget *list, int insertAt, int removeAt, int selectRow)
{
    const QString text = list->currentItem()->text();
    list->blockSignals(true);
    list->insertItem(insertAt, text);
    delete list->takeItem(removeAt);
    list->setCurrentRow(-1);
    list->blockSignals(false);
    list->setCurrentRow(selectRow);
}
