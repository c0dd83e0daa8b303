// Finding the open modal dialog and its controls, as a user finds them on
// the screen, for the tests that click through the windows.
#pragma once

#include "../findchild.h"

#include <QApplication>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

namespace x11test {

// The middle of a widget, on the screen.
inline QPoint centre(QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

// The open modal dialog when it is of type T.
template <typename T> T *modal()
{
    return qobject_cast<T *>(QApplication::activeModalWidget());
}

// Control `name` of the open modal dialog of type T.
template <typename Control, typename T> Control *control(const QString &name)
{
    return childNamed<Control>(*modal<T>(), name);
}

// The modal dialog of type T, shown, active and with the focus on its
// control `focusName` (anywhere when empty).
template <typename T> std::function<bool()> dialogReady(const QString &focusName)
{
    return [focusName] {
        T *d = modal<T>();
        return d && d->isVisible() && QApplication::activeWindow() == d &&
               (focusName.isEmpty() || QApplication::focusWidget() == d->template findChild<QWidget *>(focusName));
    };
}

} // namespace x11test
