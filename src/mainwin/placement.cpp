/*
 * Turns a place in twips into a widget's pixel geometry, holding width and height at zero or more.
 */
#include "mainwin/placement.h"

#include <QWidget>

namespace mainwin {

void placeInTwips(QWidget *widget, const TwipsRect &area, int topOffsetPx)
{
    widget->setGeometry(toPixels(area.left), toPixels(area.top) + topOffsetPx, qMax(0, toPixels(area.width)),
                        qMax(0, toPixels(area.height) - topOffsetPx));
}

} // namespace mainwin
