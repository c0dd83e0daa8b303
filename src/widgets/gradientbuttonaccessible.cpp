/*
 * Answers accessibility queries from the button's present state: caption, look and enabled flag
 * are read at each call, and a press goes to click(). The factory takes part only after install()
 * has registered it with Qt.
 */
#include "widgets/gradientbuttonaccessible.h"

#include "widgets/gradientbutton.h"

namespace {

QAccessibleInterface *gradientButtonFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(GradientButton::staticMetaObject.className()))
        if (auto *button = qobject_cast<GradientButton *>(object))
            return new GradientButtonAccessible(button);
    return nullptr;
}

} // namespace

GradientButtonAccessible::GradientButtonAccessible(GradientButton *button)
    : QAccessibleWidget(button, QAccessible::PushButton)
{
}

GradientButton *GradientButtonAccessible::button() const
{
    // The constructor accepts only a GradientButton, so the cast matches the widget's type.
    return static_cast<GradientButton *>(widget());
}

QString GradientButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && button()->accessibleName().isEmpty())
        return button()->caption();
    return QAccessibleWidget::text(t);
}

QAccessible::State GradientButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.selected = button()->look() == ButtonLook::Selected;
    return s;
}

QStringList GradientButtonAccessible::actionNames() const
{
    return {pressAction()};
}

void GradientButtonAccessible::doAction(const QString &actionName)
{
    // click() doesn't look at the enabled state itself, so a disabled button is stopped here.
    if (actionName == pressAction() && button()->isEnabled())
        button()->click();
}

void GradientButtonAccessible::install()
{
    // A static local is initialised once, so later calls skip the lambda.
    static const bool installed = [] {
        QAccessible::installFactory(gradientButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
