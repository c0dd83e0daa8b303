// The team library's categories as tabs after the personal ones, in the
// same rows, in the team look, each with a tool tip naming the source.
// They are read-only: showing one fills the item list from the team's copy
// (clicking and double-clicking a reply sends it as any other), and the
// command menu offers no command that changes categories or replies while
// one is shown. Owns the team tabs and which of them is shown.
#pragma once

#include "ui/twips.h"

#include <QString>

#include <vector>

class GradientButtonGroup;

namespace mainwin {

class MainWindow;
using ui::TwipsPoint;

class TeamTabs
{
public:
    explicit TeamTabs(MainWindow &window);

    // Makes one tab per category of the team copy in folder (none for an
    // empty folder); source names the team library in the tool tips. A
    // team category shown before is shown again from the new copy, or gives
    // way to the personal one when the new copy has no such category.
    void load(const QString &folder, const QString &source);
    // Team tabs there are.
    int count() const;
    // The team category shown in the item list (1 and up), 0 when a
    // personal one is shown.
    int shownCategory() const { return m_shown; }
    // The team copy's kj.ini.
    QString snippetFile() const;
    // The stored value of reply `row` (0 and up) of the team category shown,
    // its picture taken from the team copy's pictures/.
    QString storedSnippet(int row) const;

    // The tabs' widths in twips, in order, for the tab rows.
    std::vector<int> widths() const;
    // Places team tab i (0 and up), in twips; hidden when not shown.
    void place(int i, int left, int top, int width, bool shown);

    // Shows team category t (1 and up) in the item list; not in a reorder mode.
    void click(int t);
    // A right click on team tab t: its category is shown and the command
    // menu opens under the tab with what it offers there, or closes when
    // that is nothing; not in a reorder mode.
    void rightClick(int t);
    // A personal category is shown again: the team tabs take their rest look.
    void leave();

private:
    void markSelected();

    MainWindow &w;
    GradientButtonGroup *m_tabs;
    QString m_folder;
    std::vector<TwipsPoint> m_places; // each tab's top left, as placed
    int m_shown = 0;
};

} // namespace mainwin
