#include "platform/wayland/waylandplatform.h"

#include "platform/desktopshellopener.h"
#include "platform/wayland/datacontrolclipboard.h"
#include "platform/wayland/portalglobalhotkey.h"
#include "platform/wayland/portalkeysender.h"
#include "platform/wayland/waylanddesktop.h"
#include "platform/wayland/waylandwindowplatform.h"

namespace platform {

namespace {

// Qt's clipboard on a compositor without data-control: Qt may set it only
// while one of our windows has the keyboard focus.
class FocusedQtClipboard : public QtSystemClipboard
{
public:
    QString limitation() const override { return QStringLiteral("此桌面上只有窗口取得焦点时才能复制：请先单击本窗口"); }
};

} // namespace

Platform createWaylandPlatform()
{
    Platform platform;
    platform.window = std::make_unique<WaylandWindowPlatform>(currentWaylandDesktop());
    platform.keys = std::make_unique<PortalKeySender>();
    platform.shell = std::make_unique<DesktopShellOpener>();
    platform.hotkey = std::make_unique<PortalGlobalHotkey>();
    auto dataControl = std::make_unique<DataControlClipboard>();
    if (dataControl->available())
        platform.clipboard = std::move(dataControl);
    else
        platform.clipboard = std::make_unique<FocusedQtClipboard>();
    platform.backend = Backend::Wayland;
    return platform;
}

} // namespace platform
