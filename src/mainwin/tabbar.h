// The category tab bar: one tab per category, then the Help tab; the tabs
// wrap into rows, and the item list starts under the last row.
#pragma once

#include <QString>

#include <vector>

class GradientButton;

namespace mainwin {

class Form1;

class TabBar
{
public:
    explicit TabBar(Form1 &window);

    // Adds a category tab at the end of the bar (hidden until laid out).
    GradientButton *addTab(const QString &caption);
    // Removes the last category tab.
    void removeLastTab();
    // Sets tab n's caption and sizes it by the tab width rule.
    void setCaption(int n, const QString &caption);
    // Tab n's caption.
    QString caption(int n) const;
    // Width of tab n in twips (the Help tab's for 0).
    int tabWidth(int n) const;
    // Left and top of tab n in twips.
    int tabLeft(int n) const;
    int tabTop(int n) const;
    // Moves tab n to a new left edge in twips, leaving the others.
    void setTabLeft(int n, int left);
    // A tab's width for a caption: its width in Label1a plus 160 twips.
    int measure(const QString &caption) const;

    // Fills the window at start: layout, preview setting, category 1.
    void loadcd();
    // Lays out the tabs and splits the room under them.
    void cp2();
    // Click handler of tab i: shows category i (does nothing for the Help tab).
    void click(int i);
    // Gives tab `selected` the selected look and the other tabs the normal look.
    void markSelected(int selected);

private:
    // A tab whose caption is cut off (it runs past the window's edge) gets
    // the caption as tool tip; the others none.
    void showCutCaptionsAsToolTips();

    Form1 &w;
    std::vector<int> m_widths; // twips, index 0 is the Help tab
    std::vector<int> m_lefts;  // twips
    std::vector<int> m_tops;   // twips
};

} // namespace mainwin
