// The windows of the dialogs: their frame as designed, their client size
// and their window flags.
#pragma once

#include <QSize>
#include <Qt>

namespace dialogs {

// The window frame the dialogs were designed around: 4 pixels on each side
// and an 18-pixel caption. The real frame is only known once the window
// manager has framed the window, so the client area is sized from this one
// and the controls always fit.
constexpr int kFrameWidthTwips = 120;
constexpr int kFrameHeightTwips = 390;

// The window of a fixed-size dialog: a caption with a close box, no
// minimise or maximise button.
constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                              Qt::MSWindowsFixedSizeDialogHint;
// The window of a sizable dialog: a maximise button and a close box, no
// minimise button.
constexpr Qt::WindowFlags kSizableDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                                                Qt::WindowCloseButtonHint;

// The client size, in pixels, of a window whose outer size is given in twips.
QSize clientSizeFor(int outerWidth, int outerHeight);

} // namespace dialogs
