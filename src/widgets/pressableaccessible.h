// What assistive technology sees of one of our own controls that a click
// presses (the gradient buttons, the clickable labels): its role, its
// caption as its name unless an accessible name is set, and a press action
// that clicks it as a left click does.
#pragma once

#include <QAccessibleWidget>

#include <functional>

class PressableAccessible : public QAccessibleWidget
{
public:
    // How the control answers.
    struct Behaviour {
        QAccessible::Role role = QAccessible::PushButton;
        std::function<QString()> caption; // the text it shows
        std::function<void()> press;      // clicks it
        std::function<bool()> selected;   // whether it is the selected one (none: never)
    };

    PressableAccessible(QWidget *widget, Behaviour behaviour);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    Behaviour m_behaviour;
};

// Lets Qt build interfaces through `factory` from now on (for any of our
// controls); each factory is installed once however often this is called.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);
