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

} // namespace platform
