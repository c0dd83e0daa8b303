// What assistive technology sees of a GradientButton: a push button named by
// its caption, pressed as a left click presses it.
#pragma once

#include <QAccessibleWidget>

class GradientButton;

class GradientButtonAccessible : public QAccessibleWidget
{
public:
    explicit GradientButtonAccessible(GradientButton *button);

    // The accessible name set on the button, else its caption; a button in
    // the selected look (the current category tab) is selected.
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    // Lets Qt build this interface for every GradientButton (once per
    // program; later calls do nothing).
    static void install();

private:
    GradientButton *button() const;
};
