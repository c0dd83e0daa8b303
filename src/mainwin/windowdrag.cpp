/*
 * Moves a window by the pointer's distance from where begin took hold, until end.
 */
#include "mainwin/windowdrag.h"

#include "mainwin/layout.h"
#include "mainwin/placement.h"

namespace mainwin {

WindowDrag::WindowDrag(QWidget &window) : m_window(window) {}

void WindowDrag::begin(const QPointF &globalPos)
{
    m_active = true;
    m_start = globalPos;
    m_left = leftOf(m_window);
    m_top = topOf(m_window);
}

bool WindowDrag::follow(const QPointF &globalPos)
{
    if (!m_active)
        return false;
    // Measured from the start of the hold, not from the last move, so rounding to twips does not
    // add up.
    const QPointF moved = globalPos - m_start;
    moveWindowTo(m_window, m_left + pointToTwips(moved.x()), m_top + pointToTwips(moved.y()));
    return true;
}

void WindowDrag::end()
{
    m_active = false;
}

} // namespace mainwin
