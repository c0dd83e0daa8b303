// List box settings: the height of every entry and the horizontal scroll
// range, as the main window sets them at start.
#pragma once

class QWidget;

// Sets the height, in pixels, of every entry of a list box or combo box;
// any other control is left alone.
void SetListItemHeight(QWidget *ctrl, int newHeight);

// Gives a list box a horizontal scroll range of `pixels`, so long lines can
// be scrolled sideways.
void setHorizontalExtent(QWidget *ctrl, int pixels);
