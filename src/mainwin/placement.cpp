/*
 * Converts between the twips the window's parts are laid out in and the pixels Qt works with.
 * Sizes and positions are read from the widget or the primary screen at each call, and nothing is
 * stored.
 */
#include "mainwin/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace mainwin {

namespace {

QRect primaryScreenGeometry()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed size stands in, so callers still get a usable area.
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect primaryScreenAvailable()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// The offset comes off the height too, so the bottom edge stays put; an offset larger than the
// area gives height 0, not a negative one.
void placeInTwips(QWidget *widget, const TwipsRect &area, int topOffsetPx)
{
    widget->setGeometry(toPixels(area.left), toPixels(area.top) + topOffsetPx, qMax(0, toPixels(area.width)),
                        qMax(0, toPixels(area.height) - topOffsetPx));
}

int outerWidthOf(const QWidget &window)
{
    return toTwips(window.frameGeometry().width());
}

int outerHeightOf(const QWidget &window)
{
    return toTwips(window.frameGeometry().height());
}

int clientWidthOf(const QWidget &window)
{
    return toTwips(window.width());
}

int clientHeightOf(const QWidget &window)
{
    return toTwips(window.height());
}

int leftOf(const QWidget &window)
{
    return toTwips(window.frameGeometry().x());
}

int topOf(const QWidget &window)
{
    return toTwips(window.frameGeometry().y());
}

int screenWidth()
{
    return toTwips(primaryScreenGeometry().width());
}

int screenHeight()
{
    return toTwips(primaryScreenGeometry().height());
}

TwipsRect availableArea()
{
    const QRect r = primaryScreenAvailable();
    return {toTwips(r.x()), toTwips(r.y()), toTwips(r.width()), toTwips(r.height())};
}

void moveWindowTo(QWidget &window, int left, int top)
{
    // move() counts the frame, as leftOf() and topOf() do.
    window.move(toPixels(left), toPixels(top));
}

void bringForward(QWidget &window)
{
    // Clears only the minimised flag, so a maximised window comes back maximised.
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
}

} // namespace mainwin
