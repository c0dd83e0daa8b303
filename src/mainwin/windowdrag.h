// Moving the window by dragging it: a press on the window's background, or a
// left press on the item list, takes hold of the window at the pointer, and
// each move puts the window so that the pointer keeps its hold, until the
// release. Positions are taken on the screen, so a move that the window
// manager has not carried out yet when the next pointer move arrives does
// not throw the window off the pointer.
#pragma once

#include <QPointF>

class QWidget;

namespace mainwin {

class WindowDrag
{
public:
    // Drags `window`.
    explicit WindowDrag(QWidget &window);

    // Takes hold at the pointer's place on the screen, in pixels.
    void begin(const QPointF &globalPos);
    // Moves the window so that the hold follows the pointer, now at
    // globalPos; false, moving nothing, when no drag is under way.
    bool follow(const QPointF &globalPos);
    // Lets go.
    void end();

private:
    QWidget &m_window;
    bool m_active = false;
    QPointF m_start; // the pointer on the screen when the hold was taken
    int m_left = 0;  // the window's outer left and top then, twips
    int m_top = 0;
};

} // namespace mainwin
