#include "itemview.h"

#include "datadir.h"
#include "entrytooltips.h"
#include "send/pictureloader.h"

#include "layout.h"
#include "mainwindow.h"
#include "picturebox.h"
#include "profile.h"
#include "snippets.h"
#include "tabbar.h"
#include "undoline.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mainwin {
namespace {

void place(QWidget *widget, const TwipsRect &r, int topOffsetPx = 0)
{
    widget->setGeometry(toPixels(r.left), toPixels(r.top) + topOffsetPx, qMax(0, toPixels(r.width)),
                        qMax(0, toPixels(r.height) - topOffsetPx));
}

} // namespace

ItemView::ItemView(MainWindow &window)
    : w(window),
      m_entryTips(std::make_unique<EntryToolTips>(w.itemList, [this](int row) { return entryFullText(row); }))
{
}

ItemView::~ItemView() = default;

QString ItemView::entryFullText(int row) const
{
    const QListWidgetItem *item = w.itemList->item(row);
    if (!item)
        return QString();
    const QString content = store::toMemoryForm(
        ReadINI(QString::number(w.state().currentCategory), QString::number(row + 1), QString(), w.kjPath()));
    if (store::isPictureSnippet(content) || store::listDisplayString(content) != item->text())
        return item->text();
    return content;
}

void ItemView::apply()
{
    const int barPx = w.writeErrorBar->isHidden() ? 0 : w.writeErrorBar->height();
    place(w.itemList, listRect, barPx);
    place(w.categoryOrderList, categoryOrderRect, barPx);
    place(w.previewEdit, previewRect);
    place(w.previewPictureBox, pictureRect);
    place(w.pictureNotice, noticeRect);
    if (barPx)
        w.writeErrorBar->setGeometry(toPixels(listRect.left), toPixels(listRect.top), qMax(0, toPixels(listRect.width)),
                                     barPx);
    placeUndoLine();
}

void ItemView::placeUndoLine()
{
    // Over the foot of the list that is shown, inside its frame and left of
    // its scroll bar. Nothing moves when the line comes or goes, so a click
    // aimed at an entry lands on that entry.
    if (w.undoLine->isHidden())
        return;
    const QListWidget *list = w.categoryOrderList->isHidden() ? w.itemList : w.categoryOrderList;
    const QRect area(list->mapTo(&w, list->viewport()->geometry().topLeft()), list->viewport()->size());
    const int height = qMin(w.undoLine->height(), area.height());
    w.undoLine->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
    w.undoLine->raise();
}

void ItemView::setPreviewText(const QString &text)
{
    m_previewText = text;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    w.previewEdit->setPlainText(shown);
}

int ItemView::fillList(int category)
{
    const QStringList items = store::readCategoryItems(w.kjPath(), category);
    QStringList entries;
    entries.reserve(items.size());
    for (const QString &item : items)
        entries.append(store::listDisplayString(item));
    w.itemList->addItems(entries);
    if (w.itemList->count() > 0)
        w.itemList->setCurrentRow(0);
    return w.itemList->count();
}

void ItemView::onItemSelected()
{
    if (!w.upButton->isHidden())
        return;
    const QString value = ReadINI(QString::number(w.state().currentCategory),
                                  QString::number(w.itemList->currentRow() + 1), QString(), w.kjPath());
    setPreviewText(store::toMemoryForm(value));
    showPreview();
}

void ItemView::showPicture(bool show)
{
    w.previewPictureBox->setVisible(show);
    w.previewEdit->setVisible(!show);
}

void ItemView::showPictureProblem(send::PictureStatus status, const QString &path)
{
    w.previewPictureBox->setImage(QImage());
    w.pictureNoticeText->setText(send::pictureProblemText(status));
    w.pictureNoticeText->adjustSize();
    if (w.state().previewShown) {
        noticeRect.top = (pictureRect.height - kNoticeHeight) / 2 + pictureRect.top;
        noticeRect.left = (previewRect.width - kNoticeWidth) / 2;
    } else {
        // No preview box: the notice sits at the foot of the list.
        noticeRect.top = listRect.top + listRect.height - kNoticeHeight - kHiddenNoticeMargin;
        noticeRect.left = (listRect.width - kNoticeWidth) / 2;
    }
    place(w.pictureNotice, noticeRect);
    w.pictureNotice->show();
    w.pictureNotice->raise();
    m_noticeShown = true;
    w.pictureNoticeText->setToolTip(status == send::PictureStatus::Missing ? QStringLiteral("丢失图片原地址:") + path
                                                                           : path);
    w.previewPictureBox->setTag(QString());
}

