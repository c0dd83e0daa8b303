/*
 * Turns a key combination into passive X grabs, one per lock state, and on request grabs the whole
 * keyboard and collects the keys typed meanwhile as Qt keys. Both kinds of grab sit on one private
 * connection, whose key presses all pass through readEvents, run by the socket notifier or
 * directly by ungrabKeyboard. A hold starts in holdKeyboard and ends in releaseKeyboard, at the
 * time limit or in the destructor; the keys wait in m_held until releaseKeyboard takes them or the
 * next hold clears them.
 */
#include "platform/x11/x11globalhotkey.h"

#include "platform/x11/x11connection.h"

#include <QSocketNotifier>
#include <QTimer>

#include <utility>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace platform {

namespace {

// The lock modifiers a grab must not depend on: Caps Lock and, on nearly
// every keyboard map, Num Lock.
constexpr unsigned int kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// The first error a grab met (Success for none), set by grabErrorHandler
// while a grab is checked.
int g_grabError = Success;

// Stands in for Xlib's default handler, which would end the process on a protocol error.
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
    // Works because Qt's key codes and the X keysyms both run on without gaps in these ranges:
    // Qt::Key_C lies 2 past Qt::Key_A and so gives XK_a + 2, XK_c.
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

HeldKey x11HeldKey(unsigned long keysym, unsigned int state, const QString &text)
{
    // The keys the search field acts on, by their X keysyms.
    static const struct {
        unsigned long keysym;
        int key;
    } kKeys[] = {
        {XK_Return, Qt::Key_Return},  {XK_KP_Enter, Qt::Key_Enter},
        {XK_Escape, Qt::Key_Escape},  {XK_BackSpace, Qt::Key_Backspace},
        {XK_Delete, Qt::Key_Delete},  {XK_Tab, Qt::Key_Tab},
        {XK_Up, Qt::Key_Up},          {XK_Down, Qt::Key_Down},
        {XK_Left, Qt::Key_Left},      {XK_Right, Qt::Key_Right},
        {XK_Home, Qt::Key_Home},      {XK_End, Qt::Key_End},
        {XK_Page_Up, Qt::Key_PageUp}, {XK_Page_Down, Qt::Key_PageDown},
    };
    HeldKey held;
    if (state & ShiftMask)
        held.modifiers |= Qt::ShiftModifier;
    if (state & ControlMask)
        held.modifiers |= Qt::ControlModifier;
    if (state & Mod1Mask)
        held.modifiers |= Qt::AltModifier;
    for (const auto &entry : kKeys)
        if (entry.keysym == keysym)
            held.key = entry.key;
    // Both letter cases lead to one Qt key, XK_c and XK_C alike to Qt::Key_A + 2; the case
    // survives in the text. A character outside the table and the ranges keeps Qt::Key_unknown and
    // is carried by its text alone.
    if (held.key == Qt::Key_unknown) {
        if (keysym >= XK_a && keysym <= XK_z)
            held.key = Qt::Key_A + int(keysym - XK_a);
        else if (keysym >= XK_A && keysym <= XK_Z)
            held.key = Qt::Key_A + int(keysym - XK_A);
        else if (keysym >= XK_0 && keysym <= XK_9)
            held.key = Qt::Key_0 + int(keysym - XK_0);
        else if (keysym == XK_space)
            held.key = Qt::Key_Space;
    }
    // Control characters type nothing; Return and Escape act by their key.
    if (!text.isEmpty() && text.at(0).isPrint())
        held.text = text;
    return held;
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
    ungrabKeyboard();
    release();
}

void X11GlobalHotkey::holdKeyboard()
{
    Display *display = m_connection->display();
    if (!display)
        return;
    // Our connection holds the hotkey's passive grab while its key is down;
    // this makes it a grab of the whole keyboard that outlasts the key.
    const int status =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XFlush(display);
    if (status != GrabSuccess)
        return;
    m_holding = true;
    m_held.clear();
    if (!m_holdLimit) {
        m_holdLimit = std::make_unique<QTimer>();
        m_holdLimit->setSingleShot(true);
        m_holdLimit->setInterval(kHoldLimitMs);
        // The keys stay kept for releaseKeyboard; only the grab ends.
        QObject::connect(m_holdLimit.get(), &QTimer::timeout, [this] { ungrabKeyboard(); });
    }
    // Restarts the full interval on a repeated hold; the limit gives the keyboard back to the
    // other programs even if releaseKeyboard is not called.
    m_holdLimit->start();
}

void X11GlobalHotkey::ungrabKeyboard()
{
    if (m_holdLimit)
        m_holdLimit->stop();
    if (!m_holding)
        return;
    m_holding = false;
    Display *display = m_connection->display();
    XUngrabKeyboard(display, CurrentTime);
    // Every key the server sent before the grab ended is read now.
    XSync(display, False);
    // m_holding is already false, so this flag makes readEvents keep the keys. XSync has moved
    // them from the socket into Xlib's queue, where the notifier would not report them, hence the
    // direct call.
    m_draining = true;
    readEvents();
    m_draining = false;
}

std::vector<HeldKey> X11GlobalHotkey::releaseKeyboard()
{
    ungrabKeyboard();
    // After the time limit has ended the grab this still returns the keys kept until then; a
    // second call returns none.
    return std::exchange(m_held, {});
}

HotkeyGrab X11GlobalHotkey::grab(QKeyCombination keys)
{
    // The old hotkey goes first, so a failed grab leaves none in place.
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
    // Errors of earlier requests reach the previous handler before ours is installed, so they
    // can't be mistaken for a failed grab.
    XSync(display, False);
    g_grabError = Success;
    XErrorHandler previous = XSetErrorHandler(grabErrorHandler);
    for (unsigned int lock : kLockVariants)
        XGrabKey(display, keycode, modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
    // XGrabKey reports no failure itself; its error arrives later, so the server's answer must be
    // in before the previous handler comes back.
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

// Asks only whether the key translates and the keyboard has it; grab() can still find it taken by
// another client.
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
        if (event.type != KeyPress)
            continue;
        // The lock bits are masked out: Ctrl with Caps Lock and Num Lock on arrives as 4 + 2 + 16
        // = 22, and dropping 18 leaves 4, ControlMask. The test for 0 is needed because
        // m_modifiers keeps its old value after release().
        if (m_keycode != 0 && event.xkey.keycode == m_keycode &&
            (event.xkey.state & ~(LockMask | Mod2Mask)) == m_modifiers) {
            pressed();
            continue;
        }
        if (!m_holding && !m_draining)
            continue;
        char text[16] = {};
        KeySym keysym = NoSymbol;
        const int length = XLookupString(&event.xkey, text, sizeof text - 1, &keysym, nullptr);
        const HeldKey held = x11HeldKey(keysym, event.xkey.state, QString::fromLatin1(text, length));
        // Shift or Ctrl pressed alone yields neither a key nor text and is not kept.
        if (held.key != Qt::Key_unknown || !held.text.isEmpty())
            m_held.push_back(held);
    }
}

} // namespace platform
