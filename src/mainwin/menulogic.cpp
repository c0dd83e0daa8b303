/*
 * Decides, from plain values and without touching a widget, which members of the command menu an
 * opening shows, where the panel goes and how the members stack. Two numberings meet here:
 * MenuVisibility keeps its flags by item and bar number, while layoutMenu() works by display
 * position. inOrder() turns the first into the second through menuOrder(), so the flags from
 * menuVisibility() go through it before they reach layoutMenu().
 */
#include "mainwin/menulogic.h"

#include <QMetaEnum>
#include <QtGlobal>

namespace mainwin {

// Looks the number up in the enum's meta-object, which Q_ENUM_NS supplies; a number that is no
// enumerator gives a null pointer.
const char *menuItemName(MenuItem item)
{
    return QMetaEnum::fromType<MenuItem>().valueToKey(menuItemIndex(item));
}

namespace {

constexpr MenuMember itemMember(MenuItem item)
{
    return {false, menuItemIndex(item)};
}

constexpr MenuMember barMember(int bar)
{
    return {true, bar};
}

} // namespace

// A row's place in the table is its display position, while the index inside it is the member's
// own number: TeamLibrary, item 20, stands at position 6. Each new item needs a row here, since
// the array would fill a missing one with a default MenuMember, which is item 0, a second About.
const std::array<MenuMember, kMenuMembers> &menuOrder()
{
    using I = MenuItem;
    static const std::array<MenuMember, kMenuMembers> order = {{
        itemMember(I::About),
        itemMember(I::UserGuide),
        itemMember(I::TogglePreview),
        itemMember(I::RestoreBackup),
        itemMember(I::ExportLibrary),
        itemMember(I::ImportLibrary),
        itemMember(I::TeamLibrary),
        itemMember(I::DesktopSettings),
        barMember(kBarAfterGeneral),
        itemMember(I::MoveCategoryLeft),
        itemMember(I::MoveCategoryRight),
        barMember(kBarAfterCategoryMoves),
        itemMember(I::AddCategory),
        itemMember(I::RenameCategory),
        itemMember(I::DeleteCategory),
        itemMember(I::ReorderCategories),
        barMember(kBarAfterCategoryCommands),
        itemMember(I::MoveSnippetUp),
        itemMember(I::MoveSnippetDown),
        barMember(kBarAfterSnippetMoves),
        itemMember(I::AddSnippet),
        itemMember(I::EditSnippet),
        itemMember(I::DeleteSnippet),
        itemMember(I::ReorderSnippets),
        itemMember(I::CopyToPersonal),
    }};
    return order;
}

std::array<bool, kMenuMembers> MenuVisibility::inOrder() const
{
    std::array<bool, kMenuMembers> out{};
    for (int i = 0; i < kMenuMembers; ++i) {
        const MenuMember &m = menuOrder()[i];
        // An item and a bar can share a number, so isBar picks the array: position 0 reads
        // items[0], position 8 reads bars[0].
        out[i] = m.isBar ? bars[m.index] : items[m.index];
    }
    return out;
}

// Everything starts hidden and the context switches members on; the rules after the switch
// override that result, so they have to stay behind it. For the squeeze rule, an outer height of
// 9000 asks for a list of at least 1000: at 999 AddCategory goes.
MenuVisibility menuVisibility(const MenuSituation &s)
{
    using I = MenuItem;
    MenuVisibility v;
    auto &bar = v.bars;
    const int c = s.categoryCount, n = s.entryCount, sel = s.selected;
    const bool R = s.categoryReorder;
    switch (s.context) {
    case MenuContext::Background:
        v[I::AddCategory] = true;
        v[I::RenameCategory] = v[I::DeleteCategory] = c >= 1;
        v[I::ReorderCategories] = c >= 2;
        bar[kBarAfterCategoryCommands] = c >= 1;
        v[I::AddSnippet] = c >= 1;
        v[I::EditSnippet] = v[I::DeleteSnippet] = n >= 1;
        v[I::ReorderSnippets] = n >= 2;
        break;
    case MenuContext::ItemList:
        v[I::AddCategory] = c == 0;
        v[I::MoveSnippetUp] = sel > 0;
        v[I::MoveSnippetDown] = n != sel + 1;
        bar[kBarAfterSnippetMoves] = n >= 2;
        v[I::AddSnippet] = c >= 1;
        v[I::EditSnippet] = v[I::DeleteSnippet] = n >= 1;
        v[I::ReorderSnippets] = n >= 2;
        break;
    case MenuContext::CategoryTab:
        // Tabs count from 1, so with three categories tab 1 offers only the right move and tab 3
        // only the left; a single category offers neither, nor the bar below them.
        v[I::MoveCategoryLeft] = s.tab != 1;
        v[I::MoveCategoryRight] = s.tab != c;
        bar[kBarAfterCategoryMoves] = c >= 2;
        v[I::AddCategory] = v[I::RenameCategory] = v[I::DeleteCategory] = v[I::ReorderCategories] = true;
        // No snippet moves show here; this bar parts the category commands from AddSnippet.
        bar[kBarAfterSnippetMoves] = true;
        v[I::AddSnippet] = true;
        break;
    case MenuContext::HelpTab:
        v[I::About] = v[I::UserGuide] = v[I::TogglePreview] = true;
        v[I::RestoreBackup] = v[I::ExportLibrary] = v[I::ImportLibrary] = v[I::TeamLibrary] = true;
        v[I::DesktopSettings] = true;
        bar[kBarAfterGeneral] = true;
        v[I::AddCategory] = !R;
        v[I::RenameCategory] = v[I::DeleteCategory] = c >= 1 && !R;
        // One category is enough here, where the background asks for two, so the way out of the
        // category reorder mode stays reachable when only one is left.
        v[I::ReorderCategories] = c >= 1;
        bar[kBarAfterCategoryCommands] = c >= 1 && !R;
        v[I::AddSnippet] = c >= 1 && !R;
        v[I::EditSnippet] = v[I::DeleteSnippet] = n >= 1 && !R;
        v[I::ReorderSnippets] = n >= 2 && !R;
        break;
    }
    // Squeeze rule: no "新增分类" when the list has less than a ninth of
    // the window's height.
    if (s.context != MenuContext::ItemList && s.outerHeight / 9.0 > s.listHeight)
        v[I::AddCategory] = false;
    // While a reorder mode is on, the mode's own buttons are the only way to
    // change categories or snippets; what stays is the way out (the item
    // that entered the mode) and the general items but those that rewrite
    // the library (restore, import) or read it behind the mode (export).
    // A team library's category is the lead's: only the general items stay.
    if (s.teamCategory) {
        // Relies on the enum's numbering: 3 to 14 are exactly the category and snippet commands,
        // and the items from RestoreBackup on keep what the context gave them.
        for (int i = menuItemIndex(I::MoveCategoryLeft); i < menuItemIndex(I::RestoreBackup); ++i)
            v[menuItemAt(i)] = false;
        bar[kBarAfterCategoryMoves] = bar[kBarAfterCategoryCommands] = bar[kBarAfterSnippetMoves] = false;
        // What it offers instead: its reply into a personal category.
        v[I::CopyToPersonal] = s.context != MenuContext::HelpTab && c >= 1 && n >= 1 && sel >= 0;
    }
    if (R || s.snippetReorder) {
        // Runs to the last item, so it also clears the CopyToPersonal that the team rule may just
        // have set; items 0 to 2 lie before the range and stay.
        for (int i = menuItemIndex(I::MoveCategoryLeft); i < kMenuItems; ++i) {
            const MenuItem item = menuItemAt(i);
            if (item != I::ReorderCategories && !(item == I::ReorderSnippets && s.snippetReorder))
                v[item] = false;
        }
        // The loop spared ReorderCategories whichever mode is on; in the snippet mode it has to go
        // as well.
        if (!R)
            v[I::ReorderCategories] = false;
        bar[kBarAfterCategoryMoves] = bar[kBarAfterCategoryCommands] = bar[kBarAfterSnippetMoves] = false;
    }
    return v;
}

TwipsPoint menuPosition(MenuContext context, int x, int y, int windowWidth, int listTop, TwipsPoint tabAnchor)
{
    TwipsPoint p;
    switch (context) {
    case MenuContext::Background:
    case MenuContext::ItemList:
        // In a window 5000 wide, a click at 4000 would need 5500, so the panel goes to 5000 - 1500
        // - 150 = 3350; a click at 1000 fits and gives 940.
        p.left = kMenuWidth + x > windowWidth ? windowWidth - kMenuWidth - 150 : x - 60;
        p.top = context == MenuContext::ItemList ? listTop + y : y;
        break;
    case MenuContext::CategoryTab:
    case MenuContext::HelpTab:
        p.left = tabAnchor.left + kMenuWidth > windowWidth ? windowWidth - kMenuWidth - 150 : tabAnchor.left;
        p.top = tabAnchor.top;
        break;
    }
    return p;
}

// Hidden members take no room. An item, a bar and an item get the tops 45, 390 and 450, and the
// height is 795 + 60 = 855.
MenuLayout layoutMenu(const std::array<bool, kMenuMembers> &visibleInOrder, int placedTop, int listTop, int listHeight)
{
    MenuLayout layout;
    int y = 45;
    for (int i = 0; i < kMenuMembers; ++i) {
        layout.tops[i] = -1;
        if (!visibleInOrder[i])
            continue;
        layout.tops[i] = y;
        y += (menuOrder()[i].isBar ? kMenuBarHeight : kMenuItemHeight) + 15;
    }
    layout.height = y + 60;
    layout.top = placedTop;
    // A panel 855 high placed at 3000 over a list that ends at 3600 moves up to 3600 - 855 - 50 =
    // 2695. A panel too tall for that starts at 0 and may still reach below the list.
    if (placedTop + layout.height > listTop + listHeight)
        layout.top = qMax(0, listTop + listHeight - layout.height - 50);
    return layout;
}

std::array<MenuLine, 6> menuFrameLines(int w, int h)
{
    return {{
        {10, 10, w, 10},
        {10, 10, 10, h - 20},
        {0, h - 20, w, h - 20},
        {w - 20, 0, w - 20, h},
        {w - 30, 20, w - 30, h - 20},
        {20, h - 30, w - 10, h - 30},
    }};
}

} // namespace mainwin
