// The window frame the dialogs are designed around, and their client size.
#pragma once

#include <QSize>

namespace dialogs {

// The window frame the dialogs were designed around: 4 pixels on each side
// and an 18-pixel caption. The real frame is only known once the window
// manager has framed the window, so the client area is sized from this one
// and the controls always fit.
constexpr int kFrameWidthTwips = 120;
constexpr int kFrameHeightTwips = 390;

// The client size, in pixels, of a window whose outer size is given in twips.
QSize clientSizeFor(int outerWidth, int outerHeight);

} // namespace dialogs
