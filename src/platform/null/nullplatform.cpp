// The null backend: touches nothing and records every request.
#include "platform/null/nullplatform.h"

#include "platform/openable.h"

#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace platform {

namespace {

// How a widget is named in the recording: its object name, else its class.
QString describe(const QWidget *widget)
{
    // A null widget is recorded as "(none)", so callers may pass one.
    if (!widget)
        return QStringLiteral("(none)");
    // A QLabel without an object name is recorded as "QLabel".
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

} // namespace

NullWindowPlatform::NullWindowPlatform(std::shared_ptr<NullRecording> recording) : m_recording(std::move(recording)) {}

void NullWindowPlatform::makeTopmostNoActivate(QWidget *window)
{
    m_recording->add(NullRecording::Kind::Window, QStringLiteral("topmost no-activate: ") + describe(window));
}

void NullWindowPlatform::makeDialogTopmost(QWidget *dialog)
{
    m_recording->add(NullRecording::Kind::Window, QStringLiteral("dialog topmost: ") + describe(dialog));
}

void NullWindowPlatform::rememberActiveWindow()
{
    m_recording->add(NullRecording::Kind::Window, QStringLiteral("remember active window"));
}

void NullWindowPlatform::restoreActiveWindow()
{
    m_recording->add(NullRecording::Kind::Window, QStringLiteral("restore active window"));
}

void NullWindowPlatform::beginTyping(QWidget *window)
{
    m_recording->add(NullRecording::Kind::Window, QStringLiteral("begin typing: ") + describe(window));
}

void NullWindowPlatform::endTyping(QWidget *window, FocusAfterTyping after)
{
    // The text tells the two endings apart, so a recording shows whether the focus was to go back
    // to the other window.
    m_recording->add(NullRecording::Kind::Window,
                     (after == FocusAfterTyping::GiveBack ? QStringLiteral("end typing, focus back: ")
                                                          : QStringLiteral("end typing, focus stays: ")) +
                         describe(window));
}

void NullWindowPlatform::setKeptAbove(QWidget *window, bool above)
{
    m_recording->add(NullRecording::Kind::Window,
                     (above ? QStringLiteral("kept above: ") : QStringLiteral("not kept above: ")) + describe(window));
}

// Plays both outcomes of an installation. The request is recorded first, so it appears even when
// the installation fails; an empty result means success.
QString NullWindowPlatform::installWindowRule()
{
    m_recording->add(NullRecording::Kind::Window, QStringLiteral("install window rule"));
    // With an error set, the rule state and the limitation stay as they were.
    if (!m_installError.isEmpty())
        return m_installError;
    // Success changes both together: the rule counts as installed and the limitation text is
    // emptied.
    m_rule = WindowRule::Installed;
    m_limitation.clear();
    return QString();
}

NullKeySender::NullKeySender(std::shared_ptr<NullRecording> recording) : m_recording(std::move(recording)) {}

void NullKeySender::keyDown(Key key)
{
    // Down and up are separate entries, so a recording shows the order in which keys overlap, such
    // as "LeftControl down", "V down", "V up", "LeftControl up".
    m_recording->add(NullRecording::Kind::Key, keyName(key) + QStringLiteral(" down"));
}

void NullKeySender::keyUp(Key key)
{
    m_recording->add(NullRecording::Kind::Key, keyName(key) + QStringLiteral(" up"));
}

NullGlobalHotkey::NullGlobalHotkey(std::shared_ptr<NullRecording> recording) : m_recording(std::move(recording)) {}

// Lets go of the earlier hotkey before trying the new one, so a grab that ends as Unsupported or
// Taken leaves no hotkey at all. The attempt is recorded whatever its result.
HotkeyGrab NullGlobalHotkey::grab(QKeyCombination keys)
{
    release();
    m_recording->add(NullRecording::Kind::Hotkey, QStringLiteral("grab ") + hotkeyText(keys));
    // Tested before the taken key, so a combination outside the supported set gives Unsupported
    // even if it equals m_taken.
    if (!canGrab(keys))
        return HotkeyGrab::Unsupported;
    if (keys == m_taken)
        return HotkeyGrab::Taken;
    m_grabbed = keys;
    return HotkeyGrab::Grabbed;
}

bool NullGlobalHotkey::canGrab(QKeyCombination keys) const
{
    // Looks at the key and ignores the modifiers: a bare V passes here, though isAllowedHotkey
    // refuses it.
    const int key = keys.key();
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
           (key >= Qt::Key_F1 && key <= Qt::Key_F24) || key == Qt::Key_Space;
}

void NullGlobalHotkey::release()
{
    // Qt::Key_unknown marks that nothing is grabbed. A release then adds no entry, so the first
    // grab is recorded without a "release" before it.
    if (m_grabbed.key() == Qt::Key_unknown)
        return;
    m_recording->add(NullRecording::Kind::Hotkey, QStringLiteral("release"));
    m_grabbed = QKeyCombination(Qt::Key_unknown);
}

void NullGlobalHotkey::press()
{
    // Runs the handler as a real press would, but does nothing while no hotkey is grabbed. The
    // press itself is not recorded.
    if (m_grabbed.key() != Qt::Key_unknown)
        pressed();
}

void NullGlobalHotkey::holdKeyboard()
{
    m_recording->add(NullRecording::Kind::Hotkey, QStringLiteral("hold keyboard"));
    m_holding = true;
}

std::vector<HeldKey> NullGlobalHotkey::releaseKeyboard()
{
    // Without a hold there is nothing to give back, and no entry is recorded.
    if (!m_holding)
        return {};
    m_recording->add(NullRecording::Kind::Hotkey, QStringLiteral("release keyboard"));
    m_holding = false;
    // Hands over the keys in the order typed and leaves the list empty, so the next hold does not
    // return them again.
    return std::exchange(m_held, {});
}

// Stands in for the user typing during a hold. False means no hold was under way and the text was
// not kept.
bool NullGlobalHotkey::typeWhileHeld(const QString &text)
{
    if (!m_holding)
        return false;
    // One key per QChar: "a\n" becomes Key_unknown with the text "a", then Key_Return with "\r". A
    // letter is thus known by its text and not by its key code.
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            m_held.push_back({Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")});
        else
            m_held.push_back({Qt::Key_unknown, Qt::NoModifier, QString(c)});
    }
    return true;
}

NullShellOpener::NullShellOpener(std::shared_ptr<NullRecording> recording) : m_recording(std::move(recording)) {}

bool NullShellOpener::openPicture(const QString &path)
{
    // Uses the same check as the desktop opener, so a refused path gives false here too and leaves
    // no entry.
    if (!isOpenablePicture(path))
        return false;
    m_recording->add(NullRecording::Kind::Picture, path);
    return true;
}

bool NullShellOpener::openDocument(const QString &path)
{
    if (!isOpenableDocument(path))
        return false;
    m_recording->add(NullRecording::Kind::Document, path);
    return true;
}

bool NullShellOpener::openUrl(const QUrl &url)
{
    if (!isOpenableUrl(url))
        return false;
    m_recording->add(NullRecording::Kind::Url, url.toString());
    return true;
}

bool NullShellOpener::openDataFolder(const QString &path)
{
    // The folder is looked up on the real disk, so it must exist even with this backend.
    if (!QFileInfo(path).isDir())
        return false;
    m_recording->add(NullRecording::Kind::Folder, path);
    return true;
}

Platform createNullPlatform(std::shared_ptr<NullRecording> recording)
{
    // Without a recording from the caller a new one is made, because the parts use theirs without
    // a null check.
    if (!recording)
        recording = std::make_shared<NullRecording>();
    Platform platform;
    // All four parts share one recording, so entries of different kinds, such as a window request
    // and the key presses after it, stand in one common order.
    platform.window = std::make_unique<NullWindowPlatform>(recording);
    platform.keys = std::make_unique<NullKeySender>(recording);
    platform.shell = std::make_unique<NullShellOpener>(recording);
    platform.hotkey = std::make_unique<NullGlobalHotkey>(recording);
    platform.backend = Backend::Null;
    // Lets the caller reach the recording even when it was made here.
    platform.recording = recording;
    return platform;
}

} // namespace platform
