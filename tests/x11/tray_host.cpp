// A stand-in for the desktop's tray: owns the system tray selection of
// screen 0 and docks every icon that asks into its own window, a row of
// 24-pixel squares at the screen's bottom left (the freedesktop.org system
// tray protocol, without the rest of a panel).
#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window root = DefaultRootWindow(display);
    const Window host = XCreateSimpleWindow(display, root, 0, DisplayHeight(display, 0) - 40, 240, 40, 0, 0, 0xdddddd);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, host, CWOverrideRedirect, &attributes);
    XMapWindow(display, host);
    const Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    XSetSelectionOwner(display, selection, host, CurrentTime);
    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = long(selection);
    manager.xclient.data.l[2] = long(host);
    XSendEvent(display, root, False, StructureNotifyMask, &manager);
    XFlush(display);
    std::printf("ready\n");
    std::fflush(stdout);
    int docked = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        // SYSTEM_TRAY_REQUEST_DOCK is opcode 0; data.l[2] is the icon.
        if (event.type != ClientMessage || event.xclient.message_type != opcode || event.xclient.data.l[1] != 0)
            continue;
        const Window icon = Window(event.xclient.data.l[2]);
        XReparentWindow(display, icon, host, 8 + docked * 32, 8);
        XResizeWindow(display, icon, 24, 24);
        XMapRaised(display, icon);
        XFlush(display);
        // Where the icon's middle is, on the screen.
        std::printf("icon %d %d\n", 8 + docked * 32 + 12, DisplayHeight(display, 0) - 40 + 8 + 12);
        std::fflush(stdout);
        ++docked;
    }
}
