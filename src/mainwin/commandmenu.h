// The command menu: a panel inside the main window with up to eighteen
// command items in five groups separated by bars. Each opening lays it out
// anew with the items that the situation allows.
#pragma once

#include "menulogic.h"

#include <QWidget>

#include <array>

class QLabel;
class ZqButtonGroup;

namespace mainwin {

class MainWindow;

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
    explicit CommandMenu(MainWindow &window);

    // The panel, `panel`.
    MenuPanel *panel = nullptr;
    // The command items, `menuItems(0)` to `(17)`.
    ZqButtonGroup *menuItems = nullptr;
    // The separator bars, `bars(0)` to `(3)`.
    std::array<QLabel *, kMenuBars> bars{};

    // Openings: from the background or the item list at a release point
    // (client or list twips), from category tab k, from the Help tab.
    void openFromBackground(int x, int y);
    void openFromList(int x, int y);
    void openFromTab(int k);
    void openFromHelpTab();
    // Shows and lays out the panel.
    void layOut();
    // Hides the panel.
    void hide();
    // Whether the panel is open.
    bool isOpen() const;
    // Top of the panel in twips (after `layOut`).
    int top() const { return m_top; }
    int left() const { return m_left; }
    int height() const { return m_height; }

private:
    void open(MenuContext context, int x, int y, int tab);
    void applyVisibility(const MenuVisibility &v);

    MainWindow &w;
    int m_left = 0;
    int m_top = 0;
    int m_height = 0;
};

} // namespace mainwin
