/*
 * Passes accessibility queries on to the callbacks in m_behaviour. They are called at each query,
 * so the answers follow the control's present state.
 */
#include "widgets/pressableaccessible.h"

#include <QList>
#include <QWidget>

PressableAccessible::PressableAccessible(QWidget *widget, Behaviour behaviour)
    : QAccessibleWidget(widget, behaviour.role), m_behaviour(std::move(behaviour))
{
}

QString PressableAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return m_behaviour.caption();
    return QAccessibleWidget::text(t);
}

QAccessible::State PressableAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // Without a selected callback the test stops at its left side; calling an empty std::function
    // would throw.
    s.selected = m_behaviour.selected && m_behaviour.selected();
    return s;
}

QStringList PressableAccessible::actionNames() const
{
    return {pressAction()};
}

void PressableAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction() && widget()->isEnabled())
        m_behaviour.press();
}

void installAccessibleFactory(QAccessible::InterfaceFactory factory)
{
    static QList<QAccessible::InterfaceFactory> installed;
    // Factories are compared by function address, so each control's constructor can call this.
    if (installed.contains(factory))
        return;
    installed.append(factory);
    QAccessible::installFactory(factory);
}
