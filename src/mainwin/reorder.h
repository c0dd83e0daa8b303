// The reorder modes: a column of four buttons right of the list moves the
// selected snippet or category up or down, deletes it, or leaves the mode.
// In the category form the reorder list `categoryOrderList` lies over the item list.
#pragma once

namespace mainwin {

class MainWindow;

class ReorderMode
{
public:
    explicit ReorderMode(MainWindow &window);

    // What the column of buttons works on, if anything.
    enum class Mode {
        Off,        // no reorder mode: the normal window
        Snippets,   // the item list's snippets
        Categories, // the categories, in categoryOrderList
    };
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
    // Click handler of categoryOrderList: makes the selected category current.
    void onCategoryRowSelected();
    // Places the four buttons in their column and sizes categoryOrderList.
    void layoutColumn();

private:
    void showColumn();
    void moveCategory(int from, int to, int newRow);
    void moveSnippet(int a, int b, int insertAt, int removeAt, int select);
    void dropPressedLook();
    void hideColumn();
    // Hides the category list; the category selected there becomes current.
    void closeCategoryList();

    MainWindow &w;
    Mode m_mode = Mode::Off;
};

} // namespace mainwin
