#include "mainwin/snippetsender.h"

#include "mainwin/itemview.h"
#include "platform/platform.h"
#include "send/clipboardwriter.h"
#include "send/pastesequencer.h"
#include "store/snippets.h"

#include <utility>

namespace mainwin {

SnippetSender::SnippetSender(ItemView &items, platform::Platform &platform, QObject *parent)
    : QObject(parent), m_items(items), m_clipboard(std::make_unique<send::ClipboardWriter>(*platform.clipboard)),
      m_paste(std::make_unique<send::PasteSequencer>(*platform.keys))
{
    connect(m_paste.get(), &send::PasteSequencer::unavailable, this, &SnippetSender::unavailable);
    // A picture is on the clipboard once its PNG is made: a paste asked for
    // meanwhile goes then.
    connect(m_clipboard.get(), &send::ClipboardWriter::placed, this, [this] {
        if (std::exchange(m_pasteWhenPlaced, false))
            m_paste->start();
    });
    // A paste waiting for a picture is for that picture only.
    connect(m_clipboard.get(), &send::ClipboardWriter::dropped, this, [this] { m_pasteWhenPlaced = false; });
}

SnippetSender::~SnippetSender() = default;

bool SnippetSender::pasting() const
{
    return m_paste->isRunning() || m_pasteWhenPlaced;
}

bool SnippetSender::paste()
{
    if (m_clipboard->pending()) {
        m_pasteWhenPlaced = true;
        return true;
    }
    return m_paste->start();
}

void SnippetSender::copyPreview()
{
    const QString preview = m_items.previewText();
    if (store::isPictureSnippet(preview))
        copyPicture();
    else
        m_clipboard->putText(preview);
}

void SnippetSender::copyText(const QString &text)
{
    if (text.isEmpty())
        m_clipboard->clear();
    else
        m_clipboard->putText(text);
}

void SnippetSender::copyPicture()
{
    const QImage image = m_items.pictureForSending();
    if (image.isNull())
        m_clipboard->clear();
    else
        m_clipboard->putImage(image);
}

} // namespace mainwin
