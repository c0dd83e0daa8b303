/*
 * Runs the two reorder modes, which share one column of four buttons. In the category mode a list
 * of the category names lies over the item list; in the snippet mode the buttons work on the item
 * list itself. m_mode decides which list a button acts on. A move goes to the data files and to
 * the rows on screen, while a deletion is only confirmed here and announced by
 * deletionConfirmed(). leave() and cancel() end a mode, and the category chosen in the list
 * becomes the current one.
 */
#include "mainwin/reorder.h"

#include "dialogs/deleteconfirmation.h"
#include "mainwin/itemview.h"
#include "mainwin/librarybackups.h"
#include "mainwin/listbox.h"
#include "mainwin/placement.h"
#include "mainwin/tabbar.h"
#include "store/categorychanges.h"
#include "store/library.h"
#include "store/profile.h"
#include "store/snippets.h"
#include "ui/fonts.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace mainwin {
namespace {

// The buttons' size in twips, as they are shown.
constexpr int kButtonWidth = 675;
// One height for each entry of m_buttons, in its order: up, down, delete, leave.
constexpr int kButtonHeights[4] = {765, 735, 765, 765};

QPushButton *reorderButton(QWidget *parent, const QString &name, const QString &caption, const QColor &colour)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(caption);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid gray; }").arg(colour.name()));
    button->hide();
    return button;
}

} // namespace

ReorderMode::ReorderMode(QWidget &window, MainWindowState &state, const store::Library &files, LibraryBackups &backups,
                         TabBar &tabs, ItemView &items, dialogs::DialogHost &dialogs,
                         std::function<void(int)> showCategory)
    : m_window(window), m_state(state), m_files(files), m_backups(backups), m_tabs(tabs), m_items(items),
      m_dialogs(dialogs), m_showCategory(std::move(showCategory))
{
    // Has to come first: the connections and the event filter below use the list and the buttons
    // it makes, the buttons by their index.
    createWidgets();
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { moveUp(); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { moveDown(); });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] { leave(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { onCategoryRowSelected(); });
    // A left click on the list closes the command menu, as one on the item
    // list does.
    m_list->viewport()->installEventFilter(this);
}

// The widgets are children of the window, which deletes them, and start hidden until a mode
// begins.
void ReorderMode::createWidgets()
{
    m_list = new QListWidget(&m_window);
    m_list->setObjectName(QStringLiteral("categoryOrderList"));
    m_list->setAccessibleName(QStringLiteral("分类列表"));
    m_list->setFont(ui::chineseFont(12));
    m_list->setUniformItemSizes(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->hide();

    const QColor green(192, 255, 192), red(255, 192, 192);
    m_buttons = {
        reorderButton(&m_window, QStringLiteral("upButton"), QStringLiteral("向上"), green),
        reorderButton(&m_window, QStringLiteral("downButton"), QStringLiteral("向下"), green),
        reorderButton(&m_window, QStringLiteral("deleteButton"), QStringLiteral("删除"), red),
        reorderButton(&m_window, QStringLiteral("leaveButton"), QStringLiteral("→"), green),
    };
}

bool ReorderMode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        emit listReleased();
    // False lets the list handle the release itself as well.
    return false;
}

void ReorderMode::setUpList()
{
    // The height follows the font: 12 points give 20.
    SetListItemHeight(m_list, roundEven(m_list->font().pointSizeF() + 8));
}

void ReorderMode::setListLeft(int left)
{
    // Only noted here; the list widget moves when placeList() next runs.
    m_listArea.left = left;
}

void ReorderMode::setListTop(int top)
{
    m_listArea.top = top;
}

void ReorderMode::placeList(int statusBarPx)
{
    placeInTwips(m_list, m_listArea, statusBarPx);
}

QRect ReorderMode::listViewportArea() const
{
    // The viewport's geometry is relative to the list, so its corner is mapped through the list
    // into window coordinates.
    return {m_list->mapTo(&m_window, m_list->viewport()->geometry().topLeft()), m_list->viewport()->size()};
}

// Works from the heights the buttons have now and changes only their tops; each keeps the x that
// showColumn() gave it. The category list is stretched to the window's foot.
void ReorderMode::layoutColumn()
{
    const TwipsRect &list = m_items.listArea();
    int heights[4];
    for (int i = 0; i < 4; ++i)
        heights[i] = toTwips(m_buttons[i]->height());
    const ReorderColumn col = reorderColumn(clientWidthOf(m_window), list.left, list.top, heights);
    for (int i = 0; i < 4; ++i)
        m_buttons[i]->move(m_buttons[i]->x(), toPixels(col.tops[i]));
    m_listArea.height = clientHeightOf(m_window) - m_listArea.top;
    m_items.apply();
}

