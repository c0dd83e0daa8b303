/*
 * Keeps a row of buttons for the categories of one team library copy, and remembers in m_shown
 * which is shown: 1 for the first, 0 for none. load rebuilds the buttons, hidden, and sizes
 * m_places to match; place then positions and shows them, and menuAnchor relies on those
 * positions. Replies are read from the copy's snippet file on request, with m_shown as the
 * section.
 */
#include "mainwin/teamtabs.h"

#include "mainwin/layout.h"
#include "store/profile.h"
#include "store/settings.h"
#include "store/snippets.h"
#include "team/teammanifest.h"
#include "widgets/gradientbutton.h"

#include <QDir>

namespace mainwin {

TeamTabs::TeamTabs(QWidget &window) : m_window(window), m_tabs(new GradientButtonGroup(&window))
{
    m_tabs->setObjectName(QStringLiteral("teamTabs"));
    // The group counts buttons from 0 and categories count from 1, so button 0 emits clicked(1).
    connect(m_tabs, &GradientButtonGroup::clicked, this, [this](int i) { emit clicked(i + 1); });
    connect(m_tabs, &GradientButtonGroup::mouseUp, this, [this](int i, int button, int, int, int) {
        if (button == mouseButtonNumber(Qt::RightButton))
            emit rightClicked(i + 1);
    });
}

void TeamTabs::load(const QString &folder, const QString &source)
{
    // Saved before the reset so that loaded can pass on which category was shown. The signal comes
    // last, when the new buttons and places exist.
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
            auto *tab = new GradientButton(&m_window);
            tab->setObjectName(QStringLiteral("teamTab%1").arg(t));
            tab->setCaption(names[t - 1]);
            tab->setLook(ButtonLook::Team);
            tab->setToolTip(QStringLiteral("团队回复库：%1").arg(source));
            tab->hide();
            m_tabs->add(tab);
        }
        // place assigns by index and never grows this list, so it must match the button count.
        m_places.resize(names.size());
    }
    emit loaded(wasShown);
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
    // Rows count from 0 and keys from 1: row 0 of category 2 is key 1 in section 2.
    return shownForm(store::readValue(snippetFile(), QString::number(m_shown), QString::number(row + 1), QString()));
}

QString TeamTabs::shownForm(const QString &stored) const
{
    const QString content = store::toMemoryForm(stored);
    if (!store::isPictureSnippet(content))
        return content;
    // The lead's path means nothing here: the picture came with the copy.
    const QString file =
        QDir(m_folder).filePath(team::kPicturesFolder + QLatin1Char('/') + store::pictureFileName(content));
    return store::pictureSnippet(QDir::toNativeSeparators(file));
}

std::vector<int> TeamTabs::widths(const std::function<int(const QString &)> &measure) const
{
    std::vector<int> widths;
    for (int i = 0; i < m_tabs->count(); ++i)
        widths.push_back(measure(m_tabs->at(i)->caption()));
    return widths;
}

// Here i counts from 0, unlike the t of select and menuAnchor. The position is kept in twips,
// while the widget gets pixels.
void TeamTabs::place(int i, int left, int top, int width, bool shown)
{
    GradientButton *tab = m_tabs->at(i);
    m_places[i] = {left, top};
    tab->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(kHelpTabHeight));
    tab->setVisible(shown);
}

void TeamTabs::select(int t)
{
    m_shown = t;
    markSelected();
}

TwipsPoint TeamTabs::menuAnchor(int t) const
{
    // t must be from 1 to count(); 0 would index outside the list.
    const TwipsPoint place = m_places[size_t(t - 1)];
    return {place.left, place.top + kHelpTabHeight};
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
    // With m_shown at 0 no button matches, so leave gives them all the rest look.
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->at(i)->setLook(i + 1 == m_shown ? ButtonLook::TeamSelected : ButtonLook::Team);
}

} // namespace mainwin
