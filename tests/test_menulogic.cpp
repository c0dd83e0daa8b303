// The command menu's rules: which items each opening shows, where the
// panel opens and how its members stack.
#include "mainwin/menulogic.h"

#include <QTest>

using namespace mainwin;

// Checks the menu rules as plain calculations, with no window opened. Each test builds a
// MenuSituation, asks menuVisibility which members it shows, and hands the result's inOrder() to
// layoutMenu, which stacks the members and picks the panel's top. Visibility runs from a table
// whose expected strings come from shown(), so a row pins both the choice of members and their
// order. Menu order, opening position and frame lines have tests of their own. The numbers are
// absolute, so a change of item height, bar height or margin shows up in several tests at once.
Q_DECLARE_METATYPE(mainwin::MenuSituation)

namespace {

// The defaults describe an empty list with nothing selected and no tab. The heights, 8000 outside
// and 5000 for the list, leave enough room that no member is dropped for lack of space; rows about
// a squeezed window overwrite listHeight afterwards.
MenuSituation situation(MenuContext context, int c, int n = 0, int s = -1, int tab = 0)
{
    MenuSituation m;
    m.context = context;
    m.categoryCount = c;
    m.entryCount = n;
    m.selected = s;
    m.tab = tab;
    m.outerHeight = 8000;
    m.listHeight = 5000;
    return m;
}

// The shown items and bars, as "5 6 7 |2 11" (bars after "|").
QString shown(const MenuVisibility &v)
{
    QStringList parts;
    for (int i = 0; i < kMenuMembers; ++i) {
        const MenuMember &m = menuOrder()[i];
        // Items and bars are numbered separately, so the same index can mean an item or a bar, and
        // isBar decides which array is read. Without the "|" mark, item 2 and bar 2 would look
        // alike in the expected strings.
        if (m.isBar ? v.bars[m.index] : v.items[m.index])
            parts << (m.isBar ? QStringLiteral("|%1") : QStringLiteral("%1")).arg(m.index);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestMenuLogic : public QObject
{
    Q_OBJECT
private slots:
    void visibility_data();
    void visibility();
    void layoutOfSpecimen();
    void panelMovesUpAboveListBottom();
    void libraryItemsFollowPreviewItem();
    void longMenuStaysInWindow();
    void positions();
    void frameLines();
};

void TestMenuLogic::visibility_data()
{
    QTest::addColumn<MenuSituation>("s");
    QTest::addColumn<QString>("items");
    using C = MenuContext;
    QTest::newRow("background, no category") << situation(C::Background, 0) << "5";
    QTest::newRow("list, no category") << situation(C::ItemList, 0) << "5";
    // The Help tab puts its own group in front: items 0 to 18 in this order, closed by bar 0, then
    // what the background would show.
    QTest::newRow("help, no category") << situation(C::HelpTab, 0) << "0 1 2 15 16 17 20 18 |0 5";
    QTest::newRow("background, one category") << situation(C::Background, 1) << "5 6 7 |2 11";
    QTest::newRow("tab, the only category") << situation(C::CategoryTab, 1, 0, -1, 1) << "5 6 7 8 |3 11";
    QTest::newRow("help, one category") << situation(C::HelpTab, 1) << "0 1 2 15 16 17 20 18 |0 5 6 7 8 |2 11";
    // Tabs count from 1. The first of three gets item 4 but not 3, the last gets 3 but not 4, and
    // the middle one gets both. A sole category gets neither, and bar 1 goes with them.
    QTest::newRow("first tab of three") << situation(C::CategoryTab, 3, 0, -1, 1) << "4 |1 5 6 7 8 |3 11";
    QTest::newRow("last tab of three") << situation(C::CategoryTab, 3, 0, -1, 3) << "3 |1 5 6 7 8 |3 11";
    QTest::newRow("middle tab") << situation(C::CategoryTab, 3, 0, -1, 2) << "3 4 |1 5 6 7 8 |3 11";
    QTest::newRow("background, full list") << situation(C::Background, 2, 4, 1) << "5 6 7 8 |2 11 12 13 14";
    // A single entry has nothing to change places with, so 9, 10, bar 3 and 14 are absent. With
    // three entries, the last one selected gives 9 and the first gives 10.
    QTest::newRow("list, one selected entry") << situation(C::ItemList, 1, 1, 0) << "11 12 13";
    QTest::newRow("list, last of several") << situation(C::ItemList, 1, 3, 2) << "9 |3 11 12 13 14";
    QTest::newRow("list, first of several") << situation(C::ItemList, 1, 3, 0) << "10 |3 11 12 13 14";
    // A selection of -1 gives the same menu as the first entry selected, so the code must not
    // treat -1 as an index into the list.
    QTest::newRow("list, none selected") << situation(C::ItemList, 1, 3, -1) << "10 |3 11 12 13 14";
    QTest::newRow("help, full list") << situation(C::HelpTab, 2, 4, 1)
                                     << "0 1 2 15 16 17 20 18 |0 5 6 7 8 |2 11 12 13 14";
    QTest::newRow("255 categories still offer add") << situation(C::Background, 255) << "5 6 7 8 |2 11";

    MenuSituation squeezed = situation(C::Background, 2, 2, 0);
    // Integer division gives 8000 / 9 = 888, so the list is 887 high, just under a ninth of the
    // outer height. At this height item 5 disappears while the rest of the background menu stays.
    squeezed.listHeight = 8000 / 9 - 1;
    QTest::newRow("squeezed background") << squeezed << "6 7 8 |2 11 12 13 14";
    squeezed.context = C::HelpTab;
    QTest::newRow("squeezed help") << squeezed << "0 1 2 15 16 17 20 18 |0 6 7 8 |2 11 12 13 14";
    squeezed.context = C::CategoryTab;
    squeezed.tab = 1;
    // Two categories with the first tab open give 4 without 3. The two entries don't bring in
    // items 12 to 14, which the background showed for the same situation.
    QTest::newRow("squeezed tab") << squeezed << "4 |1 6 7 8 |3 11";
    MenuSituation squeezedList = situation(C::ItemList, 0);
    squeezedList.listHeight = 100;
    QTest::newRow("squeeze spares the list") << squeezedList << "5";

    // While a mode is on, nothing but the way out changes the library.
    MenuSituation reorder = situation(C::HelpTab, 3, 4, 1);
    reorder.categoryReorder = true;
    reorder.snippetReorder = false;
    // Items 15 to 20 go as well as the editing items. What remains is 0, 1, 2, their bar, and item
    // 8 as the way out; snippet mode keeps item 14 in the same role.
    QTest::newRow("help, category mode") << reorder << "0 1 2 |0 8";
    reorder.context = C::Background;
    QTest::newRow("background, category mode") << reorder << "8";
    MenuSituation snippets = situation(C::ItemList, 3, 4, 1);
    snippets.snippetReorder = true;
    QTest::newRow("list, snippet mode") << snippets << "14";
    snippets.context = C::CategoryTab;
    snippets.tab = 2;
    // An empty string means no member at all is visible, not even a bar.
    QTest::newRow("tab, snippet mode") << snippets << "";
    snippets.context = C::HelpTab;
    QTest::newRow("help, snippet mode") << snippets << "0 1 2 |0 14";

    // A team library's category is read-only: no command that changes one.
    MenuSituation team = situation(C::ItemList, 3, 4, 1);
    team.teamCategory = true;
    QTest::newRow("list, team category") << team << "19";
    team.context = C::Background;
    QTest::newRow("background, team category") << team << "19";
    team.context = C::HelpTab;
    // Bar 0 stays although nothing follows it here, so a bar is not proof that another group comes
    // after it.
    QTest::newRow("help, team category") << team << "0 1 2 15 16 17 20 18 |0";
    team.context = C::ItemList;
    // Item 19 needs a selected entry to copy and, as the next row shows, at least one personal
    // category to receive it. Either one missing empties the menu.
    team.selected = -1;
    QTest::newRow("list, team category, none selected") << team << "";
    team.selected = 0;
    team.categoryCount = 0;
    QTest::newRow("team category, no personal one to copy into") << team << "";
}

void TestMenuLogic::visibility()
{
    QFETCH(MenuSituation, s);
    QFETCH(QString, items);
    QCOMPARE(shown(menuVisibility(s)), items);
}

void TestMenuLogic::layoutOfSpecimen()
{
    // Background, one category, empty list: items 5, 6, 7, bar 2, item 11.
    const MenuVisibility v = menuVisibility(situation(MenuContext::Background, 1));
    // The arguments after the members are the wished top, the list's top and the list's height.
    // The panel would end at 100 + 1545 = 1645, far above the list's bottom at 7350, so the wished
    // top is kept.
    const MenuLayout layout = layoutMenu(v.inOrder(), 100, 350, 7000);
    // Hidden members keep their place in layout.tops with a negative value, so the filter leaves
    // the tops of the visible ones.
    QList<int> tops;
    for (int top : layout.tops)
        if (top >= 0)
            tops << top;
    // Each item takes 345, its height of 330 plus 15, and a bar takes 60. Three items from 45
    // reach 1080, the bar there pushes the last item to 1140, and 1140 + 345 + 60 gives the height
    // 1545.
    QCOMPARE(tops, (QList<int>{45, 390, 735, 1080, 1140}));
    QCOMPARE(layout.height, 1545);
    QCOMPARE(layout.top, 100);
    // Nothing but "新增分类": 45 + 330 + 15 + 60.
    QCOMPARE(layoutMenu(menuVisibility(situation(MenuContext::Background, 0)).inOrder(), 0, 350, 7000).height, 450);
}

void TestMenuLogic::panelMovesUpAboveListBottom()
{
    const auto visible = menuVisibility(situation(MenuContext::Background, 1)).inOrder();
    // List from 350 to 4350; a panel placed at 3000 would end at 4545.
    QCOMPARE(layoutMenu(visible, 3000, 350, 4000).top, 4350 - 1545 - 50);
    // One that ends exactly at the list's bottom stays.
    QCOMPARE(layoutMenu(visible, 4350 - 1545, 350, 4000).top, 4350 - 1545);
}

void TestMenuLogic::libraryItemsFollowPreviewItem()
{
    // "恢复备份…", "导出…", "导入…" and "设置…" close the Help tab's first
    // group: after "显示预览框", before its bar; the other members keep
    // their order.
    QList<int> order;
    // Bars become negative numbers so that one list can hold both kinds. The extra 1 keeps bar 0
    // (-1) apart from item 0; bar 3 becomes -4.
    for (const MenuMember &m : menuOrder())
        order << (m.isBar ? -1 - m.index : m.index);
    const int restore = menuItemIndex(MenuItem::RestoreBackup), exportItem = menuItemIndex(MenuItem::ExportLibrary),
              import = menuItemIndex(MenuItem::ImportLibrary), settings = menuItemIndex(MenuItem::DesktopSettings),
              copy = menuItemIndex(MenuItem::CopyToPersonal), teamLibrary = menuItemIndex(MenuItem::TeamLibrary);
    // "设置…" ends the group after "团队回复库…"; "复制到我的分类" (team categories only) comes last.
    QCOMPARE(order, (QList<int>{0, 1, 2, restore, exportItem, import, teamLibrary, settings, -1, 3,  4,  -2,  5,
                                6, 7, 8, -3,      9,          10,     -4,          11,       12, 13, 14, copy}));
    // The order must name every item and bar: 21 items and 4 bars make 25 members. A new item that
    // is added to the enum count but not to the order would break these checks.
    QCOMPARE(kMenuMembers, kMenuItems + kMenuBars);
}

void TestMenuLogic::longMenuStaysInWindow()
{
    // The Help tab with all it offers: 16 items and 2 bars.
    const auto visible = menuVisibility(situation(MenuContext::HelpTab, 2, 4, 1)).inOrder();
    const MenuLayout roomy = layoutMenu(visible, 330, 350, 7000);
    // 45 + 5520 + 120 + 60 = 5745. Placed at 330 it ends at 6075, above the list's bottom at 7350.
    QCOMPARE(roomy.height, 45 + 16 * 345 + 2 * 60 + 60);
    QCOMPARE(roomy.top, 330);
    // The last member shown ("调整信息顺序"; "复制到我的分类" after it is for
    // team categories only) ends where the panel's bottom margin begins.
    QCOMPARE(roomy.tops[kMenuMembers - 2] + kMenuItemHeight + 15 + 60, roomy.height);
    // A list that ends above the panel's bottom moves it up, but no higher
    // than the window's top.
    QCOMPARE(layoutMenu(visible, 330, 350, 5600).top, 350 + 5600 - roomy.height - 50);
    // Here the list ends at 3350, so the usual rule would give 3350 - 5745 - 50 = -2445. The top
    // is held at 0, and the panel reaches below the list instead.
    QCOMPARE(layoutMenu(visible, 330, 350, 3000).top, 0);
}

void TestMenuLogic::positions()
{
    const TwipsPoint noTab;
    // A click opens the panel 60 to the left of the pointer, and in the background y is taken as
    // it is.
    QCOMPARE(menuPosition(MenuContext::Background, 900, 700, 4005, 350, noTab), (TwipsPoint{840, 700}));
    // The switch comes where the click's x plus 1500 passes 4005. 2505 still fits exactly and
    // gives 2445; one more and the panel is set to 4005 - 1650 = 2355 instead.
    QCOMPARE(menuPosition(MenuContext::Background, 2506, 700, 4005, 350, noTab), (TwipsPoint{4005 - 1650, 700}));
    QCOMPARE(menuPosition(MenuContext::Background, 2505, 700, 4005, 350, noTab), (TwipsPoint{2445, 700}));
    // In the list, y counts from the list's own top, so 680 is added: 200 + 680 = 880.
    QCOMPARE(menuPosition(MenuContext::ItemList, 300, 200, 4005, 680, noTab), (TwipsPoint{240, 880}));
    // For a tab the panel opens at the point given for the tab and the click is ignored. The right
    // edge still counts: in the next check 3000 is pulled back to 2355.
    QCOMPARE(menuPosition(MenuContext::CategoryTab, 0, 0, 4005, 350, TwipsPoint{1200, 330}), (TwipsPoint{1200, 330}));
    QCOMPARE(menuPosition(MenuContext::HelpTab, 0, 0, 4005, 350, TwipsPoint{3000, 660}),
             (TwipsPoint{4005 - 1650, 660}));
}

void TestMenuLogic::frameLines()
{
    const auto lines = menuFrameLines(1500, 1545);
    QCOMPARE(lines[0].x2, 1500);
    // The lower and right lines are measured inwards from the panel's size, here 1545 - 20 and
    // 1500 - 20. The inner pair lies 30 in, at 1515 and 1470, and lines[5] stops 10 short of the
    // right edge.
    QCOMPARE(lines[2].y1, 1525);
    QCOMPARE(lines[3].x1, 1480);
    QCOMPARE(lines[4].x1, 1470);
    QCOMPARE(lines[5].y1, 1515);
    QCOMPARE(lines[5].x2, 1490);
}

// The tested functions just calculate, so the test runs without an application object or event
// loop.
QTEST_APPLESS_MAIN(TestMenuLogic)
#include "test_menulogic.moc"