void ReorderMode::showColumn(const ReorderColumn &column)
{
    for (int i = 0; i < 4; ++i) {
        m_buttons[i]->setGeometry(toPixels(column.left), toPixels(column.tops[i]), toPixels(kButtonWidth),
                                  toPixels(kButtonHeights[i]));
        // Raised as well as shown, because the column shares the window with widgets that may be
        // stacked above it.
        m_buttons[i]->show();
        m_buttons[i]->raise();
    }
}

void ReorderMode::hideColumn()
{
    for (QPushButton *button : m_buttons)
        button->hide();
}

// The part of entering that both modes share. m_mode changes only after beginning() has gone out,
// so a slot called directly still finds the former mode.
void ReorderMode::begin(Mode mode)
{
    // Reordering works on the list, which the search's results would cover.
    emit beginning();
    m_mode = mode;
    ItemView &v = m_items;
    // The column is worked out from the list's left and top before the list is narrowed to the
    // width that leaves room for it.
    const ReorderColumn col =
        reorderColumn(clientWidthOf(m_window), v.listArea().left, v.listArea().top, kButtonHeights);
    v.makeRoomForReorder(col.listWidth);
    showColumn(col);
}

void ReorderMode::enterCategoryMode()
{
    begin(Mode::Categories);
    ItemView &v = m_items;
    // A row change during the refill would reach onCategoryRowSelected() and overwrite
    // currentCategory, which the last step here still needs.
    m_list->blockSignals(true);
    m_list->clear();
    for (int n = 1; n <= m_state.categoryCount; ++n)
        m_list->addItem(m_tabs.caption(n));
    m_list->blockSignals(false);
    const TwipsRect &list = v.listArea();
    m_listArea = {list.left, list.top, list.width, clientHeightOf(m_window) - list.top};
    m_list->show();
    m_list->raise();
    v.apply();
    // Signals are on again, so this selection also marks the tab. Rows count from 0 and categories
    // from 1: category 3 is row 2.
    if (m_list->count() > 0)
        m_list->setCurrentRow(m_state.currentCategory - 1);
}

void ReorderMode::enterSnippetMode()
{
    begin(Mode::Snippets);
    ItemView &v = m_items;
    v.extendListToFoot();
    v.apply();
}

void ReorderMode::onCategoryRowSelected()
{
    // The row is -1 when nothing is selected; the current category then stays as it was.
    const int row = m_list->currentRow();
    if (m_list->count() == 0 || row < 0)
        return;
    m_tabs.markSelected(row + 1);
    m_state.currentCategory = row + 1;
}

int ReorderMode::selectedCategoryRow() const
{
    return m_list->currentRow();
}

void ReorderMode::selectCategoryRow(int row)
{
    if (row < m_list->count())
        m_list->setCurrentRow(row);
}

// With signals blocked, neither the marked tab nor currentCategory follows the new row; the caller
// has to see to them.
void ReorderMode::showCategoryNames(const QStringList &names, int row)
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_list->addItems(names);
    m_list->setCurrentRow(row);
}

void ReorderMode::removeSelectedCategoryRow()
{
    removeRowSelectingPrevious(m_list, m_list->currentRow());
}

// from and to are category numbers from 1, newRow is a list row from 0. If the backup step or the
// exchange returns false, tabs and list stay untouched, so the screen does not run ahead of the
// files.
void ReorderMode::moveCategory(int from, int to, int newRow)
{
    // Tabs `from` and `to` exchange captions, names and sections; names and
    // sections in both files or in neither.
    if (!m_backups.beforeRewrite() ||
        !store::exchangeCategories(m_files.settingsFile(), m_files.snippetFile(), from, to))
        return;
    // Both captions are read before either is set, or the second tab would get its own caption
    // back.
    const QString a = m_tabs.caption(from), b = m_tabs.caption(to);
    m_tabs.setCaption(from, b);
    m_tabs.setCaption(to, a);
    const int selected = m_list->currentRow();
    // The numbers are where the row goes in, which row comes out and which is selected, as in
    // moveSnippet(). Moving row 2 up to 1 inserts at 1 and removes 3, because the insertion pushed
    // the old row down; moving row 1 down to 2 inserts at 3 and removes 1.
    moveCurrentRow(m_list, newRow < selected ? newRow : newRow + 1, newRow < selected ? selected + 1 : selected,
                   newRow);
    m_tabs.layoutTabs();
    if (m_list->count() > 0)
        m_tabs.markSelected(m_list->currentRow() + 1);
}

