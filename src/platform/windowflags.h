// The Qt window flags behind the topmost windows, shared by the backends.
#pragma once

class QWidget;

namespace platform {

// Adds Qt::WindowStaysOnTopHint and Qt::WindowDoesNotAcceptFocus and sets
// Qt::WA_ShowWithoutActivating; a visible window is shown again, since
// changing flags hides it.
void setTopmostNoActivateFlags(QWidget *window);
// Adds Qt::WindowStaysOnTopHint; a visible dialog is shown again.
void setDialogTopmostFlags(QWidget *dialog);
// Lets the shown no-activate window take the keyboard focus (`takes`) or
// not, on its native window only: changing the widget's flags would hide and
// map it again. With `takes`, also asks Qt to activate it.
void setTakesFocus(QWidget *window, bool takes);
// Keeps the shown window above all others or not, on its native window
// only, as setTakesFocus does.
void setKeptAboveFlag(QWidget *window, bool above);

} // namespace platform
