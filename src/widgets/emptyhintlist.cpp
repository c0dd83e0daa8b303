/*
 * Paints a hint over an empty list. Whether it shows is worked out again at each paint, so when
 * something the condition depends on changes, refreshEmptyHint() has to be called.
 */
#include "widgets/emptyhintlist.h"

#include <QPainter>

namespace {

// Room between the viewport's edges and the hint, in pixels.
constexpr int kHintMargin = 8;

} // namespace

EmptyHintList::EmptyHintList(QWidget *parent) : QListWidget(parent) {}

void EmptyHintList::setEmptyHint(const QString &text, std::function<bool()> wanted)
{
    m_hint = text;
    m_wanted = std::move(wanted);
    refreshEmptyHint();
}

bool EmptyHintList::showsEmptyHint() const
{
    // The condition is asked last, so it isn't called while the list has entries.
    return !m_hint.isEmpty() && count() == 0 && (!m_wanted || m_wanted());
}

void EmptyHintList::refreshEmptyHint()
{
    viewport()->update();
}

void EmptyHintList::paintEvent(QPaintEvent *event)
{
    // The list paints first, so the hint lies on top.
    QListWidget::paintEvent(event);
    if (!showsEmptyHint())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport()->rect().adjusted(kHintMargin, kHintMargin, -kHintMargin, -kHintMargin),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_hint);
}
