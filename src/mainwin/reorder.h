// The reorder modes: a column of four buttons right of the list moves the
// selected snippet or category up or down, deletes it, or leaves the mode.
// In the category mode the category order list lies over the item list.
// Owns the mode, the category order list and the four buttons.
#pragma once

#include "mainwin/layout.h"
#include "mainwin/windowstate.h"

#include <QObject>
#include <QRect>
#include <QStringList>

#include <array>
#include <functional>

class QListWidget;
class QPushButton;

namespace dialogs {
class DialogHost;
}
namespace store {
class Library;
}

namespace mainwin {

class ItemView;
class LibraryBackups;
class TabBar;

class ReorderMode : public QObject
{
    Q_OBJECT
public:
    // The reorder modes of `window`: they narrow `items` and change the
    // categories of `files` (backed up by `backups` first) and their `tabs`;
    // the delete confirmation is shown through `dialogs`. `showCategory`
    // shows a category as a click on its tab does (MainWindow::showCategory).
    ReorderMode(QWidget &window, MainWindowState &state, const store::Library &files, LibraryBackups &backups,
                TabBar &tabs, ItemView &items, dialogs::DialogHost &dialogs, std::function<void(int)> showCategory);

    // What the column of buttons works on, if anything.
    enum class Mode {
        Off,        // no reorder mode: the normal window
        Snippets,   // the item list's snippets
        Categories, // the categories, in the category order list
    };
    Q_ENUM(Mode)
    // The mode the window is in.
    Mode mode() const { return m_mode; }

    // Enters the category reorder mode.
    void enterCategoryMode();
    // Enters the snippet reorder mode.
    void enterSnippetMode();
    // "向上": moves the selected entry one place up.
    void moveUp();
    // "向下": moves the selected entry one place down.
    void moveDown();
    // "删除": asks, then deletes the selected entry.
    void deleteSelected();
    // "→": leaves the mode.
    void leave();
    // Ends a mode without laying the list out again (the window is laid out
    // anew): hides the column and, in the category mode, the category list,
    // and shows the category selected there.
    void cancel();

    // Entry height of the category order list, set once at start.
    void setUpList();
    // The category order list starts where the item list does.
    void setListLeft(int left);
    void setListTop(int top);
    // Moves the category order list to its place, its top `statusBarPx`
    // pixels under the status line.
    void placeList(int statusBarPx);
    // The category order list's place in twips.
    const TwipsRect &listArea() const { return m_listArea; }
    // Where the category order list shows its entries, in window pixels.
    QRect listViewportArea() const;
    // Places the four buttons in their column and sizes the category list.
    void layoutColumn();

    // The row selected in the category order list, -1 for none.
    int selectedCategoryRow() const;
    // Selects `row` of the category order list, when there is one; its
    // category becomes current.
    void selectCategoryRow(int row);
    // Lists `names` in the category order list and selects `row`, without
    // making anything current.
    void showCategoryNames(const QStringList &names, int row);
    // Removes the selected category's row; the row before it, else the
    // first, becomes selected.
    void removeSelectedCategoryRow();

signals:
    // A mode is about to begin (the search's results would cover the list).
    void beginning();
    // A left button was released over the category order list.
    void listReleased();
    // The user confirmed the deletion of the selected snippet, or of the
    // category selected in the category order list.
    void deletionConfirmed(bool category);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWidgets();
    // Enters `mode`: the list and the preview narrowed, the column shown.
    void begin(Mode mode);
    // Click handler of the category order list: makes the selected category
    // current.
    void onCategoryRowSelected();
    void showColumn(const ReorderColumn &column);
    void hideColumn();
    // Hides the category list; the category selected there becomes current.
    void closeCategoryList();
    void moveCategory(int from, int to, int newRow);
    void moveSnippet(int a, int b, int insertAt, int removeAt, int select);
    void dropPressedLook();

    QWidget &m_window;
    MainWindowState &m_state;
    const store::Library &m_files;
    LibraryBackups &m_backups;
    TabBar &m_tabs;
    ItemView &m_items;
    dialogs::DialogHost &m_dialogs;
    std::function<void(int)> m_showCategory;
    Mode m_mode = Mode::Off;
    QListWidget *m_list = nullptr;
    std::array<QPushButton *, 4> m_buttons{}; // up, down, delete, leave
    TwipsRect m_listArea{90, 990, 3525, 3660};
};

} // namespace mainwin
