// The null backend: touches nothing and records every request, so the logic
// above it runs and can be checked without a display.
#pragma once

#include "platform/null/nullrecording.h"
#include "platform/platform.h"

#include <memory>

namespace platform {

// Records topmost and focus requests; changes no window.
class NullWindowPlatform : public WindowPlatform
{
public:
    explicit NullWindowPlatform(std::shared_ptr<NullRecording> recording);

    void makeTopmostNoActivate(QWidget *window) override;
    void makeDialogTopmost(QWidget *dialog) override;
    void rememberActiveWindow() override;
    void restoreActiveWindow() override;
    void beginTyping(QWidget *window) override;
    void endTyping(QWidget *window, FocusAfterTyping after) override;
    void setKeptAbove(QWidget *window, bool above) override;
    QString limitation() const override { return m_limitation; }
    WindowRule windowRule() const override { return m_rule; }
    FocusedProgram focusedProgram() const override { return m_focused; }
    // Records "install window rule"; then the rule is Installed and the
    // limitation gone, unless an install error was set.
    QString installWindowRule() override;

    // Stand-ins for a desktop that limits the window and offers a rule.
    void setLimitation(const QString &text) { m_limitation = text; }
    void setWindowRule(WindowRule rule) { m_rule = rule; }
    void setInstallError(const QString &error) { m_installError = error; }
    // Stands in for the program whose window has the focus.
    void setFocusedProgram(const FocusedProgram &program) { m_focused = program; }

private:
    std::shared_ptr<NullRecording> m_recording;
    QString m_limitation;
    WindowRule m_rule = WindowRule::NotOffered;
    QString m_installError;
    FocusedProgram m_focused;
};

// Records key presses and releases; sends nothing. Can pretend that keys
// cannot be synthesised; requests are still recorded then, so a caller that
// ignores canSynthesise() shows up.
class NullKeySender : public KeySender
{
public:
    explicit NullKeySender(std::shared_ptr<NullRecording> recording);

    void keyDown(Key key) override;
    void keyUp(Key key) override;
    bool canSynthesise() const override { return m_unavailableReason.isEmpty(); }
    QString unavailableReason() const override { return m_unavailableReason; }

    // Makes canSynthesise() false with `reason`; an empty reason makes it true
    // again.
    void setUnavailableReason(const QString &reason) { m_unavailableReason = reason; }
    // The same, told as a backend tells it that learns it only later (the
    // desktop refused).
    void becomeUnavailable(const QString &reason)
    {
        m_unavailableReason = reason;
        becameUnavailable(reason);
    }

private:
    std::shared_ptr<NullRecording> m_recording;
    QString m_unavailableReason;
};

// Records the grabs; reports a key set with setTaken() as taken. press()
// stands in for the user pressing the hotkey.
class NullGlobalHotkey : public GlobalHotkey
{
public:
    explicit NullGlobalHotkey(std::shared_ptr<NullRecording> recording);

    // Grabs the keys the X11 and Windows backends grab (letters, digits,
    // F1 to F24 and the space bar); others are unsupported.
    HotkeyGrab grab(QKeyCombination keys) override;
    bool canGrab(QKeyCombination keys) const override;
    void release() override;

    // Makes grabbing `keys` report HotkeyGrab::Taken.
    void setTaken(QKeyCombination keys) { m_taken = keys; }
    // The hotkey grabbed now, Qt::Key_unknown for none.
    QKeyCombination grabbed() const { return m_grabbed; }
    // Presses the hotkey, when one is grabbed.
    void press();
    // The grab reported Grabbed settles as `outcome`, as a desktop that
    // answers later tells it.
    void settle(HotkeyGrab outcome) { grabSettled(outcome); }
    // Records "hold keyboard" and "release keyboard"; while held, keys
    // typed with typeWhileHeld are kept for releaseKeyboard.
    void holdKeyboard() override;
    std::vector<HeldKey> releaseKeyboard() override;
    // Whether the keyboard is held now.
    bool holding() const { return m_holding; }
    // Types `text` while the keyboard is held (as another window would have
    // got it); false when it isn't held. "\n" is Return.
    bool typeWhileHeld(const QString &text);

private:
    std::shared_ptr<NullRecording> m_recording;
    QKeyCombination m_taken{Qt::Key_unknown};
    QKeyCombination m_grabbed{Qt::Key_unknown};
    bool m_holding = false;
    std::vector<HeldKey> m_held;
};

// Applies the same checks as the real opener and records what it would open;
// opens nothing.
class NullShellOpener : public ShellOpener
{
public:
    explicit NullShellOpener(std::shared_ptr<NullRecording> recording);

    bool openPicture(const QString &path) override;
    bool openDocument(const QString &path) override;
    bool openUrl(const QUrl &url) override;
    bool openDataFolder(const QString &path) override;

private:
    std::shared_ptr<NullRecording> m_recording;
};

// The null backend, recording into `recording` (a new one when none is given;
// it is also reachable as Platform::recording).
Platform createNullPlatform(std::shared_ptr<NullRecording> recording = nullptr);

} // namespace platform
