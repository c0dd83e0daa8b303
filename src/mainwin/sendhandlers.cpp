#include "mainwin/sendhandlers.h"

#include "mainwin/commandmenu.h"
#include "mainwin/form1.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "send/clipboardwriter.h"
#include "send/pastesequencer.h"
#include "store/datadir.h"
#include "store/snippets.h"
#include "widgets/picturebox.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mainwin {
SendHandlers::SendHandlers(Form1 &window)
    : QObject(&window), w(window), m_clipboard(std::make_unique<send::ClipboardWriter>()),
      m_paste(std::make_unique<send::PasteSequencer>(*window.platform().keys))
{
    w.List1->viewport()->installEventFilter(this);
    w.Text1->viewport()->installEventFilter(this);
    w.List2->viewport()->installEventFilter(this);
    w.Text1->setContextMenuPolicy(Qt::NoContextMenu);
    connect(w.Image2, &PictureBox::pressed, this, [this] { imagePressed(); });
    connect(w.Image2, &PictureBox::released, this, [this](Qt::MouseButton b) { imageReleased(b); });
    connect(w.Image2, &PictureBox::doubleClicked, this, [this] { imageDoubleClicked(); });
    connect(m_paste.get(), &send::PasteSequencer::unavailable, &w, &Form1::showNotice);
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
    if (watched == w.List1->viewport())
        return listEvent(event);
    if (watched == w.Text1->viewport())
        return textEvent(event);
    if (watched == w.List2->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        w.menu().hide();
    return false;
}

bool SendHandlers::listEvent(QEvent *event)
{
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    const QPointF inList = w.List1->viewport()->mapTo(w.List1, mouse->position().toPoint());
    const int x = pointToTwips(inList.x()), y = pointToTwips(inList.y());
    Form1State &state = w.state();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::RightButton) {
            // What a left press and release at the pointer would do: select
            // the entry there (previewing it), copy it, end the drag.
            const QModelIndex index = w.List1->indexAt(mouse->position().toPoint());
            if (index.isValid()) {
                if (index.row() == w.List1->currentRow())
                    w.items().List1_Click();
                else
                    w.List1->setCurrentRow(index.row());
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
        if (mouse->button() == Qt::LeftButton && w.Command1->isHidden() && w.List1->currentItem() &&
            !w.List1->currentItem()->text().isEmpty())
            paste();
        return false;
    default:
        return false;
    }
}

bool SendHandlers::textEvent(QEvent *event)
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
            w.items().Text1_Click();
        return false;
    default:
        return false;
    }
}

void SendHandlers::imagePressed()
{
    if (w.items().missingNoticeShown())
        return;
    const QImage image = w.items().pictureForSending();
    if (image.isNull())
        m_clipboard->clear();
    else
        m_clipboard->putImage(image);
}

void SendHandlers::imageReleased(Qt::MouseButton button)
{
    if (button == Qt::RightButton && !w.items().missingNoticeShown())
        w.platform().shell->openPicture(w.Image2->tag());
}

void SendHandlers::imageDoubleClicked()
{
    if (!w.items().missingNoticeShown())
        paste();
}

} // namespace mainwin
