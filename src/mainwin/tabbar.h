// The category tab bar: one tab per category, then the Help tab; the team
// library's tabs (TeamTabs) follow in the same flow; the tabs wrap into rows, and the item list starts under the last
// row. Owns the tabs and the hidden label that measures their captions.
#pragma once

#include "mainwin/layout.h"
#include "mainwin/windowstate.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;
class GradientButton;
class GradientButtonGroup;

namespace mainwin {

class TeamTabs;

class TabBar : public QObject
{
    Q_OBJECT
public:
    // The tabs of `window`, counted in `state`, with the team library's tabs
    // in their flow; `roomUnderTabs` tells the room the rows must leave
    // under them (ItemView::roomUnderTabs).
    TabBar(QWidget &window, MainWindowState &state, TeamTabs &team, std::function<int()> roomUnderTabs);

    // Adds a category tab at the end of the bar (hidden until laid out).
    void addTab(const QString &caption);
    // Removes the last category tab.
    void removeLastTab();
    // Category tabs there are (the Help tab not counted).
    int categoryTabCount() const;
    // Sets tab n's caption and sizes it by the tab width rule.
    void setCaption(int n, const QString &caption);
    // Tab n's caption.
    QString caption(int n) const;
    // Captions of the category tabs shown, in tab order.
    QStringList shownCaptions() const;
    // Width of tab n in twips (the Help tab's for 0).
    int tabWidth(int n) const;
    // Left and top of tab n in twips.
    int tabLeft(int n) const;
    int tabTop(int n) const;
    // Moves tab n to a new left edge in twips, leaving the others.
    void setTabLeft(int n, int left);
    // A tab's width for a caption: its width in the caption meter plus 160
    // twips.
    int measure(const QString &caption) const;

    // Lays out the tabs; then tells where the list begins (laidOut).
    void layoutTabs();
    // Makes category i current with the selected look (the team tabs take
    // their rest look); the window shows it (MainWindow::showCategory).
    void select(int i);
    // Gives tab `selected` the selected look and the other tabs the normal look.
    void markSelected(int selected);
    // Gives tab n the selected or the normal look, leaving the others.
    void setSelectedLook(int n, bool selected);

    // The foot of the last row of tabs shown, in twips (the list starts 20
    // below it).
    int tabsBottom() const;
    // Whether not all rows of tabs fit and the tab area scrolls.
    bool scrolls() const;
    // The first row of tabs shown (0 unless scrolled).
    int firstShownRow() const;
    // Whether tab n is in a row shown.
    bool isTabShown(int n) const;
    // Scrolls the tab area by whole rows (negative: up), within its rows.
    void scrollRows(int rows);
    // A wheel turn at `at` (window pixels): scrolls a row when it is over
    // the scrolling tab area; false when it is not for the tabs.
    bool wheel(const QPoint &at, int angleDelta);
    // Scrolls so that tab n is shown.
    void showTab(int n);

    // The caption of the tab of the most used replies.
    static QString frequentCaption() { return QStringLiteral("常用"); }
    // Shows that tab after the category tabs (before the team's), or not.
    void setFrequentTabShown(bool shown);
    bool frequentTabShown() const { return m_frequentShown; }

signals:
    // The tabs were laid out: the foot of the last row shown (the list
    // starts 20 twips below it).
    void laidOut(int tabsBottom);
    // The user clicked category tab i (the Help tab's click does nothing).
    void clicked(int i);
    // A mouse button was released over category tab i (1 left, 2 right), or
    // over the Help tab (i = 0), which opens the general menu.
    void released(int i, int button);
    // The tab of the most used replies was clicked.
    void frequentClicked();

public:
    // Drops tab i's pressed and hover look.
    void dropPressedLook(int i);

private:
    // A tab whose caption is cut off (it runs past the window's edge) gets
    // the caption as tool tip; the others none.
    void showCutCaptionsAsToolTips();
    // The same for tab n alone.
    void showCutCaptionAsToolTip(int n);
    // Places the tabs of the rows shown and hides the others.
    void placeRows();
    // Shows or hides the scroll arrows, and places them.
    void placeArrows();

    QWidget &m_window;
    MainWindowState &m_state;
    TeamTabs &m_team;
    std::function<int()> m_roomUnderTabs;
    GradientButtonGroup *m_tabs = nullptr; // member 0 is the Help tab "帮助"
    QLabel *m_captionMeter = nullptr;
    std::vector<int> m_widths;   // twips, index 0 is the Help tab
    std::vector<int> m_lefts;    // twips
    std::vector<int> m_tops;     // twips, as shown
    std::vector<int> m_flowTops; // twips, in the whole flow (unscrolled)
    TabRows m_rows;              // rows shown, and whether they scroll
    int m_flowRows = 1;          // rows of the whole flow
    int m_firstRow = 0;          // first row shown
    // The team library's tabs, in the flow after the category tabs (twips).
    struct TeamTabPlace {
        int left = 0;
        int flowTop = 0;
        int width = 0;
    };
    std::vector<TeamTabPlace> m_teamTabs;
    GradientButton *m_frequentTab = nullptr; // the most used replies' tab
    bool m_frequentShown = false;
    TeamTabPlace m_frequentPlace;
    GradientButton *m_upArrow = nullptr;
    GradientButton *m_downArrow = nullptr;
};

} // namespace mainwin
