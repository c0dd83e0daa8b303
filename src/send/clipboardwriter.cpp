// Puts snippets on the system clipboard without retaking it needlessly.
#include "send/clipboardwriter.h"

#include "platform/systemclipboard.h"

#include <QMimeData>

namespace send {

namespace {

// Clipboard data that tells when a program reads it.
class ObservedMimeData : public QMimeData
{
public:
    explicit ObservedMimeData(std::shared_ptr<std::function<void()>> onRead) : m_onRead(std::move(onRead)) {}

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (m_onRead && *m_onRead)
            (*m_onRead)();
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    std::shared_ptr<std::function<void()>> m_onRead;
};

} // namespace

LineBreaks systemLineBreaks()
{
#if defined(Q_OS_WIN)
    return LineBreaks::CrLf;
#else
    return LineBreaks::Lf;
#endif
}

QString withLineBreaks(const QString &text, LineBreaks breaks)
{
    QString out;
    out.reserve(text.size());
    const QLatin1String lineBreak = breaks == LineBreaks::CrLf ? QLatin1String("\r\n") : QLatin1String("\n");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += lineBreak;
        } else if (c == QLatin1Char('\n')) {
            out += lineBreak;
        } else {
            out += c;
        }
    }
    return out;
}

ClipboardWriter::ClipboardWriter(QClipboard *clipboard, LineBreaks breaks)
    : m_ownClipboard(std::make_unique<platform::QtSystemClipboard>(clipboard)), m_clipboard(m_ownClipboard.get()),
      m_breaks(breaks), m_readHandler(std::make_shared<std::function<void()>>())
{
}

ClipboardWriter::ClipboardWriter(platform::SystemClipboard &clipboard, LineBreaks breaks)
    : m_clipboard(&clipboard), m_breaks(breaks), m_readHandler(std::make_shared<std::function<void()>>())
{
}

ClipboardWriter::~ClipboardWriter()
{
    // The data on the clipboard outlives the writer; whoever asked to hear
    // of reads may not.
    *m_readHandler = {};
}

bool ClipboardWriter::putText(const QString &memoryText)
{
    const QString text = withLineBreaks(memoryText, m_breaks);
    if (m_content == Content::Text && m_text == text && stillHoldsOurData())
        return true;
    auto *data = new ObservedMimeData(m_readHandler);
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
    auto *data = new ObservedMimeData(m_readHandler);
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

bool ClipboardWriter::putSelectionText(const QString &memoryText)
{
    auto *data = new ObservedMimeData(m_readHandler);
    data->setText(withLineBreaks(memoryText, m_breaks));
    return m_clipboard->setSelectionMimeData(data);
}

QString ClipboardWriter::textBeforeOurs()
{
    if (!stillHoldsOurData())
        m_foreignText = m_clipboard->text();
    return m_foreignText;
}

void ClipboardWriter::setReadHandler(std::function<void()> handler)
{
    *m_readHandler = std::move(handler);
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
