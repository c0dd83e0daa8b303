#include "platform/x11/x11globalhotkey.h"

#include "platform/x11/x11connection.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform {

namespace {

// The lock modifiers a grab must not depend on: Caps Lock and, on nearly
// every keyboard map, Num Lock.
constexpr unsigned int kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// The first error a grab met (Success for none), set by grabErrorHandler
// while a grab is checked.
int g_grabError = Success;

int grabErrorHandler(Display *, XErrorEvent *error)
{
    if (g_grabError == Success)
        g_grabError = error->error_code;
    return 0;
}

} // namespace

bool x11HotkeyKeys(QKeyCombination keys, unsigned int &modifiers, unsigned long &keysym)
{
    const int key = keys.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        keysym = XK_a + (key - Qt::Key_A);
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        keysym = XK_0 + (key - Qt::Key_0);
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        keysym = XK_F1 + (key - Qt::Key_F1);
    else if (key == Qt::Key_Space)
        keysym = XK_space;
    else
        return false;
    const Qt::KeyboardModifiers qt = keys.keyboardModifiers();
    modifiers = 0;
    if (qt & Qt::ControlModifier)
        modifiers |= ControlMask;
    if (qt & Qt::AltModifier)
        modifiers |= Mod1Mask;
    if (qt & Qt::ShiftModifier)
        modifiers |= ShiftMask;
    if (qt & Qt::MetaModifier)
        modifiers |= Mod4Mask;
    return true;
}

X11GlobalHotkey::X11GlobalHotkey() : m_connection(std::make_unique<X11Connection>())
{
    Display *display = m_connection->display();
    if (!display)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
}

X11GlobalHotkey::~X11GlobalHotkey()
{
    release();
}

HotkeyGrab X11GlobalHotkey::grab(QKeyCombination keys)
{
    release();
    Display *display = m_connection->display();
    unsigned int modifiers = 0;
    unsigned long keysym = 0;
    if (!display || !x11HotkeyKeys(keys, modifiers, keysym))
        return HotkeyGrab::Unsupported;
    const KeyCode keycode = XKeysymToKeycode(display, keysym);
    if (keycode == 0)
        return HotkeyGrab::Unsupported;
    const Window root = DefaultRootWindow(display);
    XSync(display, False);
    g_grabError = Success;
    XErrorHandler previous = XSetErrorHandler(grabErrorHandler);
    for (unsigned int lock : kLockVariants)
        XGrabKey(display, keycode, modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (g_grabError != Success) {
        // Drop whichever of the variants did succeed.
        for (unsigned int lock : kLockVariants)
            XUngrabKey(display, keycode, modifiers | lock, root);
        XSync(display, False);
        return g_grabError == BadAccess ? HotkeyGrab::Taken : HotkeyGrab::Unsupported;
    }
    m_keycode = keycode;
    m_modifiers = modifiers;
    return HotkeyGrab::Grabbed;
}

bool X11GlobalHotkey::canGrab(QKeyCombination keys) const
{
    Display *display = m_connection->display();
    unsigned int modifiers = 0;
    unsigned long keysym = 0;
    return display && x11HotkeyKeys(keys, modifiers, keysym) && XKeysymToKeycode(display, keysym) != 0;
}

void X11GlobalHotkey::release()
{
    Display *display = m_connection->display();
    if (!display || m_keycode == 0)
        return;
    for (unsigned int lock : kLockVariants)
        XUngrabKey(display, m_keycode, m_modifiers | lock, DefaultRootWindow(display));
    XFlush(display);
    m_keycode = 0;
}

void X11GlobalHotkey::readEvents()
{
    Display *display = m_connection->display();
    while (display && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress || m_keycode == 0 || event.xkey.keycode != m_keycode)
            continue;
        if ((event.xkey.state & ~(LockMask | Mod2Mask)) == m_modifiers)
            pressed();
    }
}

} // namespace platform
