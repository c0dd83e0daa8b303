#include "mainwin/itemview.h"

#include "mainwin/entrymodel.h"
#include "mainwin/entrytooltips.h"
#include "mainwin/listbox.h"
#include "mainwin/placement.h"
#include "mainwin/statusline.h"
#include "mainwin/teamtabs.h"
#include "send/pictureloader.h"
#include "store/datadir.h"
#include "store/library.h"
#include "store/profile.h"
#include "store/profilefile.h"
#include "store/snippets.h"
#include "ui/fonts.h"
#include "widgets/emptyhintlist.h"
#include "widgets/picturebox.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QtMath>

namespace mainwin {

ItemView::ItemView(QWidget &window, const MainWindowState &state, const store::Library &files, const TeamTabs &team,
                   std::function<ReorderMode::Mode()> reorderMode)
    : m_window(window), m_state(state), m_files(files), m_team(team), m_reorderMode(std::move(reorderMode))
{
    createWidgets();
    m_entryTips = std::make_unique<EntryToolTips>(m_list, [this](int row) { return entryFullText(row); });
    connect(m_list, &EmptyHintList::currentRowChanged, this, [this] { onItemSelected(); });
    connect(m_pictureBox, &PictureBox::pressed, this, &ItemView::picturePressed);
    connect(m_pictureBox, &PictureBox::released, this, &ItemView::pictureReleased);
    connect(m_pictureBox, &PictureBox::doubleClicked, this, &ItemView::pictureDoubleClicked);
}

ItemView::~ItemView() = default;

void ItemView::createWidgets()
{
    const QFont listFont = ui::chineseFont(12);

    m_list = new EmptyHintList(&m_window);
    m_list->setObjectName(QStringLiteral("itemList"));
    m_entries = new EntryModel(m_list);
    m_list->setModel(m_entries);
    m_list->setAccessibleName(QStringLiteral("回复列表"));
    m_list->setEmptyHint(emptyListHint(), [this] { return m_reorderMode() == ReorderMode::Mode::Off; });
    // A first start, with neither file in the data folder: the library may
    // still be in a folder of the Windows version.
    m_list->setHintLink(legacyImportOffer(), [this] {
        return !QFileInfo::exists(m_files.snippetFile()) && !QFileInfo::exists(m_files.settingsFile());
    });
    connect(m_list, &EmptyHintList::hintLinkActivated, this, &ItemView::legacyImportRequested);
    m_list->setFont(listFont);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true); // every entry is one line high

    m_previewEdit = new QPlainTextEdit(&m_window);
    m_previewEdit->setObjectName(QStringLiteral("previewEdit"));
    m_previewEdit->setAccessibleName(QStringLiteral("预览"));
    m_previewEdit->setFont(listFont);
    m_previewEdit->setReadOnly(true);
    m_previewEdit->setFocusPolicy(Qt::NoFocus);
    m_previewEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines wrap at the box's width: nothing to scroll sideways, and its two
    // lines of room are never taken by a scroll bar.
    m_previewEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_previewEdit->setContextMenuPolicy(Qt::NoContextMenu);

    m_pictureBox = new PictureBox(&m_window);
    m_pictureBox->setObjectName(QStringLiteral("previewPicture"));
    m_pictureBox->setAccessibleName(QStringLiteral("预览"));
    m_pictureBox->setToolTip(QStringLiteral("鼠标双击发送，右键单击用默认程序打开图片"));

    m_notice = new QFrame(&m_window);
    m_notice->setObjectName(QStringLiteral("pictureNotice"));
    m_notice->setFrameShape(QFrame::NoFrame);
    m_notice->resize(toPixels(kNoticeWidth), toPixels(kNoticeHeight));
    m_noticeText = new QLabel(QStringLiteral("此图片的文件已丢失!"), m_notice);
    m_noticeText->setObjectName(QStringLiteral("pictureNoticeText"));
    m_noticeText->setFont(listFont);
    m_noticeText->setAutoFillBackground(true);
    m_noticeText->setStyleSheet(QStringLiteral("background-color: white;"));
    m_noticeText->move(toPixels(90), toPixels(90));
    m_noticeText->adjustSize();
    m_notice->hide();
}

QString ItemView::emptyListHint()
{
    return QStringLiteral("右键单击这里或点击「帮助」，添加分类和回复");
}

