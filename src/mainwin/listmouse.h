// The mouse on the item list, the preview text box and the picture box: a
// press or release copies the snippet, a double-click pastes it into the
// window that has the keyboard focus; a left drag on the list moves the
// window, and a right click selects the entry under the pointer before it
// asks for the command menu there.
#pragma once

#include "mainwin/reorder.h"

#include <QObject>

#include <functional>

namespace platform {
class ShellOpener;
}
namespace store {
class Library;
}

namespace mainwin {

class ItemView;
class SnippetSender;
class WindowDrag;

class ListMouse : public QObject
{
    Q_OBJECT
public:
    // Watches the mouse areas of `items`, sending through `sender` and
    // dragging through `drag`; pictures open through `shell`, relative to
    // the folder of `files`. No paste in a reorder mode (`reorderMode`).
    ListMouse(ItemView &items, SnippetSender &sender, WindowDrag &drag, platform::ShellOpener &shell,
              const store::Library &files, std::function<ReorderMode::Mode()> reorderMode, QObject *parent = nullptr);

signals:
    // A mouse button was pressed on the list or the preview.
    void pressed();
    // A right button was released over the list, at (x, y) in its twips.
    void menuRequested(int x, int y);
    // A click on the list that closes the command menu.
    void menuDismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool listEvent(QEvent *event);
    bool previewEvent(QEvent *event);
    void picturePressed();
    void pictureReleased(Qt::MouseButton button);
    void pictureDoubleClicked();

    ItemView &m_items;
    SnippetSender &m_sender;
    WindowDrag &m_drag;
    platform::ShellOpener &m_shell;
    const store::Library &m_files;
    std::function<ReorderMode::Mode()> m_reorderMode;
};

} // namespace mainwin
