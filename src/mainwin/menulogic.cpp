#include "mainwin/menulogic.h"

namespace mainwin {

const std::array<MenuMember, kMenuMembers> &menuOrder()
{
    static const std::array<MenuMember, kMenuMembers> order = {{
        {false, 0}, {false, 1},  {false, 2},  {true, 0},   {false, 3},  {false, 4}, {true, 1},
        {false, 5}, {false, 6},  {false, 7},  {false, 8},  {true, 2},   {false, 9}, {false, 10},
        {true, 3},  {false, 11}, {false, 12}, {false, 13}, {false, 14},
    }};
    return order;
}

std::array<bool, kMenuMembers> MenuVisibility::inOrder() const
{
    std::array<bool, kMenuMembers> out{};
    for (int i = 0; i < kMenuMembers; ++i) {
        const MenuMember &m = menuOrder()[i];
        out[i] = m.isBar ? bars[m.index] : items[m.index];
    }
    return out;
}

MenuVisibility menuVisibility(const MenuSituation &s)
{
    MenuVisibility v;
    auto &it = v.items;
    auto &bar = v.bars;
    const int c = s.categoryCount, n = s.entryCount, sel = s.selected;
    const bool R = s.categoryReorder;
    switch (s.context) {
    case MenuContext::Background:
        it[5] = true;
        it[6] = it[7] = c >= 1;
        it[8] = c >= 2;
        bar[2] = c >= 1;
        it[11] = c >= 1;
        it[12] = it[13] = n >= 1;
        it[14] = n >= 2;
        break;
    case MenuContext::ItemList:
        it[5] = c == 0;
        it[9] = sel > 0;
        it[10] = n != sel + 1;
        bar[3] = n >= 2;
        it[11] = c >= 1;
        it[12] = it[13] = n >= 1;
        it[14] = n >= 2;
        break;
    case MenuContext::CategoryTab:
        it[3] = s.tab != 1;
        it[4] = s.tab != c;
        bar[1] = c >= 2;
        it[5] = it[6] = it[7] = it[8] = true;
        bar[3] = true;
        it[11] = true;
        break;
    case MenuContext::HelpTab:
        it[0] = it[1] = it[2] = true;
        bar[0] = true;
        it[5] = !R;
        it[6] = it[7] = c >= 1 && !R;
        it[8] = c >= 1;
        bar[2] = c >= 1 && !R;
        it[11] = c >= 1 && !R;
        it[12] = it[13] = n >= 1 && !R;
        it[14] = n >= 2 && !R;
        break;
    }
    // Squeeze rule: no "新增分类" when the list has less than a ninth of
    // the window's height.
    if (s.context != MenuContext::ItemList && s.outerHeight / 9.0 > s.listHeight)
        it[5] = false;
    // While a reorder mode is on, the mode's own buttons are the only way to
    // change categories or snippets; what stays is the way out (item 8 in the
    // category mode) and the general items.
    if (R || s.snippetReorder) {
        for (int i = 3; i <= 14; ++i)
            if (i != 8 && !(i == 14 && s.snippetReorder))
                it[i] = false;
        if (!R)
            it[8] = false;
        bar[1] = bar[2] = bar[3] = false;
    }
    return v;
}

TwipsPoint menuPosition(MenuContext context, int x, int y, int windowWidth, int listTop, TwipsPoint tabAnchor)
{
    TwipsPoint p;
    switch (context) {
    case MenuContext::Background:
    case MenuContext::ItemList:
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
    if (placedTop + layout.height > listTop + listHeight)
        layout.top = listTop + listHeight - layout.height - 50;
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
