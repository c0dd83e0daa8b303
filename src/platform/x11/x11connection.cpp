// Velmora's own connection to the X server, shared by the X11 services.
#include "platform/x11/x11connection.h"

#include <QByteArray>
#include <QGuiApplication>

#include <X11/Xlib.h>

namespace platform {

namespace {

// Name of the display Qt is connected to (it may come from -display), or
// empty when Qt does not run on X11.
QByteArray qtDisplayName()
{
    auto *app = qGuiApp;
    if (!app)
        return {};
    const auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return {};
    return QByteArray(DisplayString(x11->display()));
}

} // namespace

X11Connection::X11Connection()
{
    const QByteArray name = qtDisplayName();
    m_display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
}

X11Connection::~X11Connection()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool canOpenDisplay(const QByteArray &name)
{
    Display *display = XOpenDisplay(name.constData());
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

} // namespace platform
