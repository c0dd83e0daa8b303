// Tool tips for the item list: an entry cut off at the list's edge, or
// shortened when it was listed, shows its snippet's full text.
#include "mainwin/entrytooltips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace mainwin {

EntryToolTips::EntryToolTips(QAbstractItemView *list, std::function<QString(int row)> fullText)
    : m_list(list), m_fullText(std::move(fullText))
{
    list->viewport()->installEventFilter(this);
}

bool EntryToolTips::isCutOff(int row, const QString &fullText) const
{
    const QModelIndex index = m_list->model()->index(row, 0);
    if (!index.isValid())
        return false;
    const QString shown = index.data(Qt::DisplayRole).toString();
    QString oneLine = fullText;
    oneLine.replace(QLatin1String("\r\n"), QLatin1String(" "));
    if (oneLine != shown)
        return true;
    // The entry's text starts after the view item's margin.
    const QRect rect = m_list->visualRect(index);
    const int margin = m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1;
    const int textLeft = rect.left() + margin;
    const int textRight = textLeft + m_list->fontMetrics().horizontalAdvance(shown);
    return textLeft < 0 || textRight > m_list->viewport()->width();
}

bool EntryToolTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || watched != m_list->viewport())
        return false;
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = m_list->indexAt(help->pos());
    const QString text = index.isValid() ? m_fullText(index.row()) : QString();
    if (index.isValid() && isCutOff(index.row(), text))
        QToolTip::showText(help->globalPos(), text, m_list->viewport(), m_list->visualRect(index));
    else
        QToolTip::hideText();
    return true;
}

} // namespace mainwin
