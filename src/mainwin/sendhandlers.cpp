#include "sendhandlers.h"

#include "commandmenu.h"
#include "datadir.h"
#include "itemview.h"
#include "layout.h"
#include "mainwindow.h"
#include "picturebox.h"
#include "send/clipboardwriter.h"
#include "send/pastesequencer.h"
#include "snippets.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mainwin {
SendHandlers::SendHandlers(MainWindow &window)
    : QObject(&window), w(window), m_clipboard(std::make_unique<send::ClipboardWriter>()),
      m_paste(std::make_unique<send::PasteSequencer>(*window.platform().keys))
{
    w.itemList->viewport()->installEventFilter(this);
    w.previewEdit->viewport()->installEventFilter(this);
    w.categoryOrderList->viewport()->installEventFilter(this);
    w.previewEdit->setContextMenuPolicy(Qt::NoContextMenu);
    connect(w.previewPictureBox, &PictureBox::pressed, this, [this] { picturePressed(); });
    connect(w.previewPictureBox, &PictureBox::released, this, [this](Qt::MouseButton b) { pictureReleased(b); });
    connect(w.previewPictureBox, &PictureBox::doubleClicked, this, [this] { pictureDoubleClicked(); });
    connect(m_paste.get(), &send::PasteSequencer::unavailable, &w, &MainWindow::showNotice);
}

SendHandlers::~SendHandlers() = default;

bool SendHandlers::pasting() const
{
    return m_paste->isRunning();
}

bool SendHandlers::paste()
{
    return m_paste->start();
}

void SendHandlers::copyPreview()
{
    const QString preview = w.items().previewText();
    if (store::isPictureSnippet(preview)) {
        const QImage image = w.items().pictureForSending();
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
    if (watched == w.itemList->viewport())
        return listEvent(event);
    if (watched == w.previewEdit->viewport())
        return previewEvent(event);
    if (watched == w.categoryOrderList->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        w.menu().hide();
    return false;
}

bool SendHandlers::listEvent(QEvent *event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    const QPointF inList = w.itemList->viewport()->mapTo(w.itemList, mouse->position().toPoint());
    const int x = pointToTwips(inList.x()), y = pointToTwips(inList.y());
    MainWindowState &state = w.state();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::RightButton) {
            // What a left press and release at the pointer would do: select
            // the entry there (previewing it), copy it, end the drag.
            const QModelIndex index = w.itemList->indexAt(mouse->position().toPoint());
            if (index.isValid()) {
                if (index.row() == w.itemList->currentRow())
                    w.items().onItemSelected();
                else
                    w.itemList->setCurrentRow(index.row());
            }
            copyPreview();
            state.dragging = false;
            w.menu().hide();
            return true;
        }
        if (mouse->button() == Qt::LeftButton) {
            state.dragging = true;
            state.dragX = x;
            state.dragY = y;
        }
        return false;
    case QEvent::MouseMove:
        if (mouse->buttons() == Qt::LeftButton && state.dragging) {
            w.moveTo(w.leftTwips() - state.dragX + x, w.topTwips() - state.dragY + y);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        copyPreview();
        if (mouse->button() == Qt::RightButton) {
            w.menu().openFromList(x, y);
            return true;
        }
        if (mouse->button() == Qt::LeftButton) {
            state.dragging = false;
            w.menu().hide();
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton && w.upButton->isHidden() && w.itemList->currentItem() &&
            !w.itemList->currentItem()->text().isEmpty())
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
        w.platform().shell->openPicture(w.previewPictureBox->tag());
}

void SendHandlers::pictureDoubleClicked()
{
    if (!w.items().pictureNoticeShown())
        paste();
}

} // namespace mainwin
