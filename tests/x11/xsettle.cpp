#include "xdriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// After every Qt header: Xlib's macros would break them.
#include <X11/Xlib.h>

namespace xdriver {

bool settle(int timeoutMs)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    // A window of our own, never mapped, for the window manager to answer.
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XSelectInput(display, probe, PropertyChangeMask);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = probe;
    message.xclient.message_type = request;
    message.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XFlush(display);
    bool answered = false;
    QElapsedTimer clock;
    clock.start();
    while (!answered && clock.elapsed() < timeoutMs) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify && event.xproperty.window == probe && event.xproperty.atom == extents)
                answered = true;
        }
        if (!answered)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    // What this process asked of the window manager before is handled too,
    // and its own events from it are in: let the program see them.
    QCoreApplication::processEvents();
    return answered;
}

} // namespace xdriver
