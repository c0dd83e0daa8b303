/*
 * Lays the help tab, the category tabs, the most used replies' tab and the team library's tabs out
 * in rows, and scrolls the rows when they don't all fit. layoutTabs measures the captions and
 * keeps each tab's place in the flow; placeRows turns those places into window positions for the
 * current first row, so scrolling needs no new flow. Index 0 is the help tab and categories start
 * at 1, in the button group and in the vectors of widths, lefts and tops alike. The state's
 * categoryCount, not the number of buttons, says how many categories are shown.
 */
#include "mainwin/tabbar.h"

#include "mainwin/layout.h"
#include "mainwin/placement.h"
#include "mainwin/teamtabs.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "widgets/gradientbutton.h"

#include <QLabel>

#include <algorithm>

namespace mainwin {
namespace {

// The object name of category tab n, for finding it.
QString tabName(int n)
{
    return QStringLiteral("categoryTab%1").arg(n);
}

} // namespace

TabBar::TabBar(QWidget &window, MainWindowState &state, TeamTabs &team, std::function<int()> roomUnderTabs)
    : m_window(window), m_state(state), m_team(team),
      m_roomUnderTabs(std::move(roomUnderTabs)), m_widths{kHelpTabWidth}, m_lefts{0}, m_tops{0}, m_flowTops{0}
{
    m_tabs = new GradientButtonGroup(&m_window);
    m_tabs->setObjectName(QStringLiteral("categoryTabs"));
    auto *help = new GradientButton(&m_window);
    help->setObjectName(QStringLiteral("helpTab"));
    help->setCaption(QStringLiteral("帮助"));
    help->resize(toPixels(kHelpTabWidth), toPixels(kHelpTabHeight));
    m_tabs->add(help, 0);

    // The arrows that scroll the tabs a row, shown while not all rows fit.
    m_upArrow = new GradientButton(&m_window);
    m_upArrow->setObjectName(QStringLiteral("tabsUpArrow"));
    m_upArrow->setCaption(QStringLiteral("▲"));
    m_upArrow->setAccessibleName(QStringLiteral("上一行分类"));
    m_downArrow = new GradientButton(&m_window);
    m_downArrow->setObjectName(QStringLiteral("tabsDownArrow"));
    m_downArrow->setCaption(QStringLiteral("▼"));
    m_downArrow->setAccessibleName(QStringLiteral("下一行分类"));
    for (GradientButton *arrow : {m_upArrow, m_downArrow})
        arrow->hide();
    connect(m_upArrow, &GradientButton::clicked, this, [this] { scrollRows(-1); });
    connect(m_downArrow, &GradientButton::clicked, this, [this] { scrollRows(1); });

    m_frequentTab = new GradientButton(&m_window);
    m_frequentTab->setObjectName(QStringLiteral("frequentTab"));
    m_frequentTab->setCaption(frequentCaption());
    m_frequentTab->setAccessibleName(QStringLiteral("最常发送的回复"));
    m_frequentTab->setToolTip(QStringLiteral("最常发送的 20 条回复"));
    m_frequentTab->hide();
    connect(m_frequentTab, &GradientButton::clicked, this, &TabBar::frequentClicked);

    m_captionMeter = new QLabel(&m_window);
    m_captionMeter->setObjectName(QStringLiteral("captionMeter"));
    m_captionMeter->hide();

    // The help tab, index 0, gives no clicked signal; released below passes on each index as it
    // comes.
    connect(m_tabs, &GradientButtonGroup::clicked, this, [this](int i) {
        if (i >= 1)
            emit clicked(i);
    });
    connect(m_tabs, &GradientButtonGroup::mouseUp, this,
            [this](int index, int button, int, int, int) { emit released(index, button); });
}

void TabBar::setFrequentTabShown(bool shown)
{
    if (shown == m_frequentShown)
        return;
    m_frequentShown = shown;
    // The frequent tab stands before the team tabs in the flow, so showing or hiding it moves
    // them.
    layoutTabs();
}

int TabBar::measure(const QString &caption) const
{
    m_captionMeter->setText(caption);
    // Without this the label would keep the width of the caption measured before.
    m_captionMeter->adjustSize();
    return toTwips(m_captionMeter->width()) + kTabPadding;
}

void TabBar::addTab(const QString &caption)
{
    GradientButton *help = m_tabs->at(0);
    auto *tab = new GradientButton(&m_window);
    // The count before adding is the index the tab will get: with the help tab alone it is 1,
    // giving "categoryTab1".
    tab->setObjectName(tabName(m_tabs->count()));
    tab->setFont(help->font());
    tab->setLook(ButtonLook::Normal);
    tab->hide();
    m_tabs->add(tab);
    // The four vectors must stay as long as the button group, and setCaption below writes into
    // m_widths at the new index. The tab stays hidden until layoutTabs gives it a place.
    m_widths.push_back(kHelpTabWidth);
    m_lefts.push_back(0);
    m_tops.push_back(0);
    m_flowTops.push_back(0);
    setCaption(m_tabs->count() - 1, caption);
}

void TabBar::removeLastTab()
{
    // The help tab is never removed.
    if (m_tabs->count() <= 1)
        return;
    // The tab goes later; its name is free now for a tab added meanwhile.
    m_tabs->at(m_tabs->count() - 1)->setObjectName(QString());
    m_tabs->removeLast();
    m_widths.pop_back();
    m_lefts.pop_back();
    m_tops.pop_back();
    m_flowTops.pop_back();
}

int TabBar::categoryTabCount() const
{
    return m_tabs->count() - 1;
}

void TabBar::setCaption(int n, const QString &caption)
{
    GradientButton *tab = m_tabs->at(n);
    tab->setCaption(caption);
    // Only this tab is resized; its neighbours keep their places until the next layoutTabs.
    m_widths[n] = measure(caption);
    tab->resize(toPixels(m_widths[n]), toPixels(kHelpTabHeight));
}

QString TabBar::caption(int n) const
{
    return m_tabs->at(n)->caption();
}

QStringList TabBar::shownCaptions() const
{
    QStringList names;
    for (int n = 1; n <= m_state.categoryCount; ++n)
        names << caption(n);
    return names;
}

int TabBar::tabWidth(int n) const
{
    return m_widths[n];
}

int TabBar::tabLeft(int n) const
{
    return m_lefts[n];
}

void TabBar::setTabLeft(int n, int left)
{
    // Moves one tab without touching the flow. Scrolling keeps the new left, while the next
    // layoutTabs overwrites it.
    m_lefts[n] = left;
    m_tabs->at(n)->move(toPixels(left), toPixels(m_tops[n]));
}

int TabBar::tabTop(int n) const
{
    return m_tops[n];
}

void TabBar::layoutTabs()
{
    const int count = m_state.categoryCount;
    // The help tab's width is left out, as the flow gives its place separately; flow.tabs[0] is
    // therefore category 1. The button group must already hold categoryCount category tabs.
    std::vector<int> widths(m_widths.begin() + 1, m_widths.begin() + 1 + count);
    // The most used replies' tab follows the categories'.
    const int frequent = m_frequentShown ? 1 : 0;
    if (m_frequentShown)
        widths.push_back(measure(frequentCaption()));
    // The team library's tabs follow the personal ones in the same rows.
    const std::vector<int> teamWidths = m_team.widths([this](const QString &caption) { return measure(caption); });
    widths.insert(widths.end(), teamWidths.begin(), teamWidths.end());
    // The rows shown leave the list (and the preview) their least room.
    const int roomUnder = m_roomUnderTabs();
    const int outerWidth = outerWidthOf(m_window), clientHeight = clientHeightOf(m_window);
    TabFlow flow = flowTabs(widths, outerWidth);
    m_rows = shownTabRows(tabRows(flow), clientHeight - kTabsTop, roomUnder);
    if (m_rows.scrolls) {
        // The arrows take a narrow column at the right.
        flow = flowTabs(widths, outerWidth - kTabArrowColumn);
        // The narrower width can break the tabs into more rows, so the rows shown are worked out
        // again from the new flow.
        m_rows = shownTabRows(tabRows(flow), clientHeight - kTabsTop, roomUnder);
    }
    m_flowRows = tabRows(flow);
    // The flow keeps the order in which the widths were put together. With 3 categories, the
    // frequent tab and 2 team tabs, entries 0 to 2 are categories, 3 is the frequent tab, and 4
    // and 5 are the team's.
    for (int n = 1; n <= count; ++n) {
        m_lefts[n] = flow.tabs[n - 1].left;
        m_flowTops[n] = flow.tabs[n - 1].top;
    }
    m_lefts[0] = flow.help.left;
    m_flowTops[0] = flow.help.top;
    if (m_frequentShown)
        m_frequentPlace = {flow.tabs[count].left, flow.tabs[count].top, widths[count]};
    m_teamTabs.clear();
    for (size_t t = 0; t < teamWidths.size(); ++t)
        m_teamTabs.push_back(
            {flow.tabs[count + frequent + t].left, flow.tabs[count + frequent + t].top, teamWidths[t]});
    // placeRows goes only up to categoryCount, so buttons beyond it have to be hidden here.
    for (int n = count + 1; n < m_tabs->count(); ++n)
        m_tabs->at(n)->hide();
    // Fewer rows than before may leave the first row too far down: with 5 rows and 2 shown it can
    // be 3 at most.
    m_firstRow = std::clamp(m_firstRow, 0, m_flowRows - m_rows.shown);
    placeRows();
    emit laidOut(tabsBottom());
}

void TabBar::placeRows()
{
    const int count = m_state.categoryCount;
    for (int n = 0; n <= count; ++n) {
        // The row as seen in the window: a tab in flow row 2 with first row 1 gets row 1, one row
        // height below kTabsTop. A negative row lies above those shown, and one of m_rows.shown or
        // more lies below; such tabs are placed too, but hidden.
        const int row = m_flowTops[n] / kHelpTabHeight - m_firstRow;
        GradientButton *tab = m_tabs->at(n);
        m_tops[n] = kTabsTop + row * kHelpTabHeight;
        const int width = n == 0 ? kHelpTabWidth : m_widths[n];
        tab->setGeometry(toPixels(m_lefts[n]), toPixels(m_tops[n]), toPixels(width), toPixels(kHelpTabHeight));
        tab->setVisible(row >= 0 && row < m_rows.shown);
    }
    if (m_frequentShown) {
        const int row = m_frequentPlace.flowTop / kHelpTabHeight - m_firstRow;
        m_frequentTab->setGeometry(toPixels(m_frequentPlace.left), toPixels(kTabsTop + row * kHelpTabHeight),
                                   toPixels(m_frequentPlace.width), toPixels(kHelpTabHeight));
        m_frequentTab->setVisible(row >= 0 && row < m_rows.shown);
    } else {
        m_frequentTab->hide();
    }
    for (size_t t = 0; t < m_teamTabs.size(); ++t) {
        const int row = m_teamTabs[t].flowTop / kHelpTabHeight - m_firstRow;
        m_team.place(int(t), m_teamTabs[t].left, kTabsTop + row * kHelpTabHeight, m_teamTabs[t].width,
                     row >= 0 && row < m_rows.shown);
    }
    placeArrows();
    // Whether a caption is cut depends on the tab's width, so this follows the new geometry.
    showCutCaptionsAsToolTips();
}

void TabBar::placeArrows()
{
    m_upArrow->setVisible(m_rows.scrolls);
    m_downArrow->setVisible(m_rows.scrolls);
    if (!m_rows.scrolls)
        return;
    const int left = outerWidthOf(m_window) - kTabArrowColumn;
    // The two arrows share the height of the shown rows: with 3 rows each is one and a half rows
    // high.
    const int half = m_rows.shown * kHelpTabHeight / 2;
    m_upArrow->setGeometry(toPixels(left), toPixels(kTabsTop), toPixels(kTabArrowColumn - 30), toPixels(half));
    m_downArrow->setGeometry(toPixels(left), toPixels(kTabsTop + half), toPixels(kTabArrowColumn - 30), toPixels(half));
    m_upArrow->setEnabled(m_firstRow > 0);
    // With 5 rows, 2 shown and first row 3, 3 + 2 is not below 5: the last row is in view and the
    // down arrow is disabled.
    m_downArrow->setEnabled(m_firstRow + m_rows.shown < m_flowRows);
}

int TabBar::tabsBottom() const
{
    return kTabsTop + m_rows.shown * kHelpTabHeight;
}

bool TabBar::scrolls() const
{
    return m_rows.scrolls;
}

int TabBar::firstShownRow() const
{
    return m_firstRow;
}

bool TabBar::isTabShown(int n) const
{
    // Worked out from the flow and the first row, as in placeRows, so it doesn't depend on whether
    // the window itself is visible.
    const int row = m_flowTops[n] / kHelpTabHeight - m_firstRow;
    return row >= 0 && row < m_rows.shown;
}

void TabBar::scrollRows(int rows)
{
    // The upper limit is kept at 0 or more, as std::clamp needs a low bound no greater than the
    // high one.
    const int first = std::clamp(m_firstRow + rows, 0, std::max(0, m_flowRows - m_rows.shown));
    if (first == m_firstRow)
        return;
    m_firstRow = first;
    placeRows();
}

bool TabBar::wheel(const QPoint &at, int angleDelta)
{
    if (!m_rows.scrolls || at.y() < toPixels(kTabsTop) ||
        at.y() >= toPixels(kTabsTop + m_rows.shown * kHelpTabHeight) || angleDelta == 0)
        return false;
    // One row for each call, however large the delta. True is returned even at the first or last
    // row, where nothing moves.
    scrollRows(angleDelta > 0 ? -1 : 1);
    return true;
}

void TabBar::showTab(int n)
{
    // Scrolls no further than needed. With first row 1 and 2 shown, a tab in row 4 scrolls by 4 -
    // 1 - 2 + 1 = 2, so rows 3 and 4 are seen; a tab in row 0 scrolls by -1.
    const int row = m_flowTops[n] / kHelpTabHeight;
    if (row < m_firstRow)
        scrollRows(row - m_firstRow);
    else if (row >= m_firstRow + m_rows.shown)
        scrollRows(row - m_firstRow - m_rows.shown + 1);
}

void TabBar::markSelected(int selected)
{
    // Usually two tabs change their look: only they are drawn again.
    for (int n = 1; n <= m_state.categoryCount; ++n)
        setSelectedLook(n, n == selected);
    // A number outside the categories, such as 0, leaves no category tab marked and the rows where
    // they are.
    if (selected >= 1 && selected <= m_state.categoryCount)
        showTab(selected);
}

void TabBar::setSelectedLook(int n, bool selected)
{
    GradientButton *tab = m_tabs->at(n);
    const ButtonLook look = selected ? ButtonLook::Selected : ButtonLook::Normal;
    if (tab->look() == look)
        return;
    tab->setLook(look);
    showCutCaptionAsToolTip(n); // the selected look is bold, hence wider
}

void TabBar::showCutCaptionAsToolTip(int n)
{
    GradientButton *tab = m_tabs->at(n);
    // An empty string takes away a tool tip set while the caption was cut.
    tab->setToolTip(tab->captionCutOff() ? tab->caption() : QString());
}

void TabBar::showCutCaptionsAsToolTips()
{
    for (int n = 1; n <= m_state.categoryCount; ++n)
        showCutCaptionAsToolTip(n);
}

void TabBar::select(int i)
{
    // Changes the state and the looks only; clicked is not emitted, so calling this from a handler
    // of clicked doesn't loop.
    m_team.leave();
    m_state.currentCategory = i;
    markSelected(i);
}

void TabBar::dropPressedLook(int i)
{
    GradientButton *tab = m_tabs->at(i);
    // The state is switched off and straight on again, so the tab ends enabled whatever it was
    // before.
    tab->setEnabled(false);
    tab->setEnabled(true);
}

} // namespace mainwin
