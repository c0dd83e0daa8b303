// What one paste of a reply does, as a list of steps.
#include "send/pasteplan.h"

namespace send {

using platform::Key;

// Turns a filled reply into the ordered steps of one paste, and maps a paste key to its chord and
// its written name. Each part becomes one clipboard step in the reply's order, and at most one key
// step follows them. Reading a name compares against the function that writes it, so both
// directions share one spelling.
PastePlan planPaste(const FilledReply &reply, const PasteKeyChoice &choice)
{
    PastePlan plan;
    for (const FilledReply::Part &part : reply.parts) {
        PasteStep step;
        step.kind = part.isPicture ? PasteStep::Kind::Picture : PasteStep::Kind::Text;
        step.text = part.text;
        plan.push_back(step);
    }
    // Without this return, a reply with no parts could still get an Enter step and send whatever
    // the chat already holds.
    if (plan.empty())
        return plan;
    // With 3 characters after the mark, Left is pressed three times. With 0 the cursor is already
    // in place, and neither branch adds a step, even when enterAfter is set.
    if (reply.charactersAfterCursor > 0) {
        PasteStep left;
        left.kind = PasteStep::Kind::Keys;
        left.key = Key::Left;
        left.count = reply.charactersAfterCursor;
        plan.push_back(left);
    } else if (choice.enterAfter && reply.charactersAfterCursor < 0) {
        PasteStep enter;
        enter.kind = PasteStep::Kind::Keys;
        enter.key = Key::Return;
        plan.push_back(enter);
    }
    return plan;
}

std::vector<Key> pasteKeyChord(PasteKey key)
{
    switch (key) {
    case PasteKey::CtrlV:
        return {Key::LeftControl, Key::V};
    case PasteKey::ShiftInsert:
        return {Key::LeftShift, Key::Insert};
    case PasteKey::CtrlShiftV:
        return {Key::LeftControl, Key::LeftShift, Key::V};
    }
    return {Key::LeftControl, Key::V};
}

QString pasteKeyText(PasteKey key)
{
    switch (key) {
    case PasteKey::CtrlV:
        return QStringLiteral("Ctrl+V");
    case PasteKey::ShiftInsert:
        return QStringLiteral("Shift+Insert");
    case PasteKey::CtrlShiftV:
        return QStringLiteral("Ctrl+Shift+V");
    }
    return QString();
}

bool pasteKeyFromText(const QString &text, PasteKey &key)
{
    // Surrounding spaces and case are ignored; key is written only on a match, so after false it
    // keeps the caller's value.
    for (const PasteKey candidate : {PasteKey::CtrlV, PasteKey::ShiftInsert, PasteKey::CtrlShiftV}) {
        if (text.trimmed().compare(pasteKeyText(candidate), Qt::CaseInsensitive) == 0) {
            key = candidate;
            return true;
        }
    }
    return false;
}

} // namespace send
