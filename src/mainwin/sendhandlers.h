// The mouse handlers through which snippets are sent: a press or release on
// the item list or the preview copies the snippet, a double-click pastes it
// into the window that has the keyboard focus; the list also drags the
// window and selects the entry under a right-click before the menu opens.
#pragma once

#include <QObject>

#include <memory>

namespace send {
class ClipboardWriter;
class PasteSequencer;
} // namespace send

namespace mainwin {

class MainWindow;

class SendHandlers : public QObject
{
    Q_OBJECT
public:
    explicit SendHandlers(MainWindow &window);
    ~SendHandlers() override;

    // Puts the preview on the clipboard: the picture for a picture snippet,
    // else the preview text.
    void copyPreview();
    // Synthesises the paste keystroke; false when one is under way or keys
    // can't be synthesised here.
    bool paste();
    // Whether a paste keystroke is under way.
    bool pasting() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool listEvent(QEvent *event);
    bool previewEvent(QEvent *event);
    void picturePressed();
    void pictureReleased(Qt::MouseButton button);
    void pictureDoubleClicked();

    MainWindow &w;
    std::unique_ptr<send::ClipboardWriter> m_clipboard;
    std::unique_ptr<send::PasteSequencer> m_paste;
    bool m_pasteWhenPlaced = false; // a paste waits for a picture's PNG
};

} // namespace mainwin
