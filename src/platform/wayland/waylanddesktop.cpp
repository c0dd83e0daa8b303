/*
 * Picks the desktop by the first known entry of the list, ignoring case, and looks at the sway
 * socket only when no entry is known.
 */
#include "platform/wayland/waylanddesktop.h"

#include <QStringList>
#include <QtGlobal>

namespace platform {

WaylandDesktop waylandDesktop(const QString &currentDesktop, bool swaySocketSet)
{
    for (const QString &name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (name.trimmed().compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return WaylandDesktop::KWin;
        if (name.trimmed().compare(QLatin1String("sway"), Qt::CaseInsensitive) == 0)
            return WaylandDesktop::Sway;
    }
    // "ubuntu:GNOME" with the socket set still gives Sway, while "KDE" with it set has already
    // returned KWin.
    return swaySocketSet ? WaylandDesktop::Sway : WaylandDesktop::Other;
}

WaylandDesktop currentWaylandDesktop()
{
    return waylandDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), !qEnvironmentVariableIsEmpty("SWAYSOCK"));
}

} // namespace platform
