/*
 * Works out each move from where the hold was taken, not from the previous move, so an error in
 * one step does not carry over into the next.
 */
#include "mainwin/windowdrag.h"

#include "mainwin/layout.h"
#include "mainwin/mainwindow.h"

namespace mainwin {

WindowDrag::WindowDrag(MainWindow &window) : w(window) {}

void WindowDrag::begin(const QPointF &globalPos)
{
    m_active = true;
    m_start = globalPos;
    m_left = w.leftTwips();
    m_top = w.topTwips();
}

bool WindowDrag::follow(const QPointF &globalPos)
{
    if (!m_active)
        return false;
    const QPointF moved = globalPos - m_start;
    w.moveTo(m_left + pointToTwips(moved.x()), m_top + pointToTwips(moved.y()));
    return true;
}

void WindowDrag::end()
{
    m_active = false;
}

} // namespace mainwin
