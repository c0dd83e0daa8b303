// Synthesised key presses on X11 through the XTest extension.
#include "platform/x11/x11keysender.h"

#include "platform/x11/x11connection.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <iterator>
#include <utility>

namespace platform {

namespace {

// True in a Wayland session that offers no X server to send keys through.
bool isWaylandWithoutX11()
{
    // The prefix also matches variants such as wayland-egl; an empty DISPLAY counts as unset.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace

X11KeySender::X11KeySender(std::shared_ptr<X11Connection> connection) : m_connection(std::move(connection))
{
    Display *display = m_connection->display();
    if (isWaylandWithoutX11() || !display) {
        m_unavailableReason = QStringLiteral("粘贴需要 X11 会话；复制仍可使用。");
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        m_unavailableReason = QStringLiteral("X 服务器没有 XTEST 扩展，无法粘贴；复制仍可使用。");
        return;
    }
    const std::pair<Key, KeySym> keysyms[] = {
        {Key::LeftControl, XK_Control_L}, {Key::V, XK_v},       {Key::LeftShift, XK_Shift_L},
        {Key::Insert, XK_Insert},         {Key::Left, XK_Left}, {Key::Return, XK_Return}};
    // One byte per keycode makes sizeof the entry count: 6 pairs against 6 bytes. A new Key needs
    // both a pair here and a longer array.
    static_assert(std::size(keysyms) == sizeof(m_keycodes));
    for (const auto &[key, keysym] : keysyms)
        m_keycodes[int(key)] = XKeysymToKeycode(display, keysym);
    // Only these two are required; a map without Insert, say, leaves the sender available, and
    // send() passes over that key.
    if (m_keycodes[int(Key::LeftControl)] == 0 || m_keycodes[int(Key::V)] == 0)
        m_unavailableReason = QStringLiteral("键盘布局中没有 Ctrl 或 V 键，无法粘贴；复制仍可使用。");
}

void X11KeySender::keyDown(Key key)
{
    send(key, true);
}

void X11KeySender::keyUp(Key key)
{
    send(key, false);
}

void X11KeySender::send(Key key, bool down)
{
    if (!canSynthesise())
        return;
    Display *display = m_connection->display();
    const unsigned int keycode = m_keycodes[int(key)];
    if (keycode == 0)
        return;
    // The last argument is a delay in milliseconds; CurrentTime is 0, so the event is sent without
    // waiting.
    XTestFakeKeyEvent(display, keycode, down ? True : False, CurrentTime);
    // Without the flush the request could stay in Xlib's buffer, and the key would reach the
    // focused window late.
    XFlush(display);
}

} // namespace platform
