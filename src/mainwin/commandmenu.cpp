#include "mainwin/commandmenu.h"

#include "mainwin/itemview.h"
#include "mainwin/placement.h"
#include "mainwin/reorder.h"
#include "mainwin/tabbar.h"
#include "mainwin/teamtabs.h"
#include "ui/fonts.h"
#include "widgets/gradientbutton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace mainwin {
namespace {

// The items' captions, by number.
const char *const kCaptions[kMenuItems] = {
    "关于",         "使用说明",     "显示预览框", "左移 ←", "右移 →",       "新增分类",       "修改分类",
    "删除分类",     "调整分类顺序", "上移↑",      "下移↓",  "新增发送内容", "修改发送内容",   "删除发送内容",
    "调整信息顺序", "恢复备份…",    "导出…",      "导入…",  "设置…",        "复制到我的分类", "团队回复库…",
};

// A thin etched separator picture.
QPixmap barPicture()
{
    // The etching is a grey line with a white one right below it, on a transparent ground. In a
    // picture 8 pixels high, mid is 4, so grey lies on row 3 and white on row 4.
    QPixmap pix(toPixels(1350), toPixels(kMenuBarHeight));
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    const int mid = pix.height() / 2;
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, mid - 1, pix.width(), mid - 1);
    p.setPen(Qt::white);
    p.drawLine(0, mid, pix.width(), mid);
    return pix;
}

} // namespace

QString menuItemObjectName(MenuItem item)
{
    return QStringLiteral("menuItem") + QLatin1String(menuItemName(item));
}

MenuPanel::MenuPanel(QWidget *parent) : QWidget(parent)
{
    // A plain child widget paints no background of its own, so without this the window's contents
    // would show through between the items. The fill uses the palette's Window colour set below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(236, 236, 236));
    setPalette(pal);
}

void MenuPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // menuFrameLines() works in twips, so the size is converted for it and its lines are converted
    // back for drawing. Colours and lines are paired by index, so their orders must agree.
    const int w = toTwips(width()), h = toTwips(height());
    const QColor colours[6] = {
        Qt::white, Qt::white, Qt::black, Qt::black, QColor(128, 128, 128), QColor(128, 128, 128)};
    const auto lines = menuFrameLines(w, h);
    for (int i = 0; i < 6; ++i) {
        p.setPen(colours[i]);
        p.drawLine(toPixels(lines[i].x1), toPixels(lines[i].y1), toPixels(lines[i].x2), toPixels(lines[i].y2));
    }
}

void MenuPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // a press on the panel is not a press on the window
}

CommandMenu::CommandMenu(QWidget &window, const MainWindowState &state, const TabBar &tabs, const ItemView &items,
                         const ReorderMode &reorder, const TeamTabs &team)
    : m_window(window), m_state(state), m_tabs(tabs), m_itemView(items), m_reorder(reorder), m_team(team)
{
    createWidgets();
    connect(m_items, &GradientButtonGroup::clicked, this, [this](int i) { emit chosen(menuItemAt(i)); });
}

void CommandMenu::createWidgets()
{
    m_panel = new MenuPanel(&m_window);
    m_panel->setObjectName(QStringLiteral("menuPanel"));
    m_panel->setAccessibleName(QStringLiteral("菜单"));
    m_panel->hide();
    m_items = new GradientButtonGroup(m_panel);
    const QFont font = ui::chineseFont(9);
    for (int i = 0; i < kMenuItems; ++i) {
        auto *item = new GradientButton(m_panel);
        item->setObjectName(menuItemObjectName(menuItemAt(i)));
        item->setFont(font);
        item->setCaption(QString::fromUtf8(kCaptions[i]));
        item->setGeometry(toPixels(85), 0, toPixels(1320), toPixels(kMenuItemHeight));
        m_items->add(item, i);
    }
    const QPixmap bar = barPicture();
    for (int i = 0; i < kMenuBars; ++i) {
        m_bars[i] = new QLabel(m_panel);
        m_bars[i]->setObjectName(QStringLiteral("menuBar%1").arg(i));
        m_bars[i]->setPixmap(bar);
        m_bars[i]->setGeometry(toPixels(90), 0, toPixels(1350), toPixels(kMenuBarHeight));
    }
}

