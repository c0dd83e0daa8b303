// What one paste of a reply does, as a list of steps: each text and picture
// put on the clipboard and pasted with the paste key, one after the other
// into the same chat, then the key presses that put the cursor at the
// reply's mark, or an Enter that sends the message.
#pragma once

#include "platform/keysender.h"
#include "send/placeholders.h"

#include <QString>

#include <vector>

namespace send {

// The key combination that pastes in the program that has the focus.
enum class PasteKey {
    CtrlV,       // Ctrl+V: most programs
    ShiftInsert, // Shift+Insert: X terminals that paste the selection (xterm), also on Windows' consoles
    CtrlShiftV,  // Ctrl+Shift+V: terminals whose Ctrl+V is a control character
};

// The paste key and whether Enter follows the paste, for one program.
struct PasteKeyChoice {
    PasteKey key = PasteKey::CtrlV;
    bool enterAfter = false; // press Enter after the paste (the chat sends the message)

    bool operator==(const PasteKeyChoice &other) const { return key == other.key && enterAfter == other.enterAfter; }
};

// One step of a paste.
struct PasteStep {
    enum class Kind {
        Text,    // put `text` on the clipboard, then press the paste key
        Picture, // put the picture `text` names on the clipboard, then press the paste key
        Keys,    // press and release `key`, `count` times
    };
    Kind kind = Kind::Text;
    QString text;                         // the text (memory form), or the picture's file as written
    platform::Key key = platform::Key::V; // for Keys
    int count = 1;                        // for Keys

    bool operator==(const PasteStep &other) const
    {
        return kind == other.kind && text == other.text && key == other.key && count == other.count;
    }
};
using PastePlan = std::vector<PasteStep>;

// The steps that paste `reply` with `choice`: each part pasted in turn, then
// Left as often as characters follow the cursor mark, or else Enter when
// the choice asks for it (never with a mark: the user still types there).
PastePlan planPaste(const FilledReply &reply, const PasteKeyChoice &choice);

// The keys of a paste key, the modifiers first ("LeftControl", "LeftShift")
// and the key last ("V", "Insert").
std::vector<platform::Key> pasteKeyChord(PasteKey key);
// The paste key as written in set.ini and shown in the settings:
// "Ctrl+V", "Shift+Insert", "Ctrl+Shift+V".
QString pasteKeyText(PasteKey key);
// The paste key written so; false for any other text.
bool pasteKeyFromText(const QString &text, PasteKey &key);

} // namespace send
