// Puts snippets on the system clipboard without retaking it needlessly.
#include "send/clipboardwriter.h"

#include "platform/systemclipboard.h"

#include <QMimeData>

namespace send {

ClipboardWriter::ClipboardWriter(QClipboard *clipboard)
    : m_ownClipboard(std::make_unique<platform::QtSystemClipboard>(clipboard)), m_clipboard(m_ownClipboard.get())
{
}

ClipboardWriter::ClipboardWriter(platform::SystemClipboard &clipboard) : m_clipboard(&clipboard) {}

ClipboardWriter::~ClipboardWriter() = default;

bool ClipboardWriter::putText(const QString &text)
{
    if (m_content == Content::Text && m_text == text && stillHoldsOurData())
        return true;
    auto *data = new QMimeData;
    data->setText(text);
    m_text = text;
    m_image = QImage();
    place(data, Content::Text);
    return true;
}

bool ClipboardWriter::putImage(const QImage &image)
{
    if (image.isNull())
        return false;
    if (m_content == Content::Image && (m_image.cacheKey() == image.cacheKey() || m_image == image) &&
        stillHoldsOurData())
        return true;
    auto *data = new QMimeData;
    data->setImageData(image);
    m_text.clear();
    m_image = image;
    place(data, Content::Image);
    return true;
}

void ClipboardWriter::clear()
{
    m_clipboard->clear();
    m_placed = nullptr;
    m_content = Content::None;
    m_text.clear();
    m_image = QImage();
}

bool ClipboardWriter::stillHoldsOurData() const
{
    // QClipboard::ownsClipboard() alone is not enough: it stays true when
    // another part of this program replaced the data, and it is always false
    // on platforms without ownership (offscreen). The clipboard returns our
    // own QMimeData only while it still holds it; the QPointer turns null
    // once the clipboard deleted it.
    return m_placed && m_clipboard->ownData() == m_placed.data();
}

void ClipboardWriter::place(QMimeData *data, Content content)
{
    m_clipboard->setMimeData(data);
    m_placed = data;
    m_content = content;
}

} // namespace send
