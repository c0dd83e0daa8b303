// The team library's categories as tabs after the personal ones, in the
// same rows, in the team look, each with a tool tip naming the source.
// They are read-only: showing one fills the item list from the team's copy
// (clicking and double-clicking a reply sends it as any other), and the
// command menu offers no command that changes categories or replies while
// one is shown. Owns the team tabs and which of them is shown.
#pragma once

#include "ui/twips.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class GradientButtonGroup;
class QWidget;

namespace mainwin {

using ui::TwipsPoint;

class TeamTabs : public QObject
{
    Q_OBJECT
public:
    // The team tabs of `window`.
    explicit TeamTabs(QWidget &window);

    // Makes one tab per category of the team copy in folder (none for an
    // empty folder); source names the team library in the tool tips. Then
    // tells the team category that was shown (loaded): the window shows it
    // again from the new copy, or the personal one when the new copy has no
    // such category.
    void load(const QString &folder, const QString &source);
    // Team tabs there are.
    int count() const;
    // The team category shown in the item list (1 and up), 0 when a
    // personal one is shown.
    int shownCategory() const { return m_shown; }
    // The team copy's folder (empty for none), and its kj.ini.
    QString folder() const { return m_folder; }
    QString snippetFile() const;
    // The stored value of reply `row` (0 and up) of the team category shown,
    // its picture taken from the team copy's pictures/.
    QString storedSnippet(int row) const;
    // A stored value of the team copy as the list shows and sends it: in
    // memory form, a picture taken from the team copy's pictures/.
    QString shownForm(const QString &stored) const;

    // The tabs' widths in twips, in order, for the tab rows, each caption
    // measured by `measure` (TabBar::measure).
    std::vector<int> widths(const std::function<int(const QString &)> &measure) const;
    // Places team tab i (0 and up), in twips; hidden when not shown.
    void place(int i, int left, int top, int width, bool shown);

    // Team category t (1 and up) is the one shown: its tab takes the
    // selected look (the window fills the list, MainWindow::showTeamCategory).
    void select(int t);
    // The bottom left of team tab t, where the command menu opens under it.
    TwipsPoint menuAnchor(int t) const;
    // A personal category is shown again: the team tabs take their rest look.
    void leave();

signals:
    // Team tab t was clicked, or right-clicked.
    void clicked(int t);
    void rightClicked(int t);
    // The tabs were made anew (load); wasShown is the team category shown
    // before, 0 for none.
    void loaded(int wasShown);

private:
    void markSelected();

    QWidget &m_window;
    GradientButtonGroup *m_tabs;
    QString m_folder;
    std::vector<TwipsPoint> m_places; // each tab's top left, as placed
    int m_shown = 0;
};

} // namespace mainwin
