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

    // Whether the category reorder list is shown.
    bool categoryMode() const;
    // Whether the snippet reorder mode is on (buttons shown, no categoryOrderList).
    bool snippetMode() const;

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
    // Click handler of categoryOrderList: makes the selected category current.
    void onCategoryRowSelected();
    // Places the four buttons in their column and sizes categoryOrderList.
    void layoutColumn();

private:
    void showColumn();
    void moveCategory(int from, int to, int newRow);
    void moveSnippet(int a, int b, int insertAt, int removeAt, int select);
    void dropPressedLook();

    MainWindow &w;
};

} // namespace mainwin
