// Velmora's own connection to the Wayland compositor, apart from Qt's, so
// that our requests and events never mix with Qt's own.
#pragma once

#include <memory>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_registry_listener;

namespace platform {

// A connection to the compositor in $WAYLAND_DISPLAY whose events are read
// and dispatched on the thread that made it, from its event loop.
class WaylandConnection
{
public:
    // Connects and announces the compositor's globals to `listener` (which
    // must outlive the connection) with `data`, then waits for the replies to
    // what the listener bound.
    WaylandConnection(const wl_registry_listener *listener, void *data);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection &) = delete;
    WaylandConnection &operator=(const WaylandConnection &) = delete;

    // The open display, or null when the compositor could not be reached.
    wl_display *display() const { return m_display; }
    // Sends the requests made so far.
    void flush();

private:
    // Reads what the compositor sent and dispatches it.
    void readEvents();

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace platform
