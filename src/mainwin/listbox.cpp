#include "mainwin/listbox.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace {

// Pixels of rows kept drawn (about 2 MB); past that, all are drawn anew.
constexpr qint64 kKeptRowPixels = 512 * 1024;

// Gives every entry the same height and, when asked, no width of its own:
// a list view then makes each entry as wide as its viewport, and its text is
// cut there with "…". Such a row is drawn once: only the part of its text
// that can show is laid out, and the row as drawn is kept, so that a row
// shown again (the category shown before, a selection moved back) is
// copied, not drawn.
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

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!fitToView) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const RowLook look{opt.text, opt.rect.size(), opt.state & kLookStates, ratio};
        if (look.size != m_rowSize || opt.font != m_font || opt.palette.cacheKey() != m_palette ||
            m_keptPixels > kKeptRowPixels) {
            m_rows.clear();
            m_keptPixels = 0;
            m_rowSize = look.size;
            m_font = opt.font;
            m_palette = opt.palette.cacheKey();
        }
        auto it = m_rows.constFind(look);
        if (it == m_rows.constEnd()) {
            const QImage drawn = drawRow(opt, ratio);
            m_keptPixels += qint64(drawn.width()) * drawn.height();
            it = m_rows.insert(look, drawn);
        }
        painter->drawImage(opt.rect.topLeft(), *it);
    }

private:
    // What a row's drawing depends on besides the font and the palette.
    static constexpr QStyle::State kLookStates =
        QStyle::State_Selected | QStyle::State_Enabled | QStyle::State_Active | QStyle::State_MouseOver;
    struct RowLook {
        QString text;
        QSize size;
        QStyle::State state;
        qreal ratio;
        bool operator==(const RowLook &o) const
        {
            return text == o.text && size == o.size && state == o.state && ratio == o.ratio;
        }
    };
    friend size_t qHash(const RowLook &look, size_t seed)
    {
        return qHashMulti(seed, look.text, look.size.width(), look.size.height(), int(look.state));
    }

    // The row on the list's background, as the style draws it (background,
    // selection), its text cut to fit, in an opaque image.
    static QImage drawRow(QStyleOptionViewItem opt, qreal ratio)
    {
        QImage image(opt.rect.size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(opt.palette.color(QPalette::Base));
        QPainter p(&image);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QString text = std::exchange(opt.text, QString());
        opt.rect.moveTopLeft(QPoint(0, 0));
        style->drawControl(QStyle::CE_ItemViewItem, &opt, &p, widget);
        if (text.isEmpty())
            return image;
        // The text as the style would place it, margins and all.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : opt.state & QStyle::State_Active   ? QPalette::Normal
                                                                                : QPalette::Inactive;
        p.setFont(opt.font);
        p.setPen(
            opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   elided(text, QFontMetrics(opt.font), box.width()));
        return image;
    }

    // The longest beginning of `text` that fits with "…", or all of it. A
    // row shows only some dozens of characters of replies up to hundreds
    // long: a beginning that can't fit is measured alone, and the rest only
    // when all of that beginning fits.
    static QString elided(const QString &text, const QFontMetrics &metrics, int width)
    {
        const qsizetype mostThatMayShow = 2 * width / std::max(1, metrics.averageCharWidth()) + 16;
        if (text.size() > mostThatMayShow) {
            const QString beginning = text.left(mostThatMayShow);
            const QString cut = metrics.elidedText(beginning, Qt::ElideRight, width);
            if (cut != beginning)
                return cut; // cut inside that beginning: the same cut as of the whole
        }
        return metrics.elidedText(text, Qt::ElideRight, width);
    }

    mutable QHash<RowLook, QImage> m_rows; // the rows drawn, at m_rowSize in m_font and m_palette
    mutable qint64 m_keptPixels = 0;
    mutable QSize m_rowSize;
    mutable QFont m_font;
    mutable qint64 m_palette = 0;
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
