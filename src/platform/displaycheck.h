// Whether a window can be shown at all, checked before the QApplication is
// made: Qt's platform plugin ends the program with an abort when it finds no
// display, so Velmora says what is missing and ends cleanly instead.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Why no window can be shown, or empty when one can. qtPlatform is the Qt
// platform plugin asked for (-platform or QT_QPA_PLATFORM, empty for Qt's
// choice); display the X display asked for with -display (empty for
// $DISPLAY). Plugins that need no display server (offscreen, minimal, vnc,
// eglfs, ...) always pass.
QString displayProblem(const QString &qtPlatform, const QByteArray &display);

} // namespace platform
