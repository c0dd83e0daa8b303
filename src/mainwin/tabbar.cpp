#include "tabbar.h"

#include "itemview.h"
#include "layout.h"
#include "mainwindow.h"
#include "picturebox.h"
#include "profile.h"
#include "settings.h"
#include "snippets.h"
#include "zqbutton.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mainwin {

TabBar::TabBar(MainWindow &window) : w(window), m_widths{kHelpTabWidth}, m_lefts{0}, m_tops{0} {}

int TabBar::measure(const QString &caption) const
{
    w.captionMeter->setText(caption);
    w.captionMeter->adjustSize();
    return toTwips(w.captionMeter->width()) + kTabPadding;
}

ZqButton *TabBar::addTab(const QString &caption)
{
    ZqButton *help = w.categoryTabs->at(0);
    auto *tab = new ZqButton(&w);
    tab->setFont(help->font());
    tab->setButtonStyle(ZqButton::kNormalStyle);
    tab->hide();
    w.categoryTabs->add(tab);
    m_widths.push_back(kHelpTabWidth);
    m_lefts.push_back(0);
    m_tops.push_back(0);
    setCaption(w.categoryTabs->count() - 1, caption);
    return tab;
}

void TabBar::removeLastTab()
{
    if (w.categoryTabs->count() <= 1)
        return;
    w.categoryTabs->removeLast();
    m_widths.pop_back();
    m_lefts.pop_back();
    m_tops.pop_back();
}

void TabBar::setCaption(int n, const QString &caption)
{
    ZqButton *tab = w.categoryTabs->at(n);
    tab->setCaption(caption);
    m_widths[n] = measure(caption);
    tab->resize(toPixels(m_widths[n]), toPixels(kHelpTabHeight));
}

QString TabBar::caption(int n) const
{
    return w.categoryTabs->at(n)->caption();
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
    w.categoryTabs->at(n)->move(toPixels(left), toPixels(m_tops[n]));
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
        ZqButton *tab = w.categoryTabs->at(n);
        tab->setGeometry(toPixels(m_lefts[n]), toPixels(m_tops[n]), toPixels(m_widths[n]), toPixels(kHelpTabHeight));
        tab->show();
    }
    m_lefts[0] = flow.help.left;
    m_tops[0] = flow.help.top;
    w.categoryTabs->at(0)->setGeometry(toPixels(m_lefts[0]), toPixels(m_tops[0]), toPixels(kHelpTabWidth),
                                       toPixels(kHelpTabHeight));
    showCutCaptionsAsToolTips();

    ItemView &items = w.items();
    items.listRect.top = flow.listTop;
    items.categoryOrderRect.top = flow.listTop;
    SplitInput in;
    in.previewShown = w.state().previewShown;
    in.outerHeight = w.outerHeight();
    in.clientHeight = w.clientHeight();
    in.screenHeight = w.screenHeight();
    in.helpTop = m_tops[0];
    in.listTop = flow.listTop;
    const ListSplit split = splitListAndPreview(in);
    items.listRect.height = split.listHeight;
    if (in.previewShown) {
        items.previewRect.height = split.textHeight;
        items.previewRect.top = split.textTop;
        items.pictureRect.top = items.previewRect.top;
        items.pictureRect.height = items.previewRect.height;
    }
    items.apply();
}

void TabBar::markSelected(int selected)
{
    for (int n = 1; n <= w.state().categoryCount; ++n)
        w.categoryTabs->at(n)->setButtonStyle(n == selected ? ZqButton::kSelectedStyle : ZqButton::kNormalStyle);
    showCutCaptionsAsToolTips(); // the selected look is bold, hence wider
}

void TabBar::showCutCaptionsAsToolTips()
{
    for (int n = 1; n <= w.state().categoryCount; ++n) {
        ZqButton *tab = w.categoryTabs->at(n);
        tab->setToolTip(tab->captionCutOff() ? tab->caption() : QString());
    }
}

void TabBar::fillWindow()
{
    layoutTabs();
    w.itemList->clear();
    const bool shown = ReadINI(store::kSettingsSection, QStringLiteral("showTxt"), QStringLiteral("0"), w.setPath()) ==
                       QLatin1String("True");
    w.state().previewShown = shown;
    if (!shown) {
        w.previewEdit->hide();
        w.previewPictureBox->hide();
    }
    // The menu's "显示预览框" item takes its check mark from this flag.
    if (w.state().categoryCount == 0) {
        w.items().setPreviewText(QString());
        w.setWindowTitle(QStringLiteral("Velmora"));
        w.items().showPreview();
        return;
    }
    w.items().fillList(1);
    w.setWindowTitle(QStringLiteral("Velmora"));
    markSelected(1);
    w.items().setPreviewText(
        store::toMemoryForm(ReadINI(QStringLiteral("1"), QStringLiteral("1"), QString(), w.kjPath())));
    w.items().showPreview();
}

void TabBar::click(int i)
{
    if (i == 0)
        return;
    const bool reorder = !w.upButton->isHidden();
    const bool categoryReorder = !w.categoryOrderList->isHidden();
    if (reorder && !categoryReorder)
        return;
    w.state().currentCategory = i;
    markSelected(i);
    if (categoryReorder && i - 1 < w.categoryOrderList->count())
        w.categoryOrderList->setCurrentRow(i - 1);
    if (categoryReorder || reorder)
        return;
    w.setWindowTitle(QStringLiteral("Velmora"));
    w.itemList->clear();
    w.items().setPreviewText(QString());
    w.items().fillList(i);
    w.hideMenu();
    w.items().showPreview();
}

} // namespace mainwin
