// Twips to pixels for the dialogs: control rectangles and window sizes.
#pragma once

#include <QRect>
#include <QSize>

namespace dialogs {

// The window frame the dialogs were designed around: 4 pixels on each side
// and an 18-pixel caption. The real frame is only known once the window
// manager has framed the window, so the client area is sized from this one
// and the controls always fit.
constexpr int kFrameWidthTwips = 120;
constexpr int kFrameHeightTwips = 390;

// A rectangle given in twips, in pixels.
QRect pixelRect(int left, int top, int width, int height);
// The client size, in pixels, of a window whose outer size is given in twips.
QSize clientSizeFor(int outerWidth, int outerHeight);

} // namespace dialogs
