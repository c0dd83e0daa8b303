#include "mainwin/snippetsender.h"

#include "mainwin/itemview.h"
#include "platform/platform.h"
#include "send/clipboardwriter.h"
#include "send/pastesequencer.h"
#include "store/snippets.h"

namespace mainwin {

SnippetSender::SnippetSender(ItemView &items, platform::Platform &platform, QObject *parent)
    : QObject(parent), m_items(items), m_clipboard(std::make_unique<send::ClipboardWriter>(*platform.clipboard)),
      m_paste(std::make_unique<send::PasteSequencer>(*platform.keys))
{
    connect(m_paste.get(), &send::PasteSequencer::unavailable, this, &SnippetSender::unavailable);
}

SnippetSender::~SnippetSender() = default;

bool SnippetSender::pasting() const
{
    return m_paste->isRunning();
}

bool SnippetSender::paste()
{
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
