// Sending the selected snippet: copied onto the clipboard (a click) or
// pasted into the window that has the keyboard focus (a double-click, Enter
// in the search), as one send of send::ReplySender: its placeholders filled
// in, its inputs asked for in a box over the window, its pictures pasted
// between its texts, with the paste key of the program that has the focus.
// Each send is told (sent) for the usage counts.
#pragma once

#include "send/pastekeys.h"
#include "send/replysender.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace platform {
struct Platform;
}
namespace send {
class ClipboardWriter;
class InputPrompt;
} // namespace send
namespace store {
class Library;
}

namespace mainwin {

class ItemView;

class SnippetSender : public QObject
{
    Q_OBJECT
public:
    // Where the selected snippet stands (its category's name and number and
    // its number there; category 0 for a team library's reply).
    using PlaceOfSelection = std::function<send::ReplyOrigin()>;

    // Sends what `items` previews, through the clipboard and keys of
    // `platform`; the box that asks for inputs lies over `window`, and the
    // pictures a reply names are found from the data folder of `files`.
    SnippetSender(ItemView &items, platform::Platform &platform, QWidget &window, const store::Library &files,
                  PlaceOfSelection place, QObject *parent = nullptr);
    ~SnippetSender() override;

    // The paste key of each program, as the settings say.
    void setPasteKeys(const send::PasteKeyTable &table);

    // Puts the selected snippet on the clipboard as one send: the picture
    // for a picture snippet, else the filled text.
    void copyPreview();
    // The same before the command menu opens: not a send, nothing asked.
    void copyForMenu();
    // A press on the preview text box: copies the snippet, or empties the
    // clipboard when there is none (`text` is the preview's).
    void copyText(const QString &text);
    // Puts the picture the picture box shows, whole, on the clipboard;
    // empties it when the picture can't be read.
    void copyPicture();
    // Pastes the selected snippet; false when a send is under way or keys
    // can't be synthesised here.
    bool paste();
    // Whether a send is under way (inputs asked for, or keys typed).
    bool pasting() const;
    // The box that asks for inputs.
    send::InputPrompt &inputs() { return *m_prompt; }
    // The user turned to the list while the box asked: the send is cancelled.
    void cancelAsking();

signals:
    // Keys can't be synthesised here: the window tells why.
    void unavailable(const QString &reason);
    // Something the user should know (a picture of a reply that can't be sent).
    void notice(const QString &text);
    // One send of the snippet at `origin`.
    void sent(const send::ReplyOrigin &origin);

private:
    // The selected snippet as a reply to send.
    send::OutgoingReply selected();

    ItemView &m_items;
    const store::Library &m_files;
    PlaceOfSelection m_place;
    std::unique_ptr<send::ClipboardWriter> m_clipboard;
    send::ReplySender *m_replies = nullptr;
    send::InputPrompt *m_prompt = nullptr;
};

} // namespace mainwin
