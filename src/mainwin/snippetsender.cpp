/*
 * Builds a reply from what the item view previews and hands it to a ReplySender, which copies or
 * pastes it. The selection is read afresh for each copy or paste, so no copy of it is kept here.
 * The sender's signals are passed on as this object's own, and its state answers pasting().
 */
#include "mainwin/snippetsender.h"

#include "mainwin/itemview.h"
#include "platform/platform.h"
#include "send/clipboardwriter.h"
#include "send/inputprompt.h"
#include "store/datadir.h"
#include "store/library.h"
#include "store/snippets.h"

namespace mainwin {

SnippetSender::SnippetSender(ItemView &items, platform::Platform &platform, QWidget &window,
                             const store::Library &files, PlaceOfSelection place, QObject *parent)
    : QObject(parent), m_items(items), m_files(files), m_place(std::move(place)),
      m_clipboard(std::make_unique<send::ClipboardWriter>(*platform.clipboard))
{
    m_replies = new send::ReplySender(*m_clipboard, *platform.keys, *platform.window, this);
    m_replies->setPictureResolver(
        [this](const QString &file) { return store::resolvePicturePath(m_files.dataDir(), file); });
    m_prompt = new send::InputPrompt(&window, *platform.window);
    m_replies->setInputAsker(m_prompt);
    connect(m_replies, &send::ReplySender::unavailable, this, &SnippetSender::unavailable);
    connect(m_replies, &send::ReplySender::notice, this, &SnippetSender::notice);
    connect(m_replies, &send::ReplySender::sent, this, &SnippetSender::sent);
}

// Left to its QObject parent, the sender would be deleted only after the members, and so after
// m_clipboard.
SnippetSender::~SnippetSender()
{
    // The sender goes before the clipboard writer it uses.
    delete m_replies;
    m_replies = nullptr;
}

void SnippetSender::setPasteKeys(const send::PasteKeyTable &table)
{
    m_replies->setPasteKeys(table);
}

send::OutgoingReply SnippetSender::selected()
{
    send::OutgoingReply reply;
    const QString preview = m_items.previewText();
    reply.isPicture = store::isPictureSnippet(preview);
    if (reply.isPicture)
        reply.picture = m_items.pictureForSending();
    else
        reply.text = preview;
    // An empty std::function would throw when called, hence the test. The call replaces the whole
    // origin, so storedValue has to be set after it.
    reply.origin = m_place ? m_place() : send::ReplyOrigin();
    reply.origin.storedValue = store::toStoredForm(preview);
    return reply;
}

bool SnippetSender::pasting() const
{
    return m_replies->busy();
}

bool SnippetSender::paste()
{
    return m_replies->paste(selected());
}

void SnippetSender::copyPreview()
{
    m_replies->copy(selected());
}

void SnippetSender::copyForMenu()
{
    m_replies->copy(selected(), send::ReplySender::Copy::ForMenu);
}

void SnippetSender::copyText(const QString &text)
{
    if (text.isEmpty()) {
        // During a send the clipboard writer is in use by the sender, so an empty preview then
        // leaves it alone.
        if (!pasting())
            m_clipboard->clear();
        return;
    }
    // The text served only for the test above; what is copied is read again from the view.
    copyPreview();
}

void SnippetSender::copyPicture()
{
    copyPreview();
}

void SnippetSender::cancelAsking()
{
    m_prompt->cancel();
}

} // namespace mainwin
