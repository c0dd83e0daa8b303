// Topmost and focus handling on X11.
#pragma once

#include "platform/windowplatform.h"

#include <memory>

namespace platform {

class X11Connection;

// Qt window flags for the topmost windows; the window manager's
// _NET_ACTIVE_WINDOW (EWMH) to remember and hand back the focus.
class X11WindowPlatform : public WindowPlatform
{
public:
    explicit X11WindowPlatform(std::shared_ptr<X11Connection> connection);

    void makeTopmostNoActivate(QWidget *window) override;
    void makeDialogTopmost(QWidget *dialog) override;
    void rememberActiveWindow() override;
    void restoreActiveWindow() override;
    void beginTyping(QWidget *window) override;
    void endTyping(QWidget *window, FocusAfterTyping after) override;
    void setKeptAbove(QWidget *window, bool above) override;
    // WM_CLASS of the window the window manager names active, else of the
    // window that has the input focus or the nearest of its parents that
    // has one.
    FocusedProgram focusedProgram() const override;

private:
    // The window manager's active window, or 0 when it names none.
    unsigned long activeWindow() const;
    // Asks the window manager to activate `window`.
    void activate(unsigned long window) const;
    // Sets the input field of the window's WM_HINTS, on our connection, so
    // the window manager sees it before our activation request.
    void setInputHint(unsigned long window, bool takesInput) const;

    std::shared_ptr<X11Connection> m_connection;
    unsigned long m_rememberedWindow = 0; // X window id; 0 for none
    unsigned long m_beforeTyping = 0;     // X window id that had the focus before typing; 0 for none
};

} // namespace platform