QString ItemView::legacyImportOffer()
{
    return QStringLiteral("导入旧版的 kj.ini…");
}

bool ItemView::offersLegacyImport() const
{
    return m_list->showsHintLink();
}

bool ItemView::showsEmptyHint() const
{
    return m_list->showsEmptyHint();
}

void ItemView::setUpList()
{
    // Entries too long for the list end in "…", as the search results do;
    // the tool tip shows the whole snippet.
    elideEntries(m_list);
    SetListItemHeight(m_list, entryHeight());
}

int ItemView::entryHeight() const
{
    return qMax(roundEven(m_list->font().pointSizeF() + 8), m_list->fontMetrics().height());
}

QString ItemView::entryFullText(int row) const
{
    if (row < 0 || row >= m_entries->rowCount())
        return QString();
    const QString shown = m_entries->text(row);
    const QString content = storedSnippet(m_state.currentCategory, row);
    if (store::isPictureSnippet(content) || store::listDisplayString(content) != shown)
        return shown;
    return content;
}

void ItemView::apply()
{
    emit areasChanged();
}

void ItemView::place(int statusBarPx)
{
    placeInTwips(m_list, m_listArea, statusBarPx);
    placeInTwips(m_previewEdit, m_previewArea);
    placeInTwips(m_pictureBox, m_pictureArea);
    placeInTwips(m_notice, m_noticeArea);
    // A reorder mode begun or ended shows or hides the empty list's hint.
    m_list->refreshEmptyHint();
}

QRect ItemView::listViewportArea() const
{
    return {m_list->mapTo(&m_window, m_list->viewport()->geometry().topLeft()), m_list->viewport()->size()};
}

void ItemView::setPreviewText(const QString &text)
{
    m_previewText = text;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_previewEdit->setPlainText(shown);
}

QImage ItemView::previewImage() const
{
    return m_pictureBox->image();
}

int ItemView::fillList(int category)
{
    return fillListFrom(m_files.snippetFile(), category);
}

int ItemView::fillListFrom(const QString &kjPath, int category)
{
    // Only the category's section is read, and only its lines are found
    // here; the rows shown are decoded as they are painted.
    store::CategoryEntries loaded = store::loadCategoryEntries(kjPath, category);
    m_entries->showLines(std::move(loaded.doc), std::move(loaded.lines));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    return m_list->count();
}

void ItemView::clearList()
{
    m_entries->clear();
}

void ItemView::showNoCategory()
{
    m_entries->clear();
    setPreviewText(QString());
    m_pictureBox->setImage(QImage());
}

QStringList ItemView::entries() const
{
    return m_entries->texts();
}

QString ItemView::entryText(int row) const
{
    return m_entries->text(row);
}

int ItemView::entryCount() const
{
    return m_list->count();
}

int ItemView::currentRow() const
{
    return m_list->currentRow();
}

QString ItemView::currentEntryText() const
{
    return m_entries->text(m_list->currentRow());
}

void ItemView::selectRow(int row)
{
    m_list->setCurrentRow(row);
}

void ItemView::selectRowAt(const QPoint &viewportPos)
{
    const QModelIndex index = m_list->indexAt(viewportPos);
    if (!index.isValid())
        return;
    if (index.row() == m_list->currentRow())
        onItemSelected();
    else
        m_list->setCurrentRow(index.row());
}

QPoint ItemView::listPoint(const QPoint &viewportPos) const
{
    return m_list->viewport()->mapTo(m_list, viewportPos);
}

void ItemView::setEntriesQuietly(const QStringList &entries, int row)
{
    const QSignalBlocker blocker(m_list);
    if (entries != m_entries->texts())
        m_entries->showTexts(entries);
    m_list->setCurrentRow(row);
}

void ItemView::setEntryLinesQuietly(std::shared_ptr<const store::ProfileDocument> doc, std::vector<int> lines,
                                    const QStringList &entries, int row)
{
    const QSignalBlocker blocker(m_list);
    if (entries != m_entries->texts() || !m_entries->moveToLines(doc, lines))
        m_entries->showLines(std::move(doc), std::move(lines));
    m_list->setCurrentRow(row);
}

void ItemView::setEntryText(int row, const QString &text)
{
    m_entries->setText(row, text);
}

