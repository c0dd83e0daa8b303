// The Qt window flags behind the topmost windows, shared by the backends.
#include "platform/windowflags.h"

#include <QWidget>
#include <QWindow>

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

void setTakesFocus(QWidget *window, bool takes)
{
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle)
        return;
    handle->setFlag(Qt::WindowDoesNotAcceptFocus, !takes);
    window->setAttribute(Qt::WA_ShowWithoutActivating, !takes);
    if (takes)
        handle->requestActivate();
}

void setKeptAboveFlag(QWidget *window, bool above)
{
    if (QWindow *handle = window ? window->windowHandle() : nullptr)
        handle->setFlag(Qt::WindowStaysOnTopHint, above);
}

} // namespace platform
