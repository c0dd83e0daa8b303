#include "mainwin/teamtabs.h"

#include "mainwin/commandmenu.h"
#include "mainwin/itemview.h"
#include "mainwin/layout.h"
#include "mainwin/mainwindow.h"
#include "mainwin/reorder.h"
#include "mainwin/searchpanel.h"
#include "mainwin/tabbar.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "team/teammanifest.h"
#include "widgets/gradientbutton.h"

#include <QDir>

namespace mainwin {

TeamTabs::TeamTabs(MainWindow &window) : w(window), m_tabs(new GradientButtonGroup(&window))
{
    m_tabs->setObjectName(QStringLiteral("teamTabs"));
    QObject::connect(m_tabs, &GradientButtonGroup::clicked, &w, [this](int i) {
        // Choosing a category ends a search, as for the personal tabs.
        w.search().close();
        click(i + 1);
    });
    QObject::connect(m_tabs, &GradientButtonGroup::mouseUp, &w, [this](int i, int button, int, int, int) {
        if (button == mouseButtonNumber(Qt::RightButton))
            rightClick(i + 1);
    });
}

void TeamTabs::load(const QString &folder, const QString &source)
{
    const int wasShown = m_shown;
    m_shown = 0;
    while (m_tabs->count() > 0)
        m_tabs->removeLast();
    m_folder = folder;
    m_places.clear();
    if (!folder.isEmpty()) {
        const QString setPath = QDir(folder).filePath(team::kSettingsName);
        const QStringList names = store::readCategoryNames(setPath, store::readCategoryCountChecked(setPath).count);
        for (int t = 1; t <= names.size(); ++t) {
            auto *tab = new GradientButton(&w);
            tab->setObjectName(QStringLiteral("teamTab%1").arg(t));
            tab->setCaption(names[t - 1]);
            tab->setLook(ButtonLook::Team);
            tab->setToolTip(QStringLiteral("团队回复库：%1").arg(source));
            tab->hide();
            m_tabs->add(tab);
        }
        m_places.resize(names.size());
    }
    w.tabs().layoutTabs();
    if (wasShown == 0)
        return;
    // The category shown stays shown, from the new copy, while it has one.
    if (wasShown <= count())
        click(wasShown);
    else if (w.state().categoryCount >= 1)
        w.tabs().click(w.state().currentCategory);
    else
        w.items().clearList();
}

int TeamTabs::count() const
{
    return m_tabs->count();
}

QString TeamTabs::snippetFile() const
{
    return QDir(m_folder).filePath(team::kSnippetsName);
}

QString TeamTabs::storedSnippet(int row) const
{
    const QString content = store::toMemoryForm(
        store::readValue(snippetFile(), QString::number(m_shown), QString::number(row + 1), QString()));
    if (!store::isPictureSnippet(content))
        return content;
    // The lead's path means nothing here: the picture came with the copy.
    const QString file =
        QDir(m_folder).filePath(team::kPicturesFolder + QLatin1Char('/') + store::pictureFileName(content));
    return store::pictureSnippet(QDir::toNativeSeparators(file));
}

std::vector<int> TeamTabs::widths() const
{
    std::vector<int> widths;
    for (int i = 0; i < m_tabs->count(); ++i)
        widths.push_back(w.tabs().measure(m_tabs->at(i)->caption()));
    return widths;
}

void TeamTabs::place(int i, int left, int top, int width, bool shown)
{
    GradientButton *tab = m_tabs->at(i);
    m_places[i] = {left, top};
    tab->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(kHelpTabHeight));
    tab->setVisible(shown);
}

void TeamTabs::click(int t)
{
    if (t < 1 || t > count() || w.reorder().mode() != ReorderMode::Mode::Off)
        return;
    m_shown = t;
    w.tabs().markSelected(0);
    markSelected();
    ItemView &items = w.items();
    items.clearList();
    items.setPreviewText(QString());
    items.fillListFrom(snippetFile(), t);
    w.hideMenu();
    items.showPreview();
}

void TeamTabs::rightClick(int t)
{
    if (t < 1 || t > count() || w.reorder().mode() != ReorderMode::Mode::Off)
        return;
    w.search().close();
    click(t);
    const TwipsPoint place = m_places[t - 1];
    w.menu().openFromTeamTab({place.left, place.top + kHelpTabHeight});
}

void TeamTabs::leave()
{
    if (m_shown == 0)
        return;
    m_shown = 0;
    markSelected();
}

void TeamTabs::markSelected()
{
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->at(i)->setLook(i + 1 == m_shown ? ButtonLook::TeamSelected : ButtonLook::Team);
}

} // namespace mainwin
