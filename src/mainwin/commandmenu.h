// The command menu: a panel inside the main window with up to fifteen
// command items in five groups separated by bars. Each opening lays it out
// anew with the items that the situation allows.
#pragma once

#include "mainwin/menulogic.h"

#include <QWidget>

#include <array>

class QLabel;
class GradientButtonGroup;

namespace mainwin {

class Form1;

// The panel itself: draws its raised frame.
class MenuPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MenuPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

class CommandMenu
{
public:
    explicit CommandMenu(Form1 &window);

    // The panel, `Picture1`.
    MenuPanel *Picture1 = nullptr;
    // The command items, `zqButtons_H2(0)` to `(14)`.
    GradientButtonGroup *zqButtons_H2 = nullptr;
    // The separator bars, `Image1(0)` to `(3)`.
    std::array<QLabel *, kMenuBars> Image1{};

    // Openings: from the background or the item list at a release point
    // (client or list twips), from category tab k, from the Help tab.
    void openFromBackground(int x, int y);
    void openFromList(int x, int y);
    void openFromTab(int k);
    void openFromHelpTab();
    // Shows and lays out the panel.
    void cdcd();
    // Hides the panel.
    void hide();
    // Whether the panel is open.
    bool isOpen() const;
    // Top of the panel in twips (after `cdcd`).
    int top() const { return m_top; }
    int left() const { return m_left; }
    int height() const { return m_height; }

private:
    void open(MenuContext context, int x, int y, int tab);
    void applyVisibility(const MenuVisibility &v);

    Form1 &w;
    int m_left = 0;
    int m_top = 0;
    int m_height = 0;
};

} // namespace mainwin
