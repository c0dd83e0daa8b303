// Which Wayland desktop Velmora runs on, for what only that desktop offers.
#pragma once

#include <QString>

namespace platform {

enum class WaylandDesktop {
    KWin,  // KDE Plasma: window rules, reloaded over D-Bus
    Sway,  // sway: the user's config sets no_focus and sticky floating
    Other, // GNOME and the rest
};

// The desktop named by XDG_CURRENT_DESKTOP (a colon-separated list, as
// "KDE" or "sway"), or by SWAYSOCK being set for a sway without it.
WaylandDesktop waylandDesktop(const QString &currentDesktop, bool swaySocketSet);
// The same from this program's environment.
WaylandDesktop currentWaylandDesktop();

} // namespace platform