QSize ItemView::previewBox() const
{
    if (!w.state().previewShown)
        return QSize();
    return QSize(toPixels(pictureRect.width), toPixels(pictureRect.height)) * w.previewPictureBox->devicePixelRatioF();
}

void ItemView::loadPicture()
{
    const QString path = store::picturePath(m_previewText);
    const QString file = store::resolvePicturePath(w.dataDir(), path);
    const send::Picture picture = m_picture.preview(file, previewBox());
    if (picture.status != send::PictureStatus::Loaded) {
        showPictureProblem(picture.status, path);
        return;
    }
    hidePictureNotice();
    if (w.previewPictureBox->image().cacheKey() != picture.image.cacheKey())
        w.previewPictureBox->setImage(picture.image);
    w.previewPictureBox->setTag(file);
}

QImage ItemView::pictureForSending()
{
    if (!store::isPictureSnippet(m_previewText))
        return QImage();
    const QString path = store::picturePath(m_previewText);
    const send::Picture picture = m_picture.full(store::resolvePicturePath(w.dataDir(), path));
    if (picture.status != send::PictureStatus::Loaded) {
        showPictureProblem(picture.status, path);
        return QImage();
    }
    return picture.image;
}

void ItemView::showPreview()
{
    if (!w.categoryOrderList->isHidden()) {
        w.previewPictureBox->hide();
        w.previewEdit->hide();
        return;
    }
    if (!w.state().previewShown) {
        // Nothing is shown, but a picture snippet's picture is still read:
        // sending and the item editor take it from here, and a file that
        // can't be read gets its notice now.
        if (store::isPictureSnippet(m_previewText)) {
            loadPicture();
        } else {
            m_picture.dropFull();
            hidePictureNotice();
        }
        return;
    }
    if (!store::isPictureSnippet(m_previewText)) {
        m_picture.dropFull();
        hidePictureNotice();
        showPicture(false);
        return;
    }
    loadPicture();
    showPicture(true);
}

void ItemView::splitWithPreview()
{
    SplitInput in;
    in.previewShown = true;
    in.outerHeight = w.outerHeight();
    in.clientHeight = w.clientHeight();
    in.screenHeight = w.screenHeight();
    in.helpTop = w.tabs().tabTop(0);
    in.listTop = listRect.top;
    const ListSplit split = splitListAndPreview(in);
    listRect.height = split.listHeight;
    previewRect.height = split.textHeight;
    previewRect.top = split.textTop;
}

void ItemView::layoutListAndPreview()
{
    const int width = listWidths(w.clientWidth()).listWidth;
    listRect.width = width;
    previewRect.width = width;
    pictureRect.width = width;
    if (w.state().previewShown) {
        splitWithPreview();
    } else {
        listRect.height = w.clientHeight() - listRect.top;
    }
    categoryOrderRect.left = listRect.left;
    previewRect.left = listRect.left;
    w.upButton->hide();
    w.downButton->hide();
    w.deleteButton->hide();
    w.leaveButton->hide();
    if (!w.categoryOrderList->isHidden()) {
        if (w.categoryOrderList->count() > 0 && w.categoryOrderList->currentRow() >= 0)
            w.state().currentCategory = w.categoryOrderList->currentRow() + 1;
        w.categoryOrderList->hide();
        w.tabs().click(w.state().currentCategory);
    }
    pictureRect = previewRect;
    apply();
    showPreview();
}

void ItemView::hidePictureNotice()
{
    w.pictureNotice->hide();
    m_noticeShown = false;
}

void ItemView::onPreviewClicked()
{
    w.hideMenu();
}

} // namespace mainwin
