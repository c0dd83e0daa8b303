// The native Wayland backend.
#pragma once

#include "platform/platform.h"

namespace platform {

// The clipboard through data-control where the compositor offers it (else
// Qt's, which copies only while the window has the focus), keys and the
// hotkey through xdg-desktop-portal, the window through the desktop's own
// rules.
Platform createWaylandPlatform();

} // namespace platform
