// Topmost and focus handling on X11.
#include "platform/x11/x11windowplatform.h"

#include "platform/windowflags.h"
#include "platform/x11/x11connection.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {

namespace {

// EWMH source indication of a pager or taskbar: window managers honour its
// activation requests, which they may refuse from ordinary applications.
constexpr long kSourcePager = 2;

// False makes the server create the atom if it does not exist yet, so a missing name is no special
// case for the callers.
Atom activeWindowAtom(Display *display)
{
    return XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
}

// Waits until the X server has handled what Qt asked on its own connection
// (a dialog's or the search's hiding). Our requests go on another one: the
// window manager could see an activation first and the hiding after it,
// and then give the focus to the hidden window's owner instead.
void awaitQtRequests()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->display())
        XSync(x11->display(), False);
}

} // namespace

X11WindowPlatform::X11WindowPlatform(std::shared_ptr<X11Connection> connection) : m_connection(std::move(connection)) {}

void X11WindowPlatform::makeTopmostNoActivate(QWidget *window)
{
    setTopmostNoActivateFlags(window);
}

void X11WindowPlatform::makeDialogTopmost(QWidget *dialog)
{
    setDialogTopmostFlags(dialog);
}

void X11WindowPlatform::rememberActiveWindow()
{
    // While one types into our window, the window to go back to is the one
    // that had the focus before.
    m_rememberedWindow = m_beforeTyping ? m_beforeTyping : activeWindow();
}

void X11WindowPlatform::restoreActiveWindow()
{
    awaitQtRequests();
    activate(m_rememberedWindow);
}

void X11WindowPlatform::beginTyping(QWidget *window)
{
    if (!window)
        return;
    const unsigned long ours = window->winId();
    const unsigned long active = activeWindow();
    if (active != ours)
        m_beforeTyping = active;
    setTakesFocus(window, true);
    setInputHint(ours, true);
    activate(ours);
}

void X11WindowPlatform::endTyping(QWidget *window, FocusAfterTyping after)
{
    if (!window)
        return;
    setTakesFocus(window, false);
    setInputHint(window->winId(), false);
    if (after == FocusAfterTyping::GiveBack) {
        awaitQtRequests();
        activate(m_beforeTyping);
    }
    m_beforeTyping = 0;
}

void X11WindowPlatform::setKeptAbove(QWidget *window, bool above)
{
    // _NET_WM_STATE_ABOVE, which Qt sets from the flag.
    setKeptAboveFlag(window, above);
}

void X11WindowPlatform::setInputHint(unsigned long window, bool takesInput) const
{
    Display *display = m_connection->display();
    if (!display || window == 0)
        return;
    XWMHints *hints = XGetWMHints(display, window);
    XWMHints fresh{};
    XWMHints *use = hints ? hints : &fresh;
    use->flags |= InputHint;
    use->input = takesInput ? True : False;
    XSetWMHints(display, window, use);
    if (hints)
        XFree(hints);
    XFlush(display);
}

void X11WindowPlatform::activate(unsigned long window) const
{
    Display *display = m_connection->display();
    if (!display || window == 0)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.send_event = True;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = activeWindowAtom(display);
    event.xclient.format = 32;
    event.xclient.data.l[0] = kSourcePager;
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = 0; // our currently active window: none to report
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

FocusedProgram X11WindowPlatform::focusedProgram() const
{
    FocusedProgram program;
    Display *display = m_connection->display();
    if (!display)
        return program;
    program.known = true;
    Window window = activeWindow();
    if (window == 0) {
        int revert = 0;
        XGetInputFocus(display, &window, &revert);
    }
    // The focus may rest on a child window without a class of its own.
    for (int depth = 0; depth < 8 && window != 0 && window != PointerRoot; ++depth) {
        XClassHint hint{};
        if (XGetClassHint(display, window, &hint)) {
            for (char *part : {hint.res_class, hint.res_name})
                if (part && *part)
                    program.names.append(QString::fromLocal8Bit(part));
            if (hint.res_name)
                XFree(hint.res_name);
            if (hint.res_class)
                XFree(hint.res_class);
            if (!program.names.isEmpty())
                break;
        }
        Window root = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (parent == root)
            break;
        window = parent;
    }
    return program;
}

unsigned long X11WindowPlatform::activeWindow() const
{
    Display *display = m_connection->display();
    if (!display)
        return 0;
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long itemCount = 0;
    unsigned long bytesAfter = 0;
    unsigned char *data = nullptr;
    // Reads a single 32-bit item from offset 0 and leaves the property in place (delete is False).
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), activeWindowAtom(display), 0, 1, False,
                                          XA_WINDOW, &actualType, &actualFormat, &itemCount, &bytesAfter, &data);
    Window window = 0;
    // Xlib hands 32-bit items over as longs.
    if (status == Success && data && actualType == XA_WINDOW && actualFormat == 32 && itemCount == 1)
        window = *reinterpret_cast<const Window *>(data);
    // Xlib may allocate data even when the type or format does not match, so it is freed whatever
    // the check above decided.
    if (data)
        XFree(data);
    return window;
}

} // namespace platform
