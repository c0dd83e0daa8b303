// The Qt window flags behind the topmost windows, shared by the backends.
#include "platform/windowflags.h"

#include <QWidget>

namespace platform {

namespace {

// Adds `flags` to the widget's window flags, keeping it visible if it was.
void addWindowFlags(QWidget *widget, Qt::WindowFlags flags)
{
    if ((widget->windowFlags() & flags) == flags)
        return;
    const bool wasVisible = widget->isVisible();
    widget->setWindowFlags(widget->windowFlags() | flags);
    if (wasVisible)
        widget->show();
}

} // namespace

void setTopmostNoActivateFlags(QWidget *window)
{
    if (!window)
        return;
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    addWindowFlags(window, Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
}

void setDialogTopmostFlags(QWidget *dialog)
{
    if (dialog)
        addWindowFlags(dialog, Qt::WindowStaysOnTopHint);
}

} // namespace platform
