/*
 * Turns mouse events on the item list, the preview text and the picture box into clipboard writes
 * and paste keystrokes. List and preview events come through eventFilter, which sorts them by
 * area, while the picture box reports by signals. The press or release before a double-click has
 * already filled the clipboard, so paste() only has to send the keys. A picture may still be
 * pending at that moment: m_pasteWhenPlaced then holds the paste until the writer reports the
 * picture placed, or forgets it when the picture is dropped.
 */
#include "mainwin/sendhandlers.h"

#include "mainwin/commandmenu.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/mainwindow.h"
#include "mainwin/reorder.h"
#include "mainwin/searchpanel.h"
#include "mainwin/windowdrag.h"
#include "send/clipboardwriter.h"
#include "send/pastesequencer.h"
#include "store/datadir.h"
#include "store/snippets.h"

#include <QMouseEvent>

#include <utility>

namespace mainwin {
SendHandlers::SendHandlers(MainWindow &window)
    : QObject(&window), w(window), m_clipboard(std::make_unique<send::ClipboardWriter>(*window.platform().clipboard)),
      m_paste(std::make_unique<send::PasteSequencer>(*window.platform().keys))
{
    w.items().watchMouse(this);
    connect(&w.items(), &ItemView::picturePressed, this, [this] { picturePressed(); });
    connect(&w.items(), &ItemView::pictureReleased, this, [this](Qt::MouseButton b) { pictureReleased(b); });
    connect(&w.items(), &ItemView::pictureDoubleClicked, this, [this] { pictureDoubleClicked(); });
    connect(m_paste.get(), &send::PasteSequencer::unavailable, &w, &MainWindow::showNotice);
    // A picture is on the clipboard once its PNG is made: a paste asked for
    // meanwhile goes then.
    connect(m_clipboard.get(), &send::ClipboardWriter::placed, this, [this] {
        // The flag is cleared before the keys start, so one request gives one paste, and a picture
        // placed later by a plain click pastes nothing.
        if (std::exchange(m_pasteWhenPlaced, false))
            m_paste->start();
    });
    // A paste waiting for a picture is for that picture only.
    connect(m_clipboard.get(), &send::ClipboardWriter::dropped, this, [this] { m_pasteWhenPlaced = false; });
}

// Defaulted here because the header only forward-declares the two send classes, and unique_ptr
// needs their full types to delete them.
SendHandlers::~SendHandlers() = default;

bool SendHandlers::pasting() const
{
    return m_paste->isRunning() || m_pasteWhenPlaced;
}

bool SendHandlers::paste()
{
    // Keys sent now would paste what the clipboard held before the picture. True means the paste
    // is accepted, though no key has gone yet; asking again while it waits still gives a single
    // paste.
    if (m_clipboard->pending()) {
        m_pasteWhenPlaced = true;
        return true;
    }
    return m_paste->start();
}

void SendHandlers::copyPreview()
{
    const QString preview = w.items().previewText();
    if (store::isPictureSnippet(preview)) {
        const QImage image = w.items().pictureForSending();
        // An unreadable picture empties the clipboard, so that the next paste can't send the
        // snippet copied before it.
        if (image.isNull())
            m_clipboard->clear();
        else
            m_clipboard->putImage(image);
    } else {
        m_clipboard->putText(preview);
    }
}

bool SendHandlers::eventFilter(QObject *watched, QEvent *event)
{
    // Working with the mouse while a search is typed: the focus goes back
    // first, so that a paste reaches the chat window, not the search field.
    if (event->type() == QEvent::MouseButtonPress && w.items().areaOf(watched) != ItemView::Area::Other)
        w.search().endTyping();
    switch (w.items().areaOf(watched)) {
    case ItemView::Area::List:
        return listEvent(event);
    case ItemView::Area::Preview:
        return previewEvent(event);
    case ItemView::Area::Other:
        break;
    }
    return false;
}

bool SendHandlers::listEvent(QEvent *event)
{
    // Events without a mouse position, such as paints and key presses, go on to the widget
    // untouched.
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    const QPointF inList = w.items().listPoint(mouse->position().toPoint());
    const int x = pointToTwips(inList.x()), y = pointToTwips(inList.y());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::RightButton) {
            // What a left press and release at the pointer would do: select
            // the entry there (previewing it), copy it, end the drag.
            w.items().selectRowAt(mouse->position().toPoint());
            // Reads the preview, so the entry under the pointer must be selected first.
            copyPreview();
            w.drag().end();
            w.menu().hide();
            return true;
        }
        if (mouse->button() == Qt::LeftButton)
            w.drag().begin(mouse->globalPosition());
        // False lets the list handle the press itself; a right press was dealt with above and
        // stops there.
        return false;
    case QEvent::MouseMove:
        // buttons() holds what is down during a move, where button() names none. The comparison is
        // exact: with left and right both held the window doesn't follow.
        return mouse->buttons() == Qt::LeftButton && w.drag().follow(mouse->globalPosition());
    case QEvent::MouseButtonRelease:
        copyPreview();
        if (mouse->button() == Qt::RightButton) {
            w.menu().openFromList(x, y);
            return true;
        }
        if (mouse->button() == Qt::LeftButton) {
            w.drag().end();
            w.menu().hide();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        // The release before this event has copied the entry. An empty entry, or a list being
        // reordered, pastes nothing.
        if (mouse->button() == Qt::LeftButton && w.reorder().mode() == ReorderMode::Mode::Off &&
            !w.items().currentEntryText().isEmpty())
            paste();
        return false;
    default:
        return false;
    }
}

bool SendHandlers::previewEvent(QEvent *event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    const QString preview = w.items().previewText();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (preview.isEmpty())
            m_clipboard->clear();
        else
            m_clipboard->putText(preview);
        return false;
    case QEvent::MouseButtonDblClick:
        if (!preview.isEmpty())
            paste();
        return false;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::RightButton && store::isPictureSnippet(preview))
            w.platform().shell->openPicture(store::resolvePicturePath(w.dataDir(), store::picturePath(preview)));
        if (mouse->button() == Qt::LeftButton)
            w.items().onPreviewClicked();
        return false;
    default:
        return false;
    }
}

void SendHandlers::picturePressed()
{
    // The picture box reports by signal, so the focus is given back here as eventFilter does for
    // the other areas.
    w.search().endTyping();
    if (w.items().pictureNoticeShown())
        return;
    const QImage image = w.items().pictureForSending();
    if (image.isNull())
        m_clipboard->clear();
    else
        m_clipboard->putImage(image);
}

void SendHandlers::pictureReleased(Qt::MouseButton button)
{
    if (button == Qt::RightButton && !w.items().pictureNoticeShown())
        w.platform().shell->openPicture(w.items().pictureFile());
}

void SendHandlers::pictureDoubleClicked()
{
    // With the notice shown, picturePressed left the clipboard as it was, so a paste would send
    // something older.
    if (!w.items().pictureNoticeShown())
        paste();
}

} // namespace mainwin
