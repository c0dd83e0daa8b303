// The command menu: a panel inside the main window with up to eighteen
// command items in five groups separated by bars. Each opening lays it out
// anew with the items that the situation allows. Owns the panel, its items
// and its bars.
#pragma once

#include "mainwin/menulogic.h"
#include "mainwin/windowstate.h"

#include <QWidget>

#include <array>

class QLabel;
class GradientButtonGroup;

namespace mainwin {

class ItemView;
class ReorderMode;
class TabBar;
class TeamTabs;

// The object name of a command item: "menuItem" and the item's name
// ("menuItemAddCategory").
QString menuItemObjectName(MenuItem item);

// The panel itself: draws its raised frame.
class MenuPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MenuPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

class CommandMenu : public QObject
{
    Q_OBJECT
public:
    // The menu of `window`; what it offers follows the state of the other
    // parts, which it reads only.
    CommandMenu(QWidget &window, const MainWindowState &state, const TabBar &tabs, const ItemView &items,
                const ReorderMode &reorder, const TeamTabs &team);

    // Openings: from the background or the item list at a release point
    // (client or list twips), from category tab k, from the team tab whose
    // bottom left is anchor (twips; its category shown), from the Help tab.
    void openFromBackground(int x, int y);
    void openFromList(int x, int y);
    void openFromTab(int k);
    void openFromTeamTab(TwipsPoint anchor);
    void openFromHelpTab();
    // Hides the panel.
    void hide();
    // Whether the panel is open.
    bool isOpen() const;
    // The panel's place in twips (after an opening).
    int top() const { return m_top; }
    int left() const { return m_left; }
    int height() const { return m_height; }

signals:
    // Command item `item` was clicked.
    void chosen(mainwin::MenuItem item);

private:
    void createWidgets();
    void open(MenuContext context, int x, int y, int tab, TwipsPoint tabAnchor);
    // The bottom left of personal tab n (0: the Help tab).
    TwipsPoint tabAnchor(int n) const;
    void applyVisibility(const MenuVisibility &v);
    // Shows the panel and stacks its visible members.
    void layOut();

    QWidget &m_window;
    const MainWindowState &m_state;
    const TabBar &m_tabs;
    const ItemView &m_itemView;
    const ReorderMode &m_reorder;
    const TeamTabs &m_team;
    MenuPanel *m_panel = nullptr;
    GradientButtonGroup *m_items = nullptr;   // the command items, by number
    std::array<QLabel *, kMenuBars> m_bars{}; // the separator bars, 0 to 3
    int m_left = 0;
    int m_top = 0;
    int m_height = 0;
};

} // namespace mainwin
