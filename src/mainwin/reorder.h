// The reorder modes: a column of four buttons right of the list moves the
// selected snippet or category up or down, deletes it, or leaves the mode.
// In the category form the reorder list `List2` lies over the item list.
#pragma once

namespace mainwin {

class Form1;

class ReorderMode
{
public:
    explicit ReorderMode(Form1 &window);

    // Whether the category reorder list is shown.
    bool categoryMode() const;
    // Whether the snippet reorder mode is on (buttons shown, no List2).
    bool snippetMode() const;

    // Enters the category reorder mode.
    void enterCategoryMode();
    // Enters the snippet reorder mode.
    void enterSnippetMode();
    // "向上": moves the selected entry one place up.
    void Command1_Click();
    // "向下": moves the selected entry one place down.
    void Command2_Click();
    // "删除": asks, then deletes the selected entry.
    void Command3_Click();
    // "→": leaves the mode.
    void Command4_Click();
    // Click handler of List2: makes the selected category current.
    void List2_Click();
    // Places the four buttons in their column and sizes List2.
    void layoutColumn();

private:
    void showColumn();
    void moveCategory(int from, int to, int newRow);
    void moveSnippet(int a, int b, int insertAt, int removeAt, int select);
    void killFocus();

    Form1 &w;
};

} // namespace mainwin
