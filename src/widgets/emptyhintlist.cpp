/*
 * Paints a hint into the viewport of an empty list and keeps a link label under it. The hint is
 * drawn by paintEvent, which asks its condition each time, while the link is a child widget that
 * has to be shown, hidden and placed by placeHintLink. Row changes, model resets, resizes and
 * refreshEmptyHint therefore lead there. Both parts use the same area and layout flags, so the
 * link lands just below the text as painted.
 */
#include "widgets/emptyhintlist.h"

#include <QLabel>
#include <QPainter>

namespace {

// Room between the viewport's edges and the hint, in pixels.
constexpr int kHintMargin = 8;
// Room between the hint and the link under it, in pixels.
constexpr int kLinkGap = 6;
// How the hint is laid out in its area.
constexpr int kHintFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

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
    // The condition comes last, so it is asked only when there is a hint and no row.
    return !m_hint.isEmpty() && count() == 0 && (!m_wanted || m_wanted());
}

void EmptyHintList::refreshEmptyHint()
{
    viewport()->update();
    placeHintLink();
}

void EmptyHintList::setHintLink(const QString &text, std::function<bool()> wanted)
{
    // Made once, with the viewport as its owner. Later calls change only text and condition, so a
    // click is never reported twice.
    if (!m_link) {
        m_link = new QLabel(viewport());
        m_link->setObjectName(QStringLiteral("emptyHintLink"));
        m_link->setTextFormat(Qt::RichText);
        m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        m_link->setFocusPolicy(Qt::NoFocus);
        m_link->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_link->setWordWrap(true);
        connect(m_link, &QLabel::linkActivated, this, &EmptyHintList::hintLinkActivated);
    }
    // The label reads rich text, so the caption is escaped. The address only makes it clickable:
    // hintLinkActivated passes no argument on.
    m_link->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
    m_link->setAccessibleName(text);
    m_link->hide(); // until the next refresh or change of the rows
    m_linkWanted = std::move(wanted);
}

bool EmptyHintList::showsHintLink() const
{
    // isHidden() rather than isVisible(), which would be false as long as the window itself isn't
    // shown.
    return m_link && !m_link->isHidden();
}

void EmptyHintList::setModel(QAbstractItemModel *model)
{
    // First, so that count() in placeHintLink already sees the new model.
    QListView::setModel(model);
    if (!model)
        return;
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, change, this, &EmptyHintList::placeHintLink);
    connect(model, &QAbstractItemModel::modelReset, this, &EmptyHintList::placeHintLink);
    placeHintLink();
}

QRect EmptyHintList::hintArea() const
{
    return viewport()->rect().adjusted(kHintMargin, kHintMargin, -kHintMargin, -kHintMargin);
}

void EmptyHintList::placeHintLink()
{
    if (!m_link)
        return;
    const bool shown = showsEmptyHint() && (!m_linkWanted || m_linkWanted());
    if (shown) {
        const QRect area = hintArea();
        // Measured with the wrapping that paintEvent uses. In a viewport 200 wide the area starts
        // at 8 and is 184 wide; a hint 30 high puts the link at 8 + 30 + 6 = 44.
        const int hintHeight = fontMetrics().boundingRect(area, kHintFlags, m_hint).height();
        m_link->setFont(font());
        const int top = area.top() + hintHeight + kLinkGap;
        m_link->setGeometry(area.left(), top, area.width(), m_link->heightForWidth(area.width()));
    }
    m_link->setVisible(shown);
}

void EmptyHintList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    placeHintLink();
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
    // An invalid index has row -1, which tells listeners that nothing is current.
    emit currentRowChanged(current.row());
}

void EmptyHintList::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!showsEmptyHint())
        return;
    // The painter must open on the viewport, the widget this paint event belongs to, not on the
    // list itself.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(hintArea(), kHintFlags, m_hint);
}
