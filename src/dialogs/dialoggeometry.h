// The windows of the dialogs: their frame as designed, their client size
// and their window flags.
#pragma once

#include <QSize>

class QWidget;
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

// Room, in twips, between a list dialog's edges and its controls.
constexpr int kListDialogMargin = 240;

// Places the two buttons at the foot of a list dialog of client size
// `client`: `accept` left of `cancel`, both at the bottom right. Returns
// their top, in pixels.
int placeFootButtons(const QSize &client, QWidget *accept, QWidget *cancel);

} // namespace dialogs
