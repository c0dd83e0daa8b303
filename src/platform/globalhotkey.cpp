/*
 * Decides which key combinations may serve as the hotkey and turns them to and from text.
 * Qt::Key_unknown is the answer for text that gives no usable combination.
 */
#include "platform/globalhotkey.h"

#include <QKeySequence>

namespace platform {

QKeyCombination defaultHotkey()
{
    return QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_V);
}

bool isAllowedHotkey(QKeyCombination keys)
{
    const int key = keys.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return true;
    // Shift alone is not enough: Shift+A is refused, Ctrl+Shift+A is allowed.
    return keys.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

QString hotkeyText(QKeyCombination keys)
{
    return QKeySequence(keys).toString(QKeySequence::PortableText);
}

QKeyCombination hotkeyFromText(const QString &text)
{
    // Portable text reads the same in every interface language. "Ctrl+K, Ctrl+C" parses to two
    // combinations and is refused below.
    const QKeySequence sequence = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
    // One combination only, and one that has a key besides its modifiers.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown || sequence[0].key() == 0)
        return QKeyCombination(Qt::Key_unknown);
    switch (sequence[0].key()) {
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Shift:
    case Qt::Key_Meta:
        return QKeyCombination(Qt::Key_unknown);
    default:
        return sequence[0];
    }
}

} // namespace platform
