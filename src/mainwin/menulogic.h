// The command menu's rules as plain functions: which items each opening
// shows, where the panel opens and how its members stack.
#pragma once

#include "mainwin/layout.h"

#include <QObject>

#include <array>

namespace mainwin {
Q_NAMESPACE

// The command items, in their numbering (not the order shown).
enum class MenuItem {
    About,             // "关于"
    UserGuide,         // "使用说明"
    TogglePreview,     // "显示预览框"
    MoveCategoryLeft,  // "左移 ←"
    MoveCategoryRight, // "右移 →"
    AddCategory,       // "新增分类"
    RenameCategory,    // "修改分类"
    DeleteCategory,    // "删除分类"
    ReorderCategories, // "调整分类顺序"
    MoveSnippetUp,     // "上移↑"
    MoveSnippetDown,   // "下移↓"
    AddSnippet,        // "新增发送内容"
    EditSnippet,       // "修改发送内容"
    DeleteSnippet,     // "删除发送内容"
    ReorderSnippets,   // "调整信息顺序"
    // The library as a whole, shown in the Help tab's first group.
    RestoreBackup, // "恢复备份…"
    ExportLibrary, // "导出…"
    ImportLibrary, // "导入…"
    // The hotkey and the tray icon, last in that group.
    DesktopSettings, // "设置…"
    // A team library's reply, copied into a personal category.
    CopyToPersonal, // "复制到我的分类"
    // The team library this desk receives, in the Help tab's first group.
    TeamLibrary, // "团队回复库…"
};
Q_ENUM_NS(MenuItem)

// The number of a command item, and the item of a number.
constexpr int menuItemIndex(MenuItem item)
{
    return static_cast<int>(item);
}
constexpr MenuItem menuItemAt(int index)
{
    return static_cast<MenuItem>(index);
}
// The item's name, as in the enum ("AddCategory").
const char *menuItemName(MenuItem item);

// How the menu was opened.
enum class MenuContext {
    Background,  // right-click on the window's background
    ItemList,    // right-click on the item list
    CategoryTab, // right-click on a category tab
    HelpTab,     // any click on the Help tab
};

// Number of command items and of separator bars.
constexpr int kMenuItems = menuItemIndex(MenuItem::TeamLibrary) + 1;
constexpr int kMenuBars = 4;
// The separator bars, each below a group of items.
constexpr int kBarAfterGeneral = 0;          // below "关于" .. "设置…"
constexpr int kBarAfterCategoryMoves = 1;    // below "左移 ←", "右移 →"
constexpr int kBarAfterCategoryCommands = 2; // below "新增分类" .. "调整分类顺序"
constexpr int kBarAfterSnippetMoves = 3;     // below "上移↑", "下移↓"
// Members of the menu order: items and bars in display order.
constexpr int kMenuMembers = kMenuItems + kMenuBars;
// Panel width, item height and bar height in twips.
constexpr int kMenuWidth = 1500;
constexpr int kMenuItemHeight = 330;
constexpr int kMenuBarHeight = 45;

// One member of the menu order: a command item or a bar.
struct MenuMember {
    bool isBar = false;
    int index = 0; // item 0..20 or bar 0..3
};
// The menu order: the general items, a bar, the category moves, a bar, the
// category commands, a bar, the snippet moves, a bar, the snippet commands.
const std::array<MenuMember, kMenuMembers> &menuOrder();

// What decides which items an opening shows.
struct MenuSituation {
    MenuContext context = MenuContext::Background;
    int categoryCount = 0;        // c
    int tab = 0;                  // k, for the category-tab context
    int entryCount = 0;           // n, entries in the item list
    int selected = -1;            // s, the selected entry, -1 for none
    bool categoryReorder = false; // the category reorder list is shown
    bool snippetReorder = false;  // the reorder buttons are shown, the list is not
    bool teamCategory = false;    // a team library's category is shown: read-only
    int outerHeight = 0;          // window's outer height, twips
    int listHeight = 0;           // item list's height, twips
};

// Which items and bars are shown.
struct MenuVisibility {
    std::array<bool, kMenuItems> items{};
    std::array<bool, kMenuBars> bars{};
    // Whether `item` is shown.
    bool &operator[](MenuItem item) { return items[menuItemIndex(item)]; }
    bool operator[](MenuItem item) const { return items[menuItemIndex(item)]; }
    // Visible flags in menu order.
    std::array<bool, kMenuMembers> inOrder() const;
};

// The visibility table, the squeeze rule for "新增分类", the rule that
// keeps a reorder mode sound: while one is on, no opening offers a command
// that changes categories or snippets behind the mode's back, and the rule
// that a team library's category is read-only: while one is shown, no
// opening offers a command that changes categories or snippets.
MenuVisibility menuVisibility(const MenuSituation &s);

// Where an opening places the panel before `layOut` may move it up. x and y
// are the release point (client or list coordinates); anchor is the tab's
// left and bottom for the tab contexts.
TwipsPoint menuPosition(MenuContext context, int x, int y, int windowWidth, int listTop, TwipsPoint tabAnchor);

// The panel after `layOut`: tops of the visible members, its height, and its
// top moved up when it would reach below the item list, but not above the
// window's top.
struct MenuLayout {
    std::array<int, kMenuMembers> tops{}; // in menu order; -1 for hidden
    int height = 0;
    int top = 0;
};
MenuLayout layoutMenu(const std::array<bool, kMenuMembers> &visibleInOrder, int placedTop, int listTop, int listHeight);

// A frame line of the panel: from (x1, y1) to (x2, y2) in twips.
struct MenuLine {
    int x1, y1, x2, y2;
};
// The six lines of the raised frame for a panel of width w and height h.
std::array<MenuLine, 6> menuFrameLines(int w, int h);

} // namespace mainwin
