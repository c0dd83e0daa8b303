// Puts a widget where a place in twips says, and the sizes the parts of the
// main window lay themselves out by, in twips.
#pragma once

#include "mainwin/layout.h"

class QWidget;

namespace mainwin {

// The window's outer (frame included) and inner sizes, and its outer
// top-left corner.
int outerWidthOf(const QWidget &window);
int outerHeightOf(const QWidget &window);
int clientWidthOf(const QWidget &window);
int clientHeightOf(const QWidget &window);
int leftOf(const QWidget &window);
int topOf(const QWidget &window);
// The primary screen's size.
int screenWidth();
int screenHeight();
// The primary screen without its panels.
TwipsRect availableArea();
// Moves the window's outer top-left corner to a place in twips.
void moveWindowTo(QWidget &window, int left, int top);
// Shows the window in front, restored when minimised, without taking the
// focus.
void bringForward(QWidget &window);

// Gives `widget` the geometry of `area`, its top moved down by `topOffsetPx`
// pixels and its height shortened by as much (room for the status line).
void placeInTwips(QWidget *widget, const TwipsRect &area, int topOffsetPx = 0);

} // namespace mainwin
