#include "mainwin/windowdrag.h"

#include "mainwin/mainwindow.h"

namespace mainwin {

WindowDrag::WindowDrag(MainWindow &window) : w(window) {}

void WindowDrag::begin(int x, int y)
{
    m_active = true;
    m_x = x;
    m_y = y;
}

bool WindowDrag::follow(int x, int y)
{
    if (!m_active)
        return false;
    w.moveTo(w.leftTwips() - m_x + x, w.topTwips() - m_y + y);
    return true;
}

void WindowDrag::end()
{
    m_active = false;
}

} // namespace mainwin
