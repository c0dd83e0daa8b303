/*
 * Lends the keyboard focus to the main window for typing and takes it away again. With KWin's rule
 * installed, beginTyping() sets m_lent, changes the title and runs a script, and endTyping()
 * undoes this only if m_lent is set. Without the rule both stop after setTakesFocus().
 * windowRule() decides which way is taken and also which text limitation() returns.
 */
#include "platform/wayland/waylandwindowplatform.h"

#include "platform/windowflags.h"

#include <QWidget>

namespace platform {

namespace {

const QString kLendScript = QStringLiteral("velmora-lend-focus");
const QString kGiveBackScript = QStringLiteral("velmora-give-focus-back");

} // namespace

QString typingWindowTitle()
{
    return kKWinRuleTitle + QStringLiteral(" - 搜索");
}

WaylandWindowPlatform::WaylandWindowPlatform(WaylandDesktop desktop) : m_desktop(desktop) {}

void WaylandWindowPlatform::makeTopmostNoActivate(QWidget *window)
{
    // What Qt does with them elsewhere; a later Qt may honour them here too.
    setTopmostNoActivateFlags(window);
}

void WaylandWindowPlatform::makeDialogTopmost(QWidget *dialog)
{
    setDialogTopmostFlags(dialog);
}

void WaylandWindowPlatform::beginTyping(QWidget *window)
{
    if (!window)
        return;
    setTakesFocus(window, true);
    if (windowRule() != WindowRule::Installed)
        return;
    // Noted here so that endTyping() needn't ask for the rule again: the title goes back even if
    // the rule was removed while one typed.
    m_lent = true;
    window->setWindowTitle(typingWindowTitle());
    // A give-back script left from the last endTyping() would work against the one started next,
    // so it is stopped first.
    m_scripts.stop(kGiveBackScript);
    m_scripts.run(kLendScript, activateOwnWindowScript(typingWindowTitle()));
}

void WaylandWindowPlatform::endTyping(QWidget *window, FocusAfterTyping after)
{
    if (!window)
        return;
    setTakesFocus(window, false);
    // Lent under the rule: what else set the title meanwhile (the tabs do)
    // doesn't matter.
    if (!m_lent)
        return;
    m_lent = false;
    // The title goes back and the lending script stops whatever `after` says; only the give-back
    // script depends on it.
    window->setWindowTitle(kKWinRuleTitle);
    m_scripts.stop(kLendScript);
    if (after == FocusAfterTyping::GiveBack)
        m_scripts.run(kGiveBackScript, activateWindowBelowScript());
}

QString WaylandWindowPlatform::limitation() const
{
    switch (windowRule()) {
    case WindowRule::Installed:
        return QString();
    case WindowRule::Offered:
        return QStringLiteral("此桌面上窗口会取走聊天窗口的焦点、不能保持在最前：请在「设置…」中安装 KWin 窗口规则");
    // Covers sway as well as the other desktops, which are told apart below.
    case WindowRule::NotOffered:
        break;
    }
    if (m_desktop == WaylandDesktop::Sway)
        return QString(); // the user guide gives the lines for sway's config
    return QStringLiteral(
        "此桌面不能让窗口保持在最前又不取走焦点：单击回复会取走聊天窗口的焦点，双击不能粘贴到聊天窗口");
}

WindowRule WaylandWindowPlatform::windowRule() const
{
    if (m_desktop != WaylandDesktop::KWin)
        return WindowRule::NotOffered;
    return m_rule.installed() ? WindowRule::Installed : WindowRule::Offered;
}

QString WaylandWindowPlatform::installWindowRule()
{
    if (m_desktop != WaylandDesktop::KWin)
        return QStringLiteral("此桌面没有 KWin 窗口规则");
    return m_rule.install();
}

} // namespace platform
