/*
 * A read-only line edit that records a key combination instead of text. Gaining the focus, a click
 * or a key press starts a capture; held modifiers are previewed as they go down and up, and the
 * first other key completes the combination. It is then either stored with accepted() or turned
 * down with refused(), which leaves the capture running for another try. m_hotkey changes only on
 * acceptance, so hotkey text on display is always the stored value.
 */
#include "dialogs/hotkeyfield.h"

#include "platform/globalhotkey.h"

#include <QKeyEvent>

namespace dialogs {

namespace {

// Masks out the other flags, such as KeypadModifier, so that a digit on the keypad gives the same
// combination as the one in the top row.
constexpr Qt::KeyboardModifiers kModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;

// Keys that can't complete a combination. AltGr and the Hyper keys are listed although
// modifierOf() gives them no modifier, so they are never taken as the main key.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// The modifier a modifier key gives (none for the others); a platform may
// report a modifier key's press before its modifier is held.
Qt::KeyboardModifiers modifierOf(int key)
{
    switch (key) {
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return {};
    }
}

// The modifiers held, as the hotkey's text begins ("Ctrl+Alt+").
QString modifiersText(Qt::KeyboardModifiers held)
{
    QString text;
    if (held & Qt::ControlModifier)
        text += QStringLiteral("Ctrl+");
    if (held & Qt::AltModifier)
        text += QStringLiteral("Alt+");
    if (held & Qt::ShiftModifier)
        text += QStringLiteral("Shift+");
    if (held & Qt::MetaModifier)
        text += QStringLiteral("Meta+");
    return text;
}

} // namespace

HotkeyField::HotkeyField(std::function<bool(QKeyCombination)> canGrab, QWidget *parent)
    : QLineEdit(parent), m_canGrab(std::move(canGrab))
{
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setPlaceholderText(QStringLiteral("无"));
}

// Stores the value without asking refusal(), so a hotkey already in use is shown even if the
// platform wouldn't grant it now.
void HotkeyField::setHotkey(QKeyCombination keys)
{
    m_hotkey = keys;
    m_capturing = false;
    showText();
    emit accepted();
}

// Returns the reason to show, or an empty string when the combination may be used. The general
// rule comes first, so `m_canGrab` is asked only about allowed combinations; without that function
// all of them are refused.
QString HotkeyField::refusal(QKeyCombination keys) const
{
    if (!platform::isAllowedHotkey(keys))
        return QStringLiteral("快捷键要带 Ctrl、Alt 或 Win 键（F1 到 F24 可以单用）");
    if (!m_canGrab || !m_canGrab(keys))
        return QStringLiteral("%1 在此桌面上不能用作快捷键，请换一个").arg(platform::hotkeyText(keys));
    return QString();
}

bool HotkeyField::event(QEvent *event)
{
    // Every key comes to keyPressEvent, none runs a shortcut meanwhile.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Tab and Shift+Tab still move the focus in the base class, so the keyboard can leave the
    // field.
    return QLineEdit::event(event);
}

void HotkeyField::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers held = event->modifiers() & kModifiers;
    if (isModifierKey(key)) {
        if (!m_capturing)
            beginCapture();
        // Adds the key's own modifier in case `held` lacks it: Alt pressed while Ctrl is down
        // shows "Ctrl+Alt+…" either way.
        showText(held | modifierOf(key));
        return;
    }
    // Shift alone still counts as plain, so Shift+Enter is passed on too, while Ctrl+Enter is
    // tried as a hotkey.
    const bool plain = !(held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain) {
        event->ignore(); // OK
        return;
    }
    if (key == Qt::Key_Escape && !held) {
        if (!m_capturing) {
            event->ignore(); // Cancel
            return;
        }
        // Esc is used up here, so the dialog stays open. accepted() is emitted although nothing
        // new was chosen, because it hides a refusal message.
        m_hotkey = m_beforeCapture;
        m_capturing = false;
        showText();
        emit accepted();
        return;
    }
    // Key_unknown stands for no hotkey, so it must not be stored as a pressed key.
    if (key == 0 || key == Qt::Key_unknown)
        return;
    if (!m_capturing)
        beginCapture();
    const QKeyCombination keys(held, Qt::Key(key));
    const QString why = refusal(keys);
    if (!why.isEmpty()) {
        showText();
        emit refused(why);
        return;
    }
    m_hotkey = keys;
    m_capturing = false;
    showText();
    emit accepted();
}

void HotkeyField::keyReleaseEvent(QKeyEvent *event)
{
    // The release event may still report the released modifier, so it is removed: letting go of
    // Alt in Ctrl+Alt leaves "Ctrl+…", and letting go of the last one brings the stored hotkey
    // back.
    if (m_capturing && isModifierKey(event->key()))
        showText(event->modifiers() & kModifiers & ~modifierOf(event->key()));
}

void HotkeyField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    beginCapture();
}

void HotkeyField::focusOutEvent(QFocusEvent *event)
{
    // Leaving drops an unfinished capture; showText() replaces a preview such as "Ctrl+…" with the
    // stored hotkey.
    m_capturing = false;
    showText();
    QLineEdit::focusOutEvent(event);
}

void HotkeyField::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // After an accepted key the field keeps the focus but no longer captures, so a click has to
    // start the next capture.
    if (!m_capturing)
        beginCapture();
}

void HotkeyField::beginCapture()
{
    m_beforeCapture = m_hotkey;
    m_capturing = true;
}

void HotkeyField::showText(Qt::KeyboardModifiers held)
{
    // The preview needs both a capture and a held modifier; otherwise the stored hotkey is shown,
    // or the placeholder when there is none.
    if (m_capturing && held)
        setText(modifiersText(held) + QStringLiteral("…"));
    else
        setText(m_hotkey.key() == Qt::Key_unknown ? QString() : platform::hotkeyText(m_hotkey));
}

} // namespace dialogs
