#include "mainwin/tabbar.h"

#include "mainwin/commandmenu.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/mainwindow.h"
#include "mainwin/reorder.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "widgets/gradientbutton.h"

#include <QLabel>

namespace mainwin {
namespace {

// The object name of category tab n, for finding it.
QString tabName(int n)
{
    return QStringLiteral("categoryTab%1").arg(n);
}

} // namespace

TabBar::TabBar(MainWindow &window) : w(window), m_widths{kHelpTabWidth}, m_lefts{0}, m_tops{0}
{
    m_tabs = new GradientButtonGroup(&w);
    m_tabs->setObjectName(QStringLiteral("categoryTabs"));
    auto *help = new GradientButton(&w);
    help->setObjectName(QStringLiteral("helpTab"));
    help->setCaption(QStringLiteral("帮助"));
    help->resize(toPixels(kHelpTabWidth), toPixels(kHelpTabHeight));
    m_tabs->add(help, 0);

    m_captionMeter = new QLabel(&w);
    m_captionMeter->setObjectName(QStringLiteral("captionMeter"));
    m_captionMeter->hide();

    QObject::connect(m_tabs, &GradientButtonGroup::clicked, &w, [this](int i) { click(i); });
    QObject::connect(m_tabs, &GradientButtonGroup::mouseUp, &w,
                     [this](int index, int button, int, int, int) { onTabMouseUp(index, button); });
}

int TabBar::measure(const QString &caption) const
{
    m_captionMeter->setText(caption);
    m_captionMeter->adjustSize();
    return toTwips(m_captionMeter->width()) + kTabPadding;
}

void TabBar::addTab(const QString &caption)
{
    GradientButton *help = m_tabs->at(0);
    auto *tab = new GradientButton(&w);
    tab->setObjectName(tabName(m_tabs->count()));
    tab->setFont(help->font());
    tab->setLook(ButtonLook::Normal);
    tab->hide();
    m_tabs->add(tab);
    m_widths.push_back(kHelpTabWidth);
    m_lefts.push_back(0);
    m_tops.push_back(0);
    setCaption(m_tabs->count() - 1, caption);
}

void TabBar::removeLastTab()
{
    if (m_tabs->count() <= 1)
        return;
    // The tab goes later; its name is free now for a tab added meanwhile.
    m_tabs->at(m_tabs->count() - 1)->setObjectName(QString());
    m_tabs->removeLast();
    m_widths.pop_back();
    m_lefts.pop_back();
    m_tops.pop_back();
}

int TabBar::categoryTabCount() const
{
    return m_tabs->count() - 1;
}

void TabBar::setCaption(int n, const QString &caption)
{
    GradientButton *tab = m_tabs->at(n);
    tab->setCaption(caption);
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
    for (int n = 1; n <= w.state().categoryCount; ++n)
        if (!m_tabs->at(n)->isHidden())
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
    m_lefts[n] = left;
    m_tabs->at(n)->move(toPixels(left), toPixels(m_tops[n]));
}

int TabBar::tabTop(int n) const
{
    return m_tops[n];
}

void TabBar::layoutTabs()
{
    const int count = w.state().categoryCount;
    const std::vector<int> widths(m_widths.begin() + 1, m_widths.begin() + 1 + count);
    const TabFlow flow = flowTabs(widths, w.outerWidth());
    for (int n = 1; n <= count; ++n) {
        m_lefts[n] = flow.tabs[n - 1].left;
        m_tops[n] = flow.tabs[n - 1].top;
        GradientButton *tab = m_tabs->at(n);
        tab->setGeometry(toPixels(m_lefts[n]), toPixels(m_tops[n]), toPixels(m_widths[n]), toPixels(kHelpTabHeight));
        tab->show();
    }
    m_lefts[0] = flow.help.left;
    m_tops[0] = flow.help.top;
    m_tabs->at(0)->setGeometry(toPixels(m_lefts[0]), toPixels(m_tops[0]), toPixels(kHelpTabWidth),
                               toPixels(kHelpTabHeight));
    showCutCaptionsAsToolTips();

    w.reorder().setListTop(flow.listTop);
    w.items().setListTop(flow.listTop);
}

void TabBar::markSelected(int selected)
{
    // Usually two tabs change their look: only they are drawn again.
    for (int n = 1; n <= w.state().categoryCount; ++n)
        setSelectedLook(n, n == selected);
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
    tab->setToolTip(tab->captionCutOff() ? tab->caption() : QString());
}

void TabBar::showCutCaptionsAsToolTips()
{
    for (int n = 1; n <= w.state().categoryCount; ++n)
        showCutCaptionAsToolTip(n);
}

void TabBar::fillWindow(bool previewShown)
{
    layoutTabs();
    ItemView &items = w.items();
    items.clearList();
    items.startWithPreview(previewShown);
    // The menu's "显示预览框" item takes its check mark from this flag.
    if (w.state().categoryCount == 0) {
        items.setPreviewText(QString());
        w.setWindowTitle(kWindowTitle);
        items.showPreview();
        return;
    }
    items.fillList(1);
    w.setWindowTitle(kWindowTitle);
    markSelected(1);
    items.setPreviewText(items.storedSnippet(1, 0));
    items.showPreview();
}

void TabBar::click(int i)
{
    if (i == 0)
        return;
    const ReorderMode::Mode mode = w.reorder().mode();
    if (mode == ReorderMode::Mode::Snippets)
        return;
    w.state().currentCategory = i;
    markSelected(i);
    if (mode == ReorderMode::Mode::Categories) {
        w.reorder().selectCategoryRow(i - 1);
        return;
    }
    w.setWindowTitle(kWindowTitle);
    ItemView &items = w.items();
    items.clearList();
    items.setPreviewText(QString());
    items.fillList(i);
    w.hideMenu();
    items.showPreview();
}

void TabBar::onTabMouseUp(int index, int button)
{
    GradientButton *tab = m_tabs->at(index);
    if (index >= 1) {
        if (w.reorder().mode() == ReorderMode::Mode::Categories)
            return;
        if (button == 2) {
            w.state().menuTab = index;
            click(index);
            w.menu().openFromTab(index);
        }
    } else {
        w.menu().openFromHelpTab();
    }
    // Drops the button's pressed and hover look.
    tab->setEnabled(false);
    tab->setEnabled(true);
}

} // namespace mainwin
