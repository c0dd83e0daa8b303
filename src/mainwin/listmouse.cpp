#include "mainwin/listmouse.h"

#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/snippetsender.h"
#include "mainwin/windowdrag.h"
#include "platform/shellopener.h"
#include "store/datadir.h"
#include "store/library.h"
#include "store/snippets.h"

#include <QMouseEvent>

namespace mainwin {

ListMouse::ListMouse(ItemView &items, SnippetSender &sender, WindowDrag &drag, platform::ShellOpener &shell,
                     const store::Library &files, std::function<ReorderMode::Mode()> reorderMode, QObject *parent)
    : QObject(parent), m_items(items), m_sender(sender), m_drag(drag), m_shell(shell), m_files(files),
      m_reorderMode(std::move(reorderMode))
{
    m_items.watchMouse(this);
    connect(&m_items, &ItemView::picturePressed, this, [this] { picturePressed(); });
    connect(&m_items, &ItemView::pictureReleased, this, [this](Qt::MouseButton b) { pictureReleased(b); });
    connect(&m_items, &ItemView::pictureDoubleClicked, this, [this] { pictureDoubleClicked(); });
}

bool ListMouse::eventFilter(QObject *watched, QEvent *event)
{
    const ItemView::Area area = m_items.areaOf(watched);
    // Working with the mouse while a search is typed: the focus goes back
    // first (the window ends typing), so that a paste reaches the chat
    // window, not the search field.
    if (event->type() == QEvent::MouseButtonPress && area != ItemView::Area::Other)
        emit pressed();
    switch (area) {
    case ItemView::Area::List:
        return listEvent(event);
    case ItemView::Area::Preview:
        return previewEvent(event);
    case ItemView::Area::Other:
        break;
    }
    return false;
}

bool ListMouse::listEvent(QEvent *event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    const QPointF inList = m_items.listPoint(mouse->position().toPoint());
    const int x = pointToTwips(inList.x()), y = pointToTwips(inList.y());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::RightButton) {
            // What a left press and release at the pointer would do: select
            // the entry there (previewing it), copy it, end the drag.
            m_items.selectRowAt(mouse->position().toPoint());
            m_sender.copyForMenu();
            m_drag.end();
            emit menuDismissed();
            return true;
        }
        if (mouse->button() == Qt::LeftButton)
            m_drag.begin(mouse->globalPosition());
        return false;
    case QEvent::MouseMove:
        return mouse->buttons() == Qt::LeftButton && m_drag.follow(mouse->globalPosition());
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::RightButton) {
            // The menu is what the user wants: this copy is no send.
            m_sender.copyForMenu();
            emit menuRequested(x, y);
            return true;
        }
        m_sender.copyPreview();
        if (mouse->button() == Qt::LeftButton) {
            m_drag.end();
            emit menuDismissed();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton && m_reorderMode() == ReorderMode::Mode::Off &&
            !m_items.currentEntryText().isEmpty())
            m_sender.paste();
        return false;
    default:
        return false;
    }
}

bool ListMouse::previewEvent(QEvent *event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    const QString preview = m_items.previewText();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_sender.copyText(preview);
        return false;
    case QEvent::MouseButtonDblClick:
        if (!preview.isEmpty())
            m_sender.paste();
        return false;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::RightButton && store::isPictureSnippet(preview))
            m_shell.openPicture(store::resolvePicturePath(m_files.dataDir(), store::picturePath(preview)));
        if (mouse->button() == Qt::LeftButton)
            m_items.onPreviewClicked();
        return false;
    default:
        return false;
    }
}

void ListMouse::picturePressed()
{
    emit pressed();
    if (!m_items.pictureNoticeShown())
        m_sender.copyPicture();
}

void ListMouse::pictureReleased(Qt::MouseButton button)
{
    if (button == Qt::RightButton && !m_items.pictureNoticeShown())
        m_shell.openPicture(m_items.pictureFile());
}

void ListMouse::pictureDoubleClicked()
{
    if (!m_items.pictureNoticeShown())
        m_sender.paste();
}

} // namespace mainwin
