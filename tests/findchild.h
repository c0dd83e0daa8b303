// Finding a window's controls by their object names, as a user finds them by
// their role; a missing one ends the test with its name.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The child of `parent` of type Child named `name`.
template <typename Child> Child *childNamed(const QObject &parent, const QString &name)
{
    auto *child = parent.findChild<Child *>(name);
    if (!child)
        qFatal("%s has no %s named \"%s\"", qPrintable(parent.objectName()), Child::staticMetaObject.className(),
               qPrintable(name));
    return child;
}
