// The X11 backend.
#include "platform/x11/x11platform.h"

#include "platform/desktopshellopener.h"
#include "platform/x11/x11connection.h"
#include "platform/x11/x11globalhotkey.h"
#include "platform/x11/x11keysender.h"
#include "platform/x11/x11windowplatform.h"

namespace platform {

Platform createX11Platform()
{
    // Held jointly by the window and key services, so it closes when the last of them is gone.
    auto connection = std::make_shared<X11Connection>();
    Platform platform;
    platform.window = std::make_unique<X11WindowPlatform>(connection);
    platform.keys = std::make_unique<X11KeySender>(connection);
    platform.shell = std::make_unique<DesktopShellOpener>();
    // The hotkey opens a connection of its own, since its readEvents() empties the whole event
    // queue.
    platform.hotkey = std::make_unique<X11GlobalHotkey>();
    platform.backend = Backend::X11;
    return platform;
}

} // namespace platform
