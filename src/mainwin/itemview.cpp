#include "itemview.h"

#include "datadir.h"
#include "send/pictureloader.h"

#include "form1.h"
#include "layout.h"
#include "picturebox.h"
#include "profile.h"
#include "snippets.h"
#include "tabbar.h"

#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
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

ItemView::ItemView(Form1 &window) : w(window) {}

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

void ItemView::showMissingNotice(const QString &path)
{
    w.Image2->setImage(QImage());
    frame1.top = (image2.height - kFrame1Height) / 2 + image2.top;
    frame1.left = (text1.width - kFrame1Width) / 2;
    place(w.Frame1, frame1);
    w.Frame1->show();
    w.Frame1->raise();
    m_noticeShown = true;
    w.Label1->setToolTip(QStringLiteral("丢失图片原地址:") + path);
    w.Image2->setTag(QString());
}

void ItemView::showtu()
{
    if (!w.List2->isHidden()) {
        w.Image2->hide();
        w.Text1->hide();
        return;
    }
    if (!w.state().previewShown)
        return;
    if (!store::isPictureSnippet(m_previewText)) {
        w.Frame1->hide();
        m_noticeShown = false;
        showPicture(false);
        return;
    }
    const QString path = store::picturePath(m_previewText);
    const QString file = store::resolvePicturePath(w.dataDir(), path);
    const QFileInfo info(file);
    const QImage image = (!file.isEmpty() && info.isFile() && !info.isHidden()) ? send::loadPicture(file) : QImage();
    if (!image.isNull()) {
        w.Frame1->hide();
        m_noticeShown = false;
        w.Image2->setImage(image);
        w.Image2->setTag(file);
    } else {
        showMissingNotice(path);
    }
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
