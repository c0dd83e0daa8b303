// Puts a widget where a place in twips says.
#pragma once

#include "mainwin/layout.h"

class QWidget;

namespace mainwin {

// Gives `widget` the geometry of `area`, its top moved down by `topOffsetPx`
// pixels and its height shortened by as much (room for the status line).
void placeInTwips(QWidget *widget, const TwipsRect &area, int topOffsetPx = 0);

} // namespace mainwin
