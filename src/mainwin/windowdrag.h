// Moving the window by dragging it: a press on the window's background, or a
// left press on the item list, takes hold of the window at the pointer, and
// each move puts the window so that the pointer keeps its hold, until the
// release.
#pragma once

namespace mainwin {

class MainWindow;

class WindowDrag
{
public:
    explicit WindowDrag(MainWindow &window);

    // Takes hold at (x, y), in twips of the widget pressed.
    void begin(int x, int y);
    // Moves the window so that the hold is at (x, y); false, moving nothing,
    // when no drag is under way.
    bool follow(int x, int y);
    // Lets go.
    void end();

private:
    MainWindow &w;
    bool m_active = false;
    int m_x = 0; // where the hold was taken, twips
    int m_y = 0;
};

} // namespace mainwin
