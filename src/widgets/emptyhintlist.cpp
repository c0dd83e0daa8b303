#include "widgets/emptyhintlist.h"

#include <QPainter>

namespace {

// Room between the viewport's edges and the hint, in pixels.
constexpr int kHintMargin = 8;

} // namespace

EmptyHintList::EmptyHintList(QWidget *parent) : QListView(parent) {}

void EmptyHintList::setEmptyHint(const QString &text, std::function<bool()> wanted)
{
    m_hint = text;
    m_wanted = std::move(wanted);
    refreshEmptyHint();
}

bool EmptyHintList::showsEmptyHint() const
{
    return !m_hint.isEmpty() && count() == 0 && (!m_wanted || m_wanted());
}

void EmptyHintList::refreshEmptyHint()
{
    viewport()->update();
}

int EmptyHintList::count() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int EmptyHintList::currentRow() const
{
    return currentIndex().row();
}

void EmptyHintList::setCurrentRow(int row)
{
    if (!selectionModel())
        return;
    const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

QString EmptyHintList::entryText(int row) const
{
    if (!model())
        return QString();
    return model()->index(row, modelColumn(), rootIndex()).data(Qt::DisplayRole).toString();
}

void EmptyHintList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    emit currentRowChanged(current.row());
}

void EmptyHintList::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!showsEmptyHint())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(kHintMargin, kHintMargin, -kHintMargin, -kHintMargin),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_hint);
}