bool CommandMenu::isOpen() const
{
    // Asks for the panel's own state: isVisible() would also be false whenever the main window
    // isn't shown.
    return !m_panel->isHidden();
}

void CommandMenu::hide()
{
    m_panel->hide();
}

void CommandMenu::applyVisibility(const MenuVisibility &v)
{
    // These calls work while the panel is still hidden, since each member keeps its own shown or
    // hidden state. layOut() reads that state back with isHidden(), so it must run after this.
    for (int i = 0; i < kMenuItems; ++i)
        m_items->at(i)->setVisible(v.items[i]);
    for (int i = 0; i < kMenuBars; ++i)
        m_bars[i]->setVisible(v.bars[i]);
}

void CommandMenu::open(MenuContext context, int x, int y, int tab, TwipsPoint tabAnchor)
{
    MenuSituation s;
    s.context = context;
    s.categoryCount = m_state.categoryCount;
    s.tab = tab;
    s.entryCount = m_itemView.entryCount();
    s.selected = m_itemView.currentRow();
    s.categoryReorder = m_reorder.mode() == ReorderMode::Mode::Categories;
    s.snippetReorder = m_reorder.mode() == ReorderMode::Mode::Snippets;
    s.teamCategory = m_team.shownCategory() > 0;
    s.outerHeight = outerHeightOf(m_window);
    s.listHeight = m_itemView.listArea().height;
    const MenuVisibility visibility = menuVisibility(s);
    applyVisibility(visibility);
    const auto inOrder = visibility.inOrder();
    if (std::find(inOrder.begin(), inOrder.end(), true) == inOrder.end()) {
        hide(); // nothing to offer here (a reorder mode is on)
        return;
    }
    const TwipsPoint p = menuPosition(context, x, y, outerWidthOf(m_window), m_itemView.listArea().top, tabAnchor);
    m_left = p.left;
    m_top = p.top;
    layOut();
}

TwipsPoint CommandMenu::tabAnchor(int n) const
{
    return {m_tabs.tabLeft(n), m_tabs.tabTop(n) + kHelpTabHeight};
}

void CommandMenu::openFromBackground(int x, int y)
{
    open(MenuContext::Background, x, y, 0, {});
}

void CommandMenu::openFromList(int x, int y)
{
    open(MenuContext::ItemList, x, y, 0, {});
}

void CommandMenu::openFromTab(int k)
{
    open(MenuContext::CategoryTab, 0, 0, k, tabAnchor(k));
}

void CommandMenu::openFromTeamTab(TwipsPoint anchor)
{
    // No personal tab is meant: the category moves it would offer are
    // withheld on a team category anyway.
    open(MenuContext::CategoryTab, 0, 0, 0, anchor);
}

void CommandMenu::openFromHelpTab()
{
    open(MenuContext::HelpTab, 0, 0, 0, tabAnchor(0));
}

void CommandMenu::layOut()
{
    m_panel->show();
    std::array<bool, kMenuMembers> visible{};
    for (int i = 0; i < kMenuMembers; ++i) {
        const MenuMember &m = menuOrder()[i];
        visible[i] = m.isBar ? !m_bars[m.index]->isHidden() : !m_items->at(m.index)->isHidden();
    }
    const MenuLayout layout = layoutMenu(visible, m_top, m_itemView.listArea().top, m_itemView.listArea().height);
    for (int i = 0; i < kMenuMembers; ++i) {
        if (layout.tops[i] < 0)
            continue;
        const MenuMember &m = menuOrder()[i];
        QWidget *member = m.isBar ? static_cast<QWidget *>(m_bars[m.index]) : m_items->at(m.index);
        member->move(member->x(), toPixels(layout.tops[i]));
    }
    m_top = layout.top;
    m_height = layout.height;
    m_panel->setGeometry(toPixels(m_left), toPixels(m_top), toPixels(kMenuWidth), toPixels(m_height));
    m_panel->raise();
    m_items->at(menuItemIndex(MenuItem::TogglePreview))
        ->setCaption(m_itemView.previewShown() ? QStringLiteral("√显示预览框") : QStringLiteral("显示预览框"));
}

} // namespace mainwin
