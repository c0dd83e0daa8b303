#include "mainwin/itemview.h"

#include "mainwin/entrytooltips.h"
#include "send/pictureloader.h"
#include "store/datadir.h"

#include "mainwin/form1.h"
#include "mainwin/layout.h"
#include "mainwin/tabbar.h"
#include "store/profile.h"
#include "store/snippets.h"
#include "widgets/picturebox.h"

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

ItemView::ItemView(Form1 &window)
    : w(window), m_entryTips(std::make_unique<EntryToolTips>(w.List1, [this](int row) { return entryFullText(row); }))
{
}

ItemView::~ItemView() = default;

QString ItemView::entryFullText(int row) const
{
    const QListWidgetItem *item = w.List1->item(row);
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
    place(w.List1, list1, barPx);
    place(w.List2, list2, barPx);
    place(w.Text1, text1);
    place(w.Image2, image2);
    place(w.Frame1, frame1);
    if (barPx)
        w.writeErrorBar->setGeometry(toPixels(list1.left), toPixels(list1.top), qMax(0, toPixels(list1.width)), barPx);
}

void ItemView::setPreviewText(const QString &text)
{
    m_previewText = text;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    w.Text1->setPlainText(shown);
}

int ItemView::fillList(int category)
{
    const QStringList items = store::readCategoryItems(w.kjPath(), category);
    QStringList entries;
    entries.reserve(items.size());
    for (const QString &item : items)
        entries.append(store::listDisplayString(item));
    w.List1->addItems(entries);
    if (w.List1->count() > 0)
        w.List1->setCurrentRow(0);
    return w.List1->count();
}

void ItemView::List1_Click()
{
    if (!w.Command1->isHidden())
        return;
    const QString value = ReadINI(QString::number(w.state().currentCategory),
                                  QString::number(w.List1->currentRow() + 1), QString(), w.kjPath());
    setPreviewText(store::toMemoryForm(value));
    showtu();
}

void ItemView::showPicture(bool show)
{
    w.Image2->setVisible(show);
    w.Text1->setVisible(!show);
}

void ItemView::showPictureProblem(send::PictureStatus status, const QString &path)
{
    w.Image2->setImage(QImage());
    w.Label1->setText(send::pictureProblemText(status));
    w.Label1->adjustSize();
    if (w.state().previewShown) {
        frame1.top = (image2.height - kFrame1Height) / 2 + image2.top;
        frame1.left = (text1.width - kFrame1Width) / 2;
    } else {
        // No preview box: the notice sits at the foot of the list.
        frame1.top = list1.top + list1.height - kFrame1Height - kHiddenNoticeMargin;
        frame1.left = (list1.width - kFrame1Width) / 2;
    }
    place(w.Frame1, frame1);
    w.Frame1->show();
    w.Frame1->raise();
    m_noticeShown = true;
    w.Label1->setToolTip(status == send::PictureStatus::Missing ? QStringLiteral("丢失图片原地址:") + path : path);
    w.Image2->setTag(QString());
}

QSize ItemView::previewBox() const
{
    if (!w.state().previewShown)
        return QSize();
    return QSize(toPixels(image2.width), toPixels(image2.height)) * w.Image2->devicePixelRatioF();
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
    hideMissingNotice();
    if (w.Image2->image().cacheKey() != picture.image.cacheKey())
        w.Image2->setImage(picture.image);
    w.Image2->setTag(file);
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

void ItemView::showtu()
{
    if (!w.List2->isHidden()) {
        w.Image2->hide();
        w.Text1->hide();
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
            hideMissingNotice();
        }
        return;
    }
    if (!store::isPictureSnippet(m_previewText)) {
        m_picture.dropFull();
        hideMissingNotice();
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
    in.listTop = list1.top;
    const ListSplit split = splitListAndPreview(in);
    list1.height = split.listHeight;
    text1.height = split.textHeight;
    text1.top = split.textTop;
}

void ItemView::buju3()
{
    const int width = listWidths(w.clientWidth()).listWidth;
    list1.width = width;
    text1.width = width;
    image2.width = width;
    if (w.state().previewShown) {
        splitWithPreview();
    } else {
        list1.height = w.clientHeight() - list1.top;
    }
    list2.left = list1.left;
    text1.left = list1.left;
    w.Command1->hide();
    w.Command2->hide();
    w.Command3->hide();
    w.Command4->hide();
    if (!w.List2->isHidden()) {
        if (w.List2->count() > 0 && w.List2->currentRow() >= 0)
            w.state().currentCategory = w.List2->currentRow() + 1;
        w.List2->hide();
        w.tabs().click(w.state().currentCategory);
    }
    image2 = text1;
    apply();
    showtu();
}

void ItemView::hideMissingNotice()
{
    w.Frame1->hide();
    m_noticeShown = false;
}

void ItemView::Text1_Click()
{
    w.hideMenu();
}

} // namespace mainwin
