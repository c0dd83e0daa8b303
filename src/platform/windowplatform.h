// Window behaviour that needs the windowing system: a topmost main window that
// never takes the keyboard focus, topmost dialogs, handing the focus back to
// the window that had it before a dialog opened, and lending the main window
// the focus while a search is typed.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

// A window rule of the desktop's own that makes the main window stay above
// and never take the focus, where Qt's window flags can't (KWin on Wayland).
enum class WindowRule {
    NotOffered, // this desktop has none Velmora can install
    Offered,    // it can be installed
    Installed,  // it is in place
};

// Where the keyboard focus goes when typing into our window ends.
enum class FocusAfterTyping {
    GiveBack, // to the window that had it before typing began
    StayPut,  // where it is: the user has put it in another window already
};

// The program whose window has the keyboard focus, as far as the desktop
// tells: its names, to pick the paste key by.
struct FocusedProgram {
    // Whether the desktop tells the focused window at all (Wayland doesn't).
    bool known = false;
    // Its names, most telling first: on X11 the two parts of the window's
    // WM_CLASS (class, then instance: "XTerm", "xterm"); on Windows the
    // window class and the program file's name with and without ".exe".
    QStringList names;
};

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
    // Notes which window has the focus now (call before a dialog opens); while
    // typing into our window, the one that had the focus before.
    virtual void rememberActiveWindow() = 0;
    // Gives the focus back to the window noted last (call after the dialog
    // closed); does nothing when none was noted.
    virtual void restoreActiveWindow() = 0;

    // Lets the topmost no-activate `window` take the keyboard focus and
    // activates it, for typing into it; first notes the window that has the
    // focus (kept apart from the one rememberActiveWindow() notes).
    virtual void beginTyping(QWidget *window) = 0;
    // `window` never takes the focus again, as before beginTyping(); the
    // focus goes back or stays as `after` says.
    virtual void endTyping(QWidget *window, FocusAfterTyping after) = 0;

    // Keeps the topmost `window` above all others (`above`, as
    // makeTopmostNoActivate left it) or lets other programs' windows come
    // above it, without moving it or taking the focus: while another
    // program may show a window of its own for us (a secret store's set-up).
    virtual void setKeptAbove(QWidget *window, bool above) = 0;

    // The program that has the keyboard focus now; unknown where the desktop
    // doesn't tell (the default).
    virtual FocusedProgram focusedProgram() const { return {}; }

    // What the main window can't do on this desktop (stay above, leave the
    // focus where it is), for the user; empty where it can.
    virtual QString limitation() const { return QString(); }
    // The desktop's window rule for the main window.
    virtual WindowRule windowRule() const { return WindowRule::NotOffered; }
    // Installs that rule; the error for the user, empty when it is in place.
    virtual QString installWindowRule() { return QString(); }
};

} // namespace platform