// a and b are keys from 1 and must be neighbours; the last three arguments are list rows from 0.
void ReorderMode::moveSnippet(int a, int b, int insertAt, int removeAt, int select)
{
    // The selected snippet's key a and its neighbour's key b exchange their
    // values verbatim, in one write; nothing moves when either is missing.
    const int c = m_state.currentCategory;
    // The two values come in key order from the smaller key. Moving key 3 up to 2 reads keys 2 and
    // 3, so valueA, the selected snippet's, is the second.
    const auto values = store::readItemRange(m_files.snippetFile(), c, qMin(a, b), 2);
    if (!values[0] || !values[1])
        return;
    const QString valueA = a < b ? *values[0] : *values[1];
    const QString valueB = a < b ? *values[1] : *values[0];
    // The preview shows the memory form, while the write below puts back the stored text as it was
    // read.
    m_items.setPreviewText(store::toMemoryForm(valueA));
    store::writeValues(m_files.snippetFile(), QString::number(c),
                       {{QString::number(a), valueB}, {QString::number(b), valueA}});
    m_items.moveCurrentEntry(insertAt, removeAt, select);
}

// Row 2 trades places with row 1, which is categories or keys 3 and 2. Row 0 has nowhere to go and
// only loses its pressed look; with no row selected nothing happens.
void ReorderMode::moveUp()
{
    const int a = m_mode == Mode::Categories ? m_list->currentRow() : m_items.currentRow();
    if (a < 0)
        return;
    if (a > 0) {
        if (m_mode == Mode::Categories)
            moveCategory(a + 1, a, a - 1);
        else
            moveSnippet(a + 1, a, a - 1, a + 1, a - 1);
    }
    dropPressedLook();
}

void ReorderMode::moveDown()
{
    const bool categories = m_mode == Mode::Categories;
    const int a = categories ? m_list->currentRow() : m_items.currentRow();
    const int count = categories ? m_list->count() : m_items.entryCount();
    // Row a has number b, and d is the number of the one below; b is also that neighbour's row.
    // From row 1, numbers 2 and 3 are exchanged and row 2 is selected. On the last row b equals
    // the count and nothing moves.
    const int b = a + 1, d = a + 2;
    if (a >= 0 && b < count) {
        if (categories)
            moveCategory(b, d, b);
        else
            moveSnippet(b, d, d, a, b);
    }
    dropPressedLook();
}

namespace {

// How the delete confirmation names a snippet (in memory form): its first
// line, a picture by its file name.
QString headline(const QString &snippet)
{
    // The picture test comes first, so a picture is named by its file and not by its stored text;
    // a text with a blank first line gives an empty name.
    if (store::isPictureSnippet(snippet))
        return QStringLiteral("图片 ") + QFileInfo(store::picturePath(snippet)).fileName();
    return snippet.section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

// Only asks; removing the data is left to whoever receives deletionConfirmed(), whose argument
// tells a category from a snippet. A category's prompt also gives its number of entries, read from
// the file at this moment.
void ReorderMode::deleteSelected()
{
    const bool categories = m_mode == Mode::Categories;
    if (categories && m_list->count() == 0) {
        dropPressedLook();
        return;
    }
    QString prompt;
    if (categories) {
        const int number = m_list->currentRow() + 1;
        prompt = dialogs::deleteCategoryPrompt(
            m_tabs.caption(number), int(store::loadCategoryEntries(m_files.snippetFile(), number).lines.size()));
    } else {
        const ItemView &items = m_items;
        prompt =
            dialogs::deleteSnippetPrompt(headline(items.storedSnippet(m_state.currentCategory, items.currentRow())));
    }
    dialogs::DeleteConfirmation confirm(m_dialogs, prompt);
    if (confirm.ask() == dialogs::DeleteChoice::Delete)
        emit deletionConfirmed(categories);
    dropPressedLook();
}

void ReorderMode::leave()
{
    ItemView &v = m_items;
    v.setListWidth(listWidths(clientWidthOf(m_window)).listWidth);
    // Kept before m_mode is reset, since closing the category list still depends on it. The mode
    // has to be off before m_showCategory() runs, because showing a category works differently
    // while a reorder mode is on.
    const bool categories = m_mode == Mode::Categories;
    m_mode = Mode::Off;
    hideColumn();
    if (categories)
        closeCategoryList();
    // Comes after closeCategoryList(), which sets currentCategory from the selected row.
    m_showCategory(m_state.currentCategory);
    v.restoreAfterReorder();
    dropPressedLook();
}

// Unlike leave(), it neither sets the item list's width nor calls restoreAfterReorder(), and it
// shows a category again only after the category mode.
void ReorderMode::cancel()
{
    const bool categories = m_mode == Mode::Categories;
    m_mode = Mode::Off;
    hideColumn();
    if (categories) {
        closeCategoryList();
        m_showCategory(m_state.currentCategory);
    }
}

void ReorderMode::closeCategoryList()
{
    // Row 2 makes category 3 current; an empty list or no selected row leaves the current category
    // alone.
    if (m_list->count() > 0 && m_list->currentRow() >= 0)
        m_state.currentCategory = m_list->currentRow() + 1;
    m_list->hide();
}

void ReorderMode::dropPressedLook()
{
    // The buttons never take the focus; drop any pressed look.
    for (QPushButton *button : m_buttons)
        button->setDown(false);
}

} // namespace mainwin
