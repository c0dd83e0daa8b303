// The X11 backend.
#pragma once

#include "platform/platform.h"

namespace platform {

// The X11 services over one shared connection, and the desktop opener. Works
// without an X server too (under Wayland): then keys cannot be sent and the
// focus is not handed back, while the Qt window flags still apply.
Platform createX11Platform();

} // namespace platform
