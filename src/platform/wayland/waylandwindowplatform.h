// Topmost and focus handling on Wayland. Qt's window flags ask for nothing
// there: KWin keeps the main window above and out of the focus through a
// window rule Velmora installs on request, sway through lines in its
// config; elsewhere the window takes the focus like any other.
#pragma once

#include "platform/wayland/kwinrule.h"
#include "platform/wayland/kwinscript.h"
#include "platform/wayland/waylanddesktop.h"
#include "platform/windowplatform.h"

namespace platform {

class WaylandWindowPlatform : public WindowPlatform
{
public:
    explicit WaylandWindowPlatform(WaylandDesktop desktop);

    void makeTopmostNoActivate(QWidget *window) override;
    void makeDialogTopmost(QWidget *dialog) override;
    // The compositor hands the focus back when a dialog closes: nothing to
    // note.
    void rememberActiveWindow() override {}
    void restoreActiveWindow() override {}
    // Lets the window take the focus and asks for it (xdg-activation, which
    // the compositor may refuse). Under KWin's rule the window's title
    // changes while one types, so that the rule (which matches the title)
    // lets it take the focus, and a KWin script activates it.
    void beginTyping(QWidget *window) override;
    // Under KWin's rule the title goes back and a KWin script gives the focus
    // to the topmost other window.
    void endTyping(QWidget *window, FocusAfterTyping after) override;
    // Nothing to change: Qt can't ask a Wayland compositor to keep a window
    // above, and KWin's rule keeps it above whatever the window asks.
    void setKeptAbove(QWidget *, bool) override {}

    QString limitation() const override;
    WindowRule windowRule() const override;
    QString installWindowRule() override;

private:
    WaylandDesktop m_desktop;
    KWinRule m_rule;
    KWinScripts m_scripts;
    bool m_lent = false; // typing began under the rule: the title and the focus go back at its end
};

// The title of the main window while one types into it under KWin's rule.
QString typingWindowTitle();

} // namespace platform