void ItemView::moveCurrentEntry(int insertAt, int removeAt, int selectRow)
{
    // As the category order list does it: no preview for the rows passed
    // on the way, only for the one selected at the end.
    const int current = m_list->currentRow();
    {
        const QSignalBlocker blocker(m_list);
        m_entries->insertCopy(insertAt, current);
        m_entries->removeEntry(removeAt);
        m_list->setCurrentRow(-1);
    }
    m_list->setCurrentRow(selectRow);
}

void ItemView::removeEntry(int row)
{
    // Removing the current entry would make a neighbour current (and
    // preview it) while the entry is still listed, and the selection made
    // afterwards would then change nothing.
    {
        const QSignalBlocker blocker(m_list);
        m_entries->removeEntry(row);
        m_list->setCurrentRow(-1);
    }
    const int next = rowSelectedAfterRemoving(row, m_list->count());
    if (next >= 0)
        m_list->setCurrentRow(next);
}

void ItemView::onItemSelected()
{
    if (m_reorderMode() != ReorderMode::Mode::Off)
        return;
    setPreviewText(storedSnippet(m_state.currentCategory, m_list->currentRow()));
    showPreview();
}

QString ItemView::storedSnippet(int category, int row) const
{
    if (m_team.shownCategory() > 0)
        return m_team.storedSnippet(row);
    // The row's own line, when the section it was listed from is the one
    // kj.ini holds now (the store gives the same document while the file is
    // unchanged): no looking up of its key among thousands.
    const int line = category == m_state.currentCategory ? m_entries->lineOf(row) : -1;
    if (line >= 0) {
        const store::LoadedProfile section =
            store::loadProfileSection(m_files.snippetFile(), QString::number(category));
        if (section.doc == m_entries->document())
            return store::toMemoryForm(section.doc->value(line));
    }
    return store::toMemoryForm(
        store::readValue(m_files.snippetFile(), QString::number(category), QString::number(row + 1), QString()));
}

void ItemView::showPicture(bool show)
{
    m_pictureBox->setVisible(show);
    m_previewEdit->setVisible(!show);
}

void ItemView::hidePreview()
{
    m_previewEdit->hide();
    m_pictureBox->hide();
}

void ItemView::showPictureProblem(send::PictureStatus status, const QString &path)
{
    m_pictureBox->setImage(QImage());
    m_noticeText->setText(send::pictureProblemText(status));
    m_noticeText->adjustSize();
    if (m_previewShown) {
        m_noticeArea.top = (m_pictureArea.height - kNoticeHeight) / 2 + m_pictureArea.top;
        m_noticeArea.left = (m_previewArea.width - kNoticeWidth) / 2;
    } else {
        // No preview box: the notice sits at the foot of the list.
        m_noticeArea.top = m_listArea.top + m_listArea.height - kNoticeHeight - kHiddenNoticeMargin;
        m_noticeArea.left = (m_listArea.width - kNoticeWidth) / 2;
    }
    placeInTwips(m_notice, m_noticeArea);
    m_notice->show();
    m_notice->raise();
    m_noticeShown = true;
    m_noticeText->setToolTip(status == send::PictureStatus::Missing ? QStringLiteral("丢失图片原地址:") + path : path);
    m_pictureBox->setTag(QString());
}

QSize ItemView::previewBox() const
{
    if (!m_previewShown)
        return QSize();
    return QSize(toPixels(m_pictureArea.width), toPixels(m_pictureArea.height)) * m_pictureBox->devicePixelRatioF();
}

void ItemView::loadPicture()
{
    const QString path = store::picturePath(m_previewText);
    const QString file = store::resolvePicturePath(m_files.dataDir(), path);
    const send::Picture picture = m_picture.preview(file, previewBox());
    if (picture.status != send::PictureStatus::Loaded) {
        showPictureProblem(picture.status, path);
        return;
    }
    hidePictureNotice();
    if (m_pictureBox->image().cacheKey() != picture.image.cacheKey())
        m_pictureBox->setImage(picture.image);
    m_pictureBox->setTag(file);
}

QImage ItemView::pictureForSending()
{
    if (!store::isPictureSnippet(m_previewText))
        return QImage();
    const QString path = store::picturePath(m_previewText);
    const send::Picture picture = m_picture.full(store::resolvePicturePath(m_files.dataDir(), path));
    if (picture.status != send::PictureStatus::Loaded) {
        showPictureProblem(picture.status, path);
        return QImage();
    }
    return picture.image;
}

QString ItemView::pictureFile() const
{
    return m_pictureBox->tag();
}

