// Sending the selected snippet: the preview onto the clipboard (the picture
// for a picture snippet, else the text), and the paste keystroke into the
// window that has the keyboard focus.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

namespace platform {
struct Platform;
}
namespace send {
class ClipboardWriter;
class PasteSequencer;
} // namespace send

namespace mainwin {

class ItemView;

class SnippetSender : public QObject
{
    Q_OBJECT
public:
    // Sends what `items` previews, through the clipboard and keys of
    // `platform`.
    SnippetSender(ItemView &items, platform::Platform &platform, QObject *parent = nullptr);
    ~SnippetSender() override;

    // Puts the preview on the clipboard: the picture for a picture snippet,
    // else the preview text.
    void copyPreview();
    // Puts the preview text on the clipboard, or empties it when there is
    // none (a press on the preview text box).
    void copyText(const QString &text);
    // Puts the picture the picture box shows, whole, on the clipboard; empties
    // it when the picture can't be read.
    void copyPicture();
    // Synthesises the paste keystroke; false when one is under way or keys
    // can't be synthesised here.
    bool paste();
    // Whether a paste keystroke is under way.
    bool pasting() const;

signals:
    // Keys can't be synthesised here: the window tells why.
    void unavailable(const QString &reason);

private:
    ItemView &m_items;
    std::unique_ptr<send::ClipboardWriter> m_clipboard;
    std::unique_ptr<send::PasteSequencer> m_paste;
    bool m_pasteWhenPlaced = false; // a paste waits for a picture's PNG
};

} // namespace mainwin
