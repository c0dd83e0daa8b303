/*
 * Turns mouse events and assistive technology's press into one clicked signal. The mouse handlers
 * pair a press with its release, while the accessible interface goes through click.
 */
#include "dialogs/clicklabel.h"

#include "widgets/pressableaccessible.h"

#include <QMouseEvent>

namespace dialogs {

namespace {

QAccessibleInterface *accessibleClickLabel(const QString &className, QObject *object)
{
    auto *label = qobject_cast<ClickLabel *>(object);
    // Qt may ask with the name of a base class too; returning null leaves that name to other
    // factories.
    if (!label || className != QLatin1String(ClickLabel::staticMetaObject.className()))
        return nullptr;
    PressableAccessible::Behaviour link;
    link.role = QAccessible::Link;
    link.caption = [label] { return label->text(); };
    link.press = [label] { label->click(); };
    return new PressableAccessible(label, std::move(link));
}

} // namespace

ClickLabel::ClickLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    installAccessibleFactory(accessibleClickLabel);
}

void ClickLabel::click()
{
    emit clicked();
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the label cancels the click, as with a button.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

} // namespace dialogs
