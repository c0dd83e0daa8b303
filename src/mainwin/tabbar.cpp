#include "mainwin/tabbar.h"

#include "mainwin/form1.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "widgets/gradientbutton.h"
#include "widgets/picturebox.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mainwin {

TabBar::TabBar(Form1 &window) : w(window), m_widths{kHelpTabWidth}, m_lefts{0}, m_tops{0} {}

int TabBar::measure(const QString &caption) const
{
    w.Label1a->setText(caption);
    w.Label1a->adjustSize();
    return toTwips(w.Label1a->width()) + kTabPadding;
}

GradientButton *TabBar::addTab(const QString &caption)
{
    GradientButton *help = w.zqButtons_H1->at(0);
    auto *tab = new GradientButton(&w);
    tab->setFont(help->font());
    tab->setLook(ButtonLook::Normal);
    tab->hide();
    w.zqButtons_H1->add(tab);
    m_widths.push_back(kHelpTabWidth);
    m_lefts.push_back(0);
    m_tops.push_back(0);
    setCaption(w.zqButtons_H1->count() - 1, caption);
    return tab;
}

void TabBar::removeLastTab()
{
    if (w.zqButtons_H1->count() <= 1)
        return;
    w.zqButtons_H1->removeLast();
    m_widths.pop_back();
    m_lefts.pop_back();
    m_tops.pop_back();
}

void TabBar::setCaption(int n, const QString &caption)
{
    GradientButton *tab = w.zqButtons_H1->at(n);
    tab->setCaption(caption);
    m_widths[n] = measure(caption);
    tab->resize(toPixels(m_widths[n]), toPixels(kHelpTabHeight));
}

QString TabBar::caption(int n) const
{
    return w.zqButtons_H1->at(n)->caption();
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
    w.zqButtons_H1->at(n)->move(toPixels(left), toPixels(m_tops[n]));
}

int TabBar::tabTop(int n) const
{
    return m_tops[n];
}

void TabBar::cp2()
{
    const int count = w.state().categoryCount;
    const std::vector<int> widths(m_widths.begin() + 1, m_widths.begin() + 1 + count);
    const TabFlow flow = flowTabs(widths, w.outerWidth());
    for (int n = 1; n <= count; ++n) {
        m_lefts[n] = flow.tabs[n - 1].left;
        m_tops[n] = flow.tabs[n - 1].top;
        GradientButton *tab = w.zqButtons_H1->at(n);
        tab->setGeometry(toPixels(m_lefts[n]), toPixels(m_tops[n]), toPixels(m_widths[n]), toPixels(kHelpTabHeight));
        tab->show();
    }
    m_lefts[0] = flow.help.left;
    m_tops[0] = flow.help.top;
    w.zqButtons_H1->at(0)->setGeometry(toPixels(m_lefts[0]), toPixels(m_tops[0]), toPixels(kHelpTabWidth),
                                       toPixels(kHelpTabHeight));
    showCutCaptionsAsToolTips();

    ItemView &items = w.items();
    items.list1.top = flow.listTop;
    items.list2.top = flow.listTop;
    SplitInput in;
    in.previewShown = w.state().previewShown;
    in.outerHeight = w.outerHeight();
    in.clientHeight = w.clientHeight();
    in.screenHeight = w.screenHeight();
    in.helpTop = m_tops[0];
    in.listTop = flow.listTop;
    const ListSplit split = splitListAndPreview(in);
    items.list1.height = split.listHeight;
    if (in.previewShown) {
        items.text1.height = split.textHeight;
        items.text1.top = split.textTop;
        items.image2.top = items.text1.top;
        items.image2.height = items.text1.height;
    }
    items.apply();
}

void TabBar::markSelected(int selected)
{
    for (int n = 1; n <= w.state().categoryCount; ++n)
        w.zqButtons_H1->at(n)->setLook(n == selected ? ButtonLook::Selected : ButtonLook::Normal);
    showCutCaptionsAsToolTips(); // the selected look is bold, hence wider
}

void TabBar::showCutCaptionsAsToolTips()
{
    for (int n = 1; n <= w.state().categoryCount; ++n) {
        GradientButton *tab = w.zqButtons_H1->at(n);
        tab->setToolTip(tab->captionCutOff() ? tab->caption() : QString());
    }
}

void TabBar::loadcd()
{
    cp2();
    w.List1->clear();
    const bool shown = ReadINI(store::kSettingsSection, QStringLiteral("showTxt"), QStringLiteral("0"), w.setPath()) ==
                       QLatin1String("True");
    w.state().previewShown = shown;
    if (!shown) {
        w.Text1->hide();
        w.Image2->hide();
    }
    // The menu's "显示预览框" item takes its check mark from this flag.
    if (w.state().categoryCount == 0) {
        w.items().setPreviewText(QString());
        w.setWindowTitle(QStringLiteral("Velmora"));
        w.items().showtu();
        return;
    }
    w.items().fillList(1);
    w.setWindowTitle(QStringLiteral("Velmora"));
    markSelected(1);
    w.items().setPreviewText(
        store::toMemoryForm(ReadINI(QStringLiteral("1"), QStringLiteral("1"), QString(), w.kjPath())));
    w.items().showtu();
}

void TabBar::click(int i)
{
    if (i == 0)
        return;
    const bool reorder = !w.Command1->isHidden();
    const bool categoryReorder = !w.List2->isHidden();
    if (reorder && !categoryReorder)
        return;
    w.state().currentCategory = i;
    markSelected(i);
    if (categoryReorder && i - 1 < w.List2->count())
        w.List2->setCurrentRow(i - 1);
    if (categoryReorder || reorder)
        return;
    w.setWindowTitle(QStringLiteral("Velmora"));
    w.List1->clear();
    w.items().setPreviewText(QString());
    w.items().fillList(i);
    w.hideMenu();
    w.items().showtu();
}

} // namespace mainwin
