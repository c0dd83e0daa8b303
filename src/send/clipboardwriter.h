// Puts snippets on the system clipboard without retaking it needlessly.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QClipboard;
class QMimeData;

namespace platform {
class SystemClipboard;
}

namespace send {

// How the line breaks of text on the clipboard are written.
enum class LineBreaks {
    Lf,   // LF: X11 and Wayland programs expect it
    CrLf, // CR LF: Windows' CF_TEXT
};
// What this system's clipboard expects: CR LF on Windows, LF elsewhere.
LineBreaks systemLineBreaks();
// `text` with every line break (CR LF, a lone CR or a lone LF) written as
// `breaks` says.
QString withLineBreaks(const QString &text, LineBreaks breaks);

// Puts text or a picture on the clipboard. When the clipboard still holds
// exactly what this writer put there last, it is left alone: retaking it
// right after a paste makes the pasting program's pending data request fail
// ("SelectionRequest too old" on X11).
class ClipboardWriter
{
public:
    // Writes to Qt's `clipboard`, QGuiApplication's when null, with line
    // breaks as `breaks` says.
    explicit ClipboardWriter(QClipboard *clipboard = nullptr, LineBreaks breaks = systemLineBreaks());
    // Writes to the clipboard a platform backend reaches; it must outlive
    // the writer.
    explicit ClipboardWriter(platform::SystemClipboard &clipboard, LineBreaks breaks = systemLineBreaks());
    ~ClipboardWriter();

    // Puts `text` on as plain text, its line breaks (CR LF in the memory
    // form) written as the writer's convention says. Returns true (the
    // clipboard holds the text afterwards).
    bool putText(const QString &text);
    // Puts `image` on as an image (Qt offers image/png and the other image
    // types). A null image is refused: false, the clipboard is left as it is.
    bool putImage(const QImage &image);
    // Empties the clipboard.
    void clear();
    // Puts `text` on the selection as well (X11's PRIMARY, which xterm's
    // Shift+Insert pastes); false where there is none.
    bool putSelectionText(const QString &text);
    // The text the clipboard held before this writer put something there:
    // read now when the clipboard holds another program's data, else the
    // text read when it last did (empty when it held no text).
    QString textBeforeOurs();
    // Runs `handler` whenever a program reads what this writer put on the
    // clipboard or the selection (the chat fetching a paste).
    void setReadHandler(std::function<void()> handler);

private:
    // What the last put placed on the clipboard.
    enum class Content { None, Text, Image };

    // True when the clipboard still holds the data this writer set last.
    bool stillHoldsOurData() const;
    // Hands `data` to the clipboard and notes it as ours.
    void place(QMimeData *data, Content content);

    std::unique_ptr<platform::SystemClipboard> m_ownClipboard; // Qt's, when the writer made it
    platform::SystemClipboard *m_clipboard;
    LineBreaks m_breaks;
    QPointer<QMimeData> m_placed; // the data set last; null once the clipboard dropped it
    Content m_content = Content::None;
    QString m_text;        // the text put last, when m_content is Text
    QImage m_image;        // the image put last, when m_content is Image
    QString m_foreignText; // the clipboard's text before ours, see textBeforeOurs()
    std::shared_ptr<std::function<void()>> m_readHandler;
};

} // namespace send
