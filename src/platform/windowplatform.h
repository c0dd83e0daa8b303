// Window behaviour that needs the windowing system: a topmost main window that
// never takes the keyboard focus, topmost dialogs, and handing the focus back
// to the window that had it before a dialog opened.
#pragma once

class QWidget;

namespace platform {

// Topmost and focus handling of our own windows.
class WindowPlatform
{
public:
    virtual ~WindowPlatform() = default;

    // Keeps the main window above all others without ever taking the focus,
    // so the chat window keeps it while clicks still reach our widgets.
    virtual void makeTopmostNoActivate(QWidget *window) = 0;
    // Keeps a modal dialog above all others; unlike the main window it takes
    // the focus.
    virtual void makeDialogTopmost(QWidget *dialog) = 0;
    // Notes which window has the focus now (call before a dialog opens).
    virtual void rememberActiveWindow() = 0;
    // Gives the focus back to the window noted last (call after the dialog
    // closed); does nothing when none was noted.
    virtual void restoreActiveWindow() = 0;
};

} // namespace platform
