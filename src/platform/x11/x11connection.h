// Velmora's own connection to the X server, shared by the X11 services.
#pragma once

class QByteArray;

struct _XDisplay; // Xlib's Display, kept out of our headers

namespace platform {

// A connection to the X display that Qt uses (else the one in $DISPLAY).
// Separate from Qt's, so our requests never mix with Qt's event handling.
class X11Connection
{
public:
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    // The open display, or null when no X server could be reached.
    _XDisplay *display() const { return m_display; }

private:
    _XDisplay *m_display = nullptr;
};

// Whether the X display of that name (as in $DISPLAY) can be opened now.
bool canOpenDisplay(const QByteArray &name);

} // namespace platform
