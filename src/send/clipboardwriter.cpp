// Puts snippets on the system clipboard without retaking it needlessly.
#include "send/clipboardwriter.h"

#include "platform/systemclipboard.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMimeData>
#include <QtConcurrent/QtConcurrentRun>

namespace send {

namespace {

// PNG's "quality" in Qt picks zlib's level: 80 is level 1, the fastest
// that compresses.
constexpr int kFastPngQuality = 80;

// Qt's own name of an image on the clipboard.
const QString kQtImageType = QStringLiteral("application/x-qt-image");

// A picture on the clipboard with its PNG made beforehand; Qt asks for the
// data on this thread when another program wants it.
// Clipboard data that tells when a program reads it.
class ObservedMimeData : public QMimeData
{
public:
    explicit ObservedMimeData(std::shared_ptr<std::function<void()>> onRead) : m_onRead(std::move(onRead)) {}

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        noteRead();
        return QMimeData::retrieveData(mimeType, type);
    }
    void noteRead() const
    {
        if (m_onRead && *m_onRead)
            (*m_onRead)();
    }

private:
    std::shared_ptr<std::function<void()>> m_onRead;
};

class PictureData : public ObservedMimeData
{
public:
    PictureData(const QImage &image, const QByteArray &png, std::shared_ptr<std::function<void()>> onRead)
        : ObservedMimeData(std::move(onRead)), m_image(image), m_png(png)
    {
    }

    QStringList formats() const override
    {
        // Qt's own image type would let Qt offer, on X11 and Wayland, every
        // image type it can write, each encoded on this thread when asked
        // for; only the native clipboard of Windows needs it (for CF_DIB).
#if defined(Q_OS_WIN)
        return {kClipboardPngType, kQtImageType};
#else
        return {kClipboardPngType};
#endif
    }
    bool hasFormat(const QString &type) const override
    {
        return formats().contains(type);
    }

protected:
    QVariant retrieveData(const QString &type, QMetaType) const override
    {
        noteRead();
        if (type == kClipboardPngType)
            return m_png;
        if (type == kQtImageType && hasFormat(type))
            return m_image;
        return QVariant();
    }

private:
    QImage m_image;
    QByteArray m_png;
};

} // namespace

QByteArray clipboardPng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(kFastPngQuality);
    return writer.write(image) ? bytes : QByteArray();
}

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
    dropPending();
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
    const bool same = m_content == Content::Image && (m_image.cacheKey() == image.cacheKey() || m_image == image);
    if (same && (pending() || stillHoldsOurData()))
        return true;
    dropPending();
    // Nothing older is pasted meanwhile.
    m_clipboard->clear();
    m_placed = nullptr;
    m_text.clear();
    m_image = image;
    m_content = Content::Image;
    m_pending = std::make_unique<QFutureWatcher<QByteArray>>();
    QFutureWatcher<QByteArray> *watcher = m_pending.get();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (watcher != m_pending.get())
            return;
        const QByteArray png = watcher->result();
        m_pending.release()->deleteLater();
        if (png.isEmpty()) {
            m_content = Content::None;
            m_image = QImage();
            return;
        }
        place(new PictureData(m_image, png, m_readHandler), Content::Image);
        emit placed();
    });
    watcher->setFuture(QtConcurrent::run([image] { return clipboardPng(image); }));
    return true;
}

void ClipboardWriter::dropPending()
{
    // Its encoding ends unseen; the watcher goes with the signal it has yet
    // to give.
    if (!m_pending)
        return;
    m_pending.reset();
    emit dropped();
}

void ClipboardWriter::clear()
{
    dropPending();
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
