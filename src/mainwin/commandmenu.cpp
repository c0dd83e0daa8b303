#include "mainwin/commandmenu.h"

#include "mainwin/form1.h"
#include "mainwin/itemview.h"
#include "mainwin/tabbar.h"
#include "ui/fonts.h"
#include "widgets/gradientbutton.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace mainwin {
namespace {

const char *const kCaptions[kMenuItems] = {
    "关于",     "使用说明",     "显示预览框",   "左移 ←",       "右移 →",
    "新增分类", "修改分类",     "删除分类",     "调整分类顺序", "上移↑",
    "下移↓",    "新增发送内容", "修改发送内容", "删除发送内容", "调整信息顺序",
};

// A thin etched separator picture.
QPixmap barPicture()
{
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

MenuPanel::MenuPanel(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(236, 236, 236));
    setPalette(pal);
}

void MenuPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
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

CommandMenu::CommandMenu(Form1 &window) : w(window)
{
    Picture1 = new MenuPanel(&w);
    Picture1->hide();
    zqButtons_H2 = new GradientButtonGroup(Picture1);
    const QFont font = ui::chineseFont(9);
    for (int i = 0; i < kMenuItems; ++i) {
        auto *item = new GradientButton(Picture1);
        item->setFont(font);
        item->setCaption(QString::fromUtf8(kCaptions[i]));
        item->setGeometry(toPixels(85), 0, toPixels(1320), toPixels(kMenuItemHeight));
        zqButtons_H2->add(item, i);
    }
    const QPixmap bar = barPicture();
    for (int i = 0; i < kMenuBars; ++i) {
        Image1[i] = new QLabel(Picture1);
        Image1[i]->setPixmap(bar);
        Image1[i]->setGeometry(toPixels(90), 0, toPixels(1350), toPixels(kMenuBarHeight));
    }
}

bool CommandMenu::isOpen() const
{
    return !Picture1->isHidden();
}

void CommandMenu::hide()
{
    Picture1->hide();
}

void CommandMenu::applyVisibility(const MenuVisibility &v)
{
    for (int i = 0; i < kMenuItems; ++i)
        zqButtons_H2->at(i)->setVisible(v.items[i]);
    for (int i = 0; i < kMenuBars; ++i)
        Image1[i]->setVisible(v.bars[i]);
}

void CommandMenu::open(MenuContext context, int x, int y, int tab)
{
    MenuSituation s;
    s.context = context;
    s.categoryCount = w.state().categoryCount;
    s.tab = tab;
    s.entryCount = w.List1->count();
    s.selected = w.List1->currentRow();
    s.categoryReorder = !w.List2->isHidden();
    s.snippetReorder = !w.Command1->isHidden() && w.List2->isHidden();
    s.outerHeight = w.outerHeight();
    s.listHeight = w.items().list1.height;
    const MenuVisibility visibility = menuVisibility(s);
    applyVisibility(visibility);
    const auto inOrder = visibility.inOrder();
    if (std::find(inOrder.begin(), inOrder.end(), true) == inOrder.end()) {
        hide(); // nothing to offer here (a reorder mode is on)
        return;
    }
    const int anchorTab = context == MenuContext::HelpTab ? 0 : tab;
    const TwipsPoint anchor{w.tabs().tabLeft(anchorTab), w.tabs().tabTop(anchorTab) + kHelpTabHeight};
    const TwipsPoint p = menuPosition(context, x, y, w.outerWidth(), w.items().list1.top, anchor);
    m_left = p.left;
    m_top = p.top;
    cdcd();
}

void CommandMenu::openFromBackground(int x, int y)
{
    open(MenuContext::Background, x, y, 0);
}

void CommandMenu::openFromList(int x, int y)
{
    open(MenuContext::ItemList, x, y, 0);
}

void CommandMenu::openFromTab(int k)
{
    open(MenuContext::CategoryTab, 0, 0, k);
}

void CommandMenu::openFromHelpTab()
{
    open(MenuContext::HelpTab, 0, 0, 0);
}

void CommandMenu::cdcd()
{
    Picture1->show();
    std::array<bool, kMenuMembers> visible{};
    for (int i = 0; i < kMenuMembers; ++i) {
        const MenuMember &m = menuOrder()[i];
        visible[i] = m.isBar ? !Image1[m.index]->isHidden() : !zqButtons_H2->at(m.index)->isHidden();
    }
    const MenuLayout layout = layoutMenu(visible, m_top, w.items().list1.top, w.items().list1.height);
    for (int i = 0; i < kMenuMembers; ++i) {
        if (layout.tops[i] < 0)
            continue;
        const MenuMember &m = menuOrder()[i];
        QWidget *member = m.isBar ? static_cast<QWidget *>(Image1[m.index]) : zqButtons_H2->at(m.index);
        member->move(member->x(), toPixels(layout.tops[i]));
    }
    m_top = layout.top;
    m_height = layout.height;
    Picture1->setGeometry(toPixels(m_left), toPixels(m_top), toPixels(kMenuWidth), toPixels(m_height));
    Picture1->raise();
    zqButtons_H2->at(2)->setCaption(w.state().previewShown ? QStringLiteral("√显示预览框")
                                                           : QStringLiteral("显示预览框"));
}

} // namespace mainwin