void ItemView::showPreview()
{
    if (m_reorderMode() == ReorderMode::Mode::Categories) {
        m_pictureBox->hide();
        m_previewEdit->hide();
        return;
    }
    if (!m_previewShown) {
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

void ItemView::splitHeights()
{
    SplitInput in;
    in.previewShown = m_previewShown;
    in.outerHeight = outerHeightOf(m_window);
    in.clientHeight = clientHeightOf(m_window);
    in.screenHeight = screenHeight();
    in.tabsBottom = m_tabsBottom;
    in.listTop = m_listArea.top;
    in.minListHeight = minimumListRoom();
    in.minPreviewHeight = minimumPreviewRoom();
    const ListSplit split = splitListAndPreview(in);
    m_listArea.height = split.listHeight;
    if (in.previewShown) {
        m_previewArea.height = split.textHeight;
        m_previewArea.top = split.textTop;
        m_pictureArea.top = m_previewArea.top;
        m_pictureArea.height = m_previewArea.height;
    }
}

int ItemView::minimumListRoom() const
{
    // The red line, when it shows, lies over the list's top: room for it is
    // kept, so the entries stay in view under it.
    const int frame = 2 * m_list->frameWidth();
    return toTwips(kMinListEntries * entryHeight() + frame + StatusLine::kHeightPx);
}

int ItemView::minimumPreviewRoom() const
{
    const int frame = 2 * m_previewEdit->frameWidth();
    const int margins = 2 * qCeil(m_previewEdit->document()->documentMargin());
    return toTwips(kMinPreviewLines * m_previewEdit->fontMetrics().lineSpacing() + margins + frame);
}

int ItemView::roomUnderTabs() const
{
    return mainwin::roomUnderTabs(m_previewShown, minimumListRoom(), minimumPreviewRoom());
}

void ItemView::setTabsBottom(int tabsBottom)
{
    m_tabsBottom = tabsBottom;
    m_listArea.top = tabsBottom + 20;
    splitHeights();
    apply();
}

void ItemView::layoutListAndPreview()
{
    const int width = listWidths(clientWidthOf(m_window)).listWidth;
    m_listArea.width = width;
    m_previewArea.width = width;
    m_pictureArea.width = width;
    splitHeights();
    m_previewArea.left = m_listArea.left;
    m_pictureArea = m_previewArea;
    apply();
    showPreview();
}

void ItemView::startWithPreview(bool shown)
{
    m_previewShown = shown;
    if (!shown)
        hidePreview();
}

void ItemView::setPreviewShown(bool shown)
{
    m_previewShown = shown;
    // The preview's room comes from the tab rows shown.
    emit previewRoomChanged();
    if (shown)
        m_previewArea.width = m_listArea.width;
    m_pictureArea = m_previewArea;
    const bool picture = store::isPictureSnippet(m_previewText);
    m_pictureBox->setVisible(shown && picture);
    m_previewEdit->setVisible(shown && !picture);
    apply();
}

void ItemView::makeRoomForReorder(int width)
{
    m_listArea.width = width;
    m_previewArea.width = width;
    m_pictureArea.width = width;
    hidePreview();
    m_list->refreshEmptyHint();
}

void ItemView::setListWidth(int width)
{
    m_listArea.width = width;
}

void ItemView::extendListToFoot()
{
    m_listArea.height = clientHeightOf(m_window) - m_listArea.top;
}

void ItemView::restoreAfterReorder()
{
    splitHeights();
    if (m_previewShown) {
        m_previewArea.width = listWidths(clientWidthOf(m_window)).listWidth;
        m_pictureArea.width = m_previewArea.width;
        showPicture(store::isPictureSnippet(m_previewText));
    } else {
        hidePreview();
    }
    apply();
}

void ItemView::hidePictureNotice()
{
    m_notice->hide();
    m_noticeShown = false;
}

void ItemView::onPreviewClicked()
{
    emit previewClicked();
}

ItemView::Area ItemView::areaOf(const QObject *watched) const
{
    if (watched == m_list->viewport())
        return Area::List;
    if (watched == m_previewEdit->viewport())
        return Area::Preview;
    return Area::Other;
}

void ItemView::watchMouse(QObject *filter)
{
    m_list->viewport()->installEventFilter(filter);
    m_previewEdit->viewport()->installEventFilter(filter);
}

} // namespace mainwin
